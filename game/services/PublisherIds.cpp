/*
 * Reads the publisher's identifiers from a JSON object, checks them against one table of rules and
 * holds the accepted set for the process. Reading is all or nothing: the first problem ends it
 * with a message and no set. readPublisherIds stores nothing itself; its caller hands the result
 * to setPublisherIds, and publisherIds returns it from then on.
 */
#include "game/services/PublisherIds.h"

#include <fstream>
#include <mutex>
#include <vector>

#include "engine/scene/Json.h"

namespace qp::game {

namespace {

// The member pointer lets a single loop check and fill every field. A rule with neither digits nor
// pem asks for printable characters without spaces.
struct FieldRule {
  const char* name;
  std::string PublisherIds::*field;
  std::size_t length;
  bool digits;  // decimal digits only
  bool pem;     // a PEM public key block
};

// A new identifier needs a row here, or it is neither read nor checked. The order decides which of
// several problems is reported.
const std::vector<FieldRule>& rules() {
  static const std::vector<FieldRule> r = {
      {"gameKey", &PublisherIds::gameKey, 6, true, false},
      {"advertAppId", &PublisherIds::advertAppId, 4, true, false},
      {"rewardedPositionId", &PublisherIds::rewardedPositionId, 5, true, false},
      {"forumKey", &PublisherIds::forumKey, 22, false, false},
      {"gameHubKey", &PublisherIds::gameHubKey, 19, false, false},
      {"gameDetailKey", &PublisherIds::gameDetailKey, 19, false, false},
      {"cloudPublicKey", &PublisherIds::cloudPublicKey, 462, false, true},
  };
  return r;
}

// Empty when the value has the field's form, else what is wrong with it.
std::string problemOf(const FieldRule& rule, const std::string& v) {
  // Counts bytes, so a non-ASCII character counts more than once. A gameKey of "12345" gives "must
  // be 6 decimal digits, it has 5".
  if (v.size() != rule.length)
    return "must be " + std::to_string(rule.length) + (rule.digits ? " decimal digits" : " characters") + ", it has " +
           std::to_string(v.size());
  if (rule.digits) {
    for (char c : v)
      if (c < '0' || c > '9') return "must be decimal digits only, it holds '" + std::string(1, c) + "'";
  } else if (rule.pem) {
    // Only the first line and the ending are compared; the key between them is not decoded. A
    // newline after the end marker is refused.
    if (v.rfind("-----BEGIN PUBLIC KEY-----\n", 0) != 0) return "must begin with the line -----BEGIN PUBLIC KEY-----";
    const std::string end = "-----END PUBLIC KEY-----";
    if (v.size() < end.size() || v.compare(v.size() - end.size(), end.size(), end) != 0)
      return "must end with -----END PUBLIC KEY-----";
  } else {
    for (char c : v)
      if (static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 0x7f)
        return "must be printable characters without spaces";
  }
  return {};
}

std::mutex idsMutex;
PublisherIds currentIds;

}  // namespace

std::optional<PublisherIds> readPublisherIds(const std::string& file, std::string* error) {
  auto fail = [&](const std::string& what) {
    if (error) *error = file + ": " + what;
    return std::nullopt;
  };
  std::ifstream in(file);
  if (!in) return fail("cannot be read (the publisher's identifiers live there)");
  // With exceptions switched off, bad text yields a discarded value, which is tested before
  // anything else.
  Json j = Json::parse(in, nullptr, false);
  if (j.is_discarded()) return fail("is not valid JSON");
  if (!j.is_object()) return fail("must hold one object of the publisher's identifiers");
  PublisherIds ids;
  for (const FieldRule& rule : rules()) {
    auto it = j.find(rule.name);
    if (it == j.end()) return fail(std::string("field \"") + rule.name + "\" is missing");
    // An unquoted number is refused even if its digits would fit.
    if (!it->is_string()) return fail(std::string("field \"") + rule.name + "\" must be a string, it is " + it->dump());
    const std::string v = it->get<std::string>();
    if (std::string p = problemOf(rule, v); !p.empty()) return fail(std::string("field \"") + rule.name + "\" " + p);
    ids.*rule.field = v;
  }
  return ids;
}

const PublisherIds& publisherIds() {
  std::lock_guard lock(idsMutex);
  return currentIds;
}

void setPublisherIds(PublisherIds ids) {
  std::lock_guard lock(idsMutex);
  currentIds = std::move(ids);
}

}  // namespace qp::game
