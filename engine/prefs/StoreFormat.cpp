/*
 * Turns the settings map into checksummed JSON text and back. encodeStore builds the document,
 * takes the CRC of its compact form and adds it last; decodeStore parses, checks the format, then
 * for format 2 the generation and checksum, and only then reads the values. The checksum covers
 * the parsed document and not the file's raw bytes, so encoding and checking must both go through
 * checksumOf. Malformed input comes back as text in the result, not as an exception.
 */
#include "engine/prefs/StoreFormat.h"

#include <array>
#include <climits>
#include <cstdint>
#include <cstdio>

#include <nlohmann/json.hpp>

namespace qp {
namespace {

using json = nlohmann::json;
using Values = MemoryPreferenceStore::Values;

// CRC-32 (the polynomial of zip and PNG): catches every burst of damage up to 32 bits long.
std::uint32_t crc32(const std::string& bytes) {
  // Built once, on the first call: entry i is the remainder of byte i after eight shifts, lowest
  // bit first, so the loop below handles a byte per lookup.
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  // Starting from all ones makes leading zero bytes count; with the final inversion, "123456789"
  // gives cbf43926 and empty input gives 0.
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : bytes) crc = table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

// Invalid UTF-8 cannot be stored in JSON and is written as U+FFFD, here and in the file alike.
std::string compact(const json& doc) { return doc.dump(-1, ' ', false, json::error_handler_t::replace); }

std::string checksumOf(const json& docWithoutChecksum) {
  char text[16];
  // Eight digits with leading zeros, since the checksums are compared as text: 0xabcd is written
  // 0000abcd.
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(crc32(compact(docWithoutChecksum))));
  return std::string("crc32:") + text;
}

std::string quoted(const std::string& key) { return compact(json(key)); }

bool toInt(const json& number, int& out) {
  // Unsigned first, because is_number_integer is also true for unsigned numbers:
  // 18446744073709551615 read as int64 would become -1 and pass the range check.
  if (number.is_number_unsigned()) {
    std::uint64_t value = number.get<std::uint64_t>();
    if (value > static_cast<std::uint64_t>(INT_MAX)) return false;
    out = static_cast<int>(value);
    return true;
  }
  if (number.is_number_integer()) {
    std::int64_t value = number.get<std::int64_t>();
    if (value < INT_MIN || value > INT_MAX) return false;
    out = static_cast<int>(value);
    return true;
  }
  return false;
}

// Checks the members of format 2 that format 1 lacks; returns what is wrong, if anything.
std::string checkGenerationAndChecksum(json& doc, long long& generation) {
  auto gen = doc.find("generation");
  // A number too large for long long turns negative in the conversion and is refused here too.
  if (gen == doc.end() || !gen->is_number_integer() || gen->get<long long>() < 0) {
    return "no \"generation\" number";
  }
  generation = gen->get<long long>();
  auto stored = doc.find("checksum");
  if (stored == doc.end() || !stored->is_string()) return "no \"checksum\"";
  const std::string expected = stored->get<std::string>();
  // The sum was taken without this member, so it is removed before recomputing; the caller's
  // document loses it as well.
  doc.erase("checksum");
  const std::string actual = checksumOf(doc);
  if (expected != actual) {
    return "damaged: the contents do not match their checksum (the file says " + quoted(expected) +
           ", the contents give \"" + actual + "\")";
  }
  return {};
}

}  // namespace

std::string encodeStore(const Values& values, long long generation) {
  json entries = json::object();
  for (const auto& [key, value] : values) {
    if (const int* number = std::get_if<int>(&value)) {
      entries[key] = json::object({{"int", *number}});
    } else {
      entries[key] = json::object({{"string", std::get<std::string>(value)}});
    }
  }
  json doc = json::object({{"format", kStoreFormat}, {"generation", generation}, {"values", std::move(entries)}});
  doc["checksum"] = checksumOf(doc);
  return doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

DecodedStore decodeStore(const std::string& bytes) {
  DecodedStore result;
  // Clears the values so that a file that goes wrong at its last entry yields none of the earlier
  // ones; generation may stay set, so look at problem first.
  auto fail = [&](std::string problem) {
    result.problem = std::move(problem);
    result.values.clear();
    return result;
  };
  if (bytes.empty()) return fail("empty file");
  json doc;
  try {
    doc = json::parse(bytes);
  } catch (const json::parse_error& e) {
    return fail("not valid JSON at byte " + std::to_string(e.byte));
  } catch (const json::exception&) {
    return fail("not valid JSON");
  }
  if (!doc.is_object()) return fail("not a preferences file (top level is not an object)");
  auto format = doc.find("format");
  if (format == doc.end() || !format->is_number_integer()) return fail("no \"format\" number");
  if (*format == kStoreFormat) {
    if (std::string problem = checkGenerationAndChecksum(doc, result.generation); !problem.empty()) {
      return fail(problem);
    }
  } else if (*format != 1) {
    return fail("unsupported format " + format->dump());
  }
  auto values = doc.find("values");
  if (values == doc.end() || !values->is_object()) return fail("\"values\" is missing or not an object");

  for (const auto& [key, entry] : values->items()) {
    const std::string wrongShape = "value of " + quoted(key) + " is not {\"int\": number} or {\"string\": text}";
    // Exactly one member: {"int": 5, "string": "a"} is refused, as it would not say which kind
    // counts.
    if (!entry.is_object() || entry.size() != 1) return fail(wrongShape);
    if (auto number = entry.find("int"); number != entry.end()) {
      int value = 0;
      if (!toInt(*number, value)) return fail("int value of " + quoted(key) + " is not a whole number in int range");
      result.values.insert_or_assign(key, value);
    } else if (auto text = entry.find("string"); text != entry.end() && text->is_string()) {
      result.values.insert_or_assign(key, text->get<std::string>());
    } else {
      return fail(wrongShape);
    }
  }
  return result;
}

}  // namespace qp
