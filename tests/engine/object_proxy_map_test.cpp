// The collision world's table from objects to their first collider record, against std::map
// under a long random run of sets and removals (removal shifts entries back within their runs,
// across the end of the table too).
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "engine/physics/ObjectProxyMap.h"

namespace qp {
namespace {

TEST(ObjectProxyMap, AgreesWithAnOrderedMap) {
  // Aligned addresses, half of them in a row as an allocator hands them out and half scattered,
  // the scattered ones replaced now and then, so that the table's runs take many shapes (some
  // reaching round its end). Never dereferenced.
  std::mt19937 rng(99);
  auto scattered = [&] { return reinterpret_cast<const SceneObject*>((std::uintptr_t(rng()) + 1) * 16); };
  std::vector<const SceneObject*> keys;
  for (std::uintptr_t i = 1; i <= 500; ++i) keys.push_back(reinterpret_cast<const SceneObject*>(i * 48));
  for (int i = 0; i < 500; ++i) keys.push_back(scattered());
  ObjectProxyMap table;
  std::map<const SceneObject*, std::uint32_t> truth;
  for (int round = 0; round < 50000; ++round) {
    const std::size_t pick = rng() % keys.size();
    const SceneObject* key = keys[pick];
    if (pick >= 500 && rng() % 20 == 0) {
      table.set(key, ObjectProxyMap::kNone);
      truth.erase(key);
      keys[pick] = scattered();
    } else if (rng() % 4 == 0) {
      table.set(key, ObjectProxyMap::kNone);
      truth.erase(key);
    } else {
      const std::uint32_t value = rng() % 1000;
      table.set(key, value);
      truth[key] = value;
    }
    ASSERT_EQ(table.size(), truth.size()) << "round " << round;
    if (round % 100 == 0)
      for (const SceneObject* k : keys) {
        const auto it = truth.find(k);
        ASSERT_EQ(table.find(k), it == truth.end() ? ObjectProxyMap::kNone : it->second) << "round " << round;
      }
  }
}

}  // namespace
}  // namespace qp
