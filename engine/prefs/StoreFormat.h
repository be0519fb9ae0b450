#pragma once
// The preference store's file, format 2:
//
//   {"checksum": "crc32:550fce6c", "format": 2, "generation": 7,
//    "values": {"volume": {"int": 5}, "lastLevel": {"string": "attic"}}}
//
// "generation" counts the saves, so of two whole copies the newer is known. "checksum" is the
// CRC-32 of the rest of the document written compactly, members sorted by name, so a changed
// digit in otherwise valid JSON is found. Files of format 1 (the same without "generation" and
// "checksum") still load, as generation 0.
#include <string>

#include "engine/prefs/PreferenceStore.h"

namespace qp {

constexpr int kStoreFormat = 2;

std::string encodeStore(const MemoryPreferenceStore::Values& values, long long generation);

struct DecodedStore {
  std::string problem;  // empty when the bytes are a whole, undamaged store
  MemoryPreferenceStore::Values values;
  long long generation = 0;
};

DecodedStore decodeStore(const std::string& bytes);

}  // namespace qp
