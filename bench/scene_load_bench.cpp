// Loading a level-sized scene file from disk through SceneManager (read, parse, expand the
// template, build, read fields, attach with callbacks), then unloading it, once per iteration.
// The file is generated once: 200 rooms of 5 objects each, 1,000 objects in all, every object
// with one or two components holding floats, a vec3, a string and references to other objects,
// and in each room a door made from a template with an override.
//
// BM_LevelLoad/LevelN: the game's own levels, each loaded from its file on top of the menu scene
// as the level road loads it (additive, the game's components and the shared templates), then
// unloaded; one benchmark for every level of the content folder's build list, so new levels
// join by being listed.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/Json.h"
#include "engine/scene/JsonText.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"
#include "game/GameRegistry.h"
#include "game/core/CoreController.h"

#ifndef QP_BENCH_CONTENT_DIR
#error "QP_BENCH_CONTENT_DIR must name the game's content folder"
#endif

namespace {

constexpr int kRooms = 200;
// The room itself, Lamp_0, Lamp_1, Door and the door's Handle. Must be kept in step with
// makeScene(), since the load check multiplies it by kRooms.
constexpr int kObjectsPerRoom = 5;
// One on the room, two on Lamp_0, one on Lamp_1, one on the door and one on its handle. The door's
// override counts as the same component as the template's, not as a second one.
constexpr int kComponentsPerRoom = 6;

// Counts lifecycle callbacks, so the benchmark can check that attach and unload ran them all.
std::uint64_t g_callbacks = 0;

// Base of the three bench components: one that is loaded and unloaded once adds exactly four to
// g_callbacks.
class BenchCounted : public qp::Component {
 protected:
  void onCreate() override { ++g_callbacks; }
  void onEnable() override { ++g_callbacks; }
  void onDisable() override { ++g_callbacks; }
  void onDestroy() override { ++g_callbacks; }
};

class BenchProp : public BenchCounted {
 public:
  float speed = 1;
  float weight = 0;
  qp::Vec3 offset{};
  std::string label;
  qp::Ref<qp::SceneObject> target;
};

class BenchLight : public BenchCounted {
 public:
  float intensity = 1;
  qp::Vec3 color{1, 1, 1};
  std::string mode = "steady";
  qp::Ref<qp::SceneObject> follow;
};

// The link between neighbouring rooms' doors. Its brother is a reference to a component, where the
// other bench references name objects, so a load has to resolve both kinds.
class BenchDoorLink : public BenchCounted {
 public:
  float openTime = 0.5f;
  std::string room;
  qp::Ref<qp::SceneObject> handle;
  qp::Ref<BenchDoorLink> brother;
};

// The benchmark library may call a benchmark function several times while it settles on an
// iteration count. The static local runs the registration on the first call only.
void registerBenchTypes() {
  static const bool once = [] {
    auto& reg = qp::Registry::global();
    reg.component<BenchProp>("BenchProp")
        .field("speed", &BenchProp::speed)
        .field("weight", &BenchProp::weight)
        .field("offset", &BenchProp::offset)
        .field("label", &BenchProp::label)
        .field("target", &BenchProp::target);
    reg.component<BenchLight>("BenchLight")
        .field("intensity", &BenchLight::intensity)
        .field("color", &BenchLight::color)
        .field("mode", &BenchLight::mode)
        .field("follow", &BenchLight::follow);
    reg.component<BenchDoorLink>("BenchDoorLink")
        .field("openTime", &BenchDoorLink::openTime)
        .field("room", &BenchDoorLink::room)
        .field("handle", &BenchDoorLink::handle)
        .field("brother", &BenchDoorLink::brother);
    return true;
  }();
  (void)once;
}

// Wraps round the row, so the first and last rooms have neighbours too: -1 gives Room_199 and 200
// gives Room_0. Adding kRooms first matters because -1 % 200 is -1 in C++. It holds for k from
// -kRooms up.
std::string roomName(int k) { return "Room_" + std::to_string((k + kRooms) % kRooms); }

qp::Json component(const char* type, qp::Json fields) { return {{"type", type}, {"fields", std::move(fields)}}; }

// Builds the whole scene as one JSON document. References are written as paths from a root object,
// such as "Room_3/Lamp_0", and many point to a room before or after their own, so some targets
// come later in the file than the objects that name them.
qp::Json makeScene() {
  using qp::Json;
  // The handle's path names no room, because the template is shared by the doors of all rooms.
  Json doorTemplate = {
      {"name", "Door"},
      {"components", Json::array({component("BenchDoorLink", {{"openTime", 0.4}, {"handle", "./Handle"}})})},
      {"children", Json::array({{{"name", "Handle"},
                                 {"position", {0.3, 1.0}},
                                 {"components", Json::array({component("BenchProp", {{"label", "handle"}})})}}})}};

  Json objects = Json::array();
  for (int k = 0; k < kRooms; ++k) {
    const std::string room = roomName(k);
    // Rooms stand 12 units apart, so the last one is at x = 2388.
    const float x = static_cast<float>(k) * 12.0f;
    // The speed varies with the room, from 0.5 to 6.5 in a cycle of seven. The target is the same
    // lamp one room back; Room_0 points to Room_199.
    Json lamp0 = {{"name", "Lamp_0"},
                  {"position", {2.0, 2.5}},
                  {"components", Json::array({component("BenchProp", {{"speed", 0.5 + k % 7},
                                                                      {"weight", 2.25},
                                                                      {"offset", {0.1, 0.2, 0.0}},
                                                                      {"label", "lamp of " + room},
                                                                      {"target", roomName(k - 1) + "/Lamp_0"}}),
                                              component("BenchLight", {{"intensity", 0.8},
                                                                       {"color", {1.0, 0.9, 0.7}},
                                                                       {"mode", "flicker"},
                                                                       {"follow", room}})})}};
    Json lamp1 = {{"name", "Lamp_1"},
                  {"position", {8.0, 2.5}},
                  {"rotation", 15.0},
                  {"components", Json::array({component("BenchLight", {{"intensity", 0.6},
                                                                       {"color", {0.7, 0.8, 1.0}},
                                                                       {"follow", room + "/Lamp_0"}})})}};
    // Overrides only the room and the brother; openTime and the handle are left to the template.
    // Each door's brother is the next room's door, so the links form a ring and not pairs.
    Json door = {{"template", "BenchDoor"},
                 {"name", "Door"},
                 {"position", {11.0, 0.0}},
                 {"components", Json::array({component("BenchDoorLink", {{"room", room},
                                                                         {"brother", roomName(k + 1) + "/Door"}})})}};
    objects.push_back({{"name", room},
                       {"tag", "Room"},
                       {"position", {x, 0.0, 0.0}},
                       {"scale", 1.0},
                       {"components", Json::array({component("BenchProp", {{"speed", 1.5},
                                                                           {"weight", static_cast<double>(k)},
                                                                           {"offset", {0.0, 0.0, 1.0}},
                                                                           {"label", room},
                                                                           {"target", roomName(k + 1)}})})},
                       {"children", Json::array({lamp0, lamp1, door})}});
  }
  return {{"format", 1}, {"templates", {{"BenchDoor", doorTemplate}}}, {"objects", objects}};
}

// Written once per run, removed when the benchmark ends.
class SceneFileOnDisk {
 public:
  // The process id in the name keeps two benchmark runs at the same time from writing to one file.
  SceneFileOnDisk()
      : path_(std::filesystem::temp_directory_path() / ("qp_bench_scene_" + std::to_string(::getpid()) + ".json")) {
    std::ofstream out(path_, std::ios::binary);
    // The file opens with a comment line, which plain JSON does not allow, so it needs a reader
    // that accepts comments. The indented dump adds white space for the parser to skip.
    out << "// generated by engine_bench\n" << makeScene().dump(2) << "\n";
    ok_ = bool(out);
  }
  ~SceneFileOnDisk() {
    std::error_code ec;
    // The error_code form does not throw on a failed removal, which matters in a destructor.
    std::filesystem::remove(path_, ec);
  }
  // A copy would delete the file while the other object still names it.
  SceneFileOnDisk(const SceneFileOnDisk&) = delete;
  SceneFileOnDisk& operator=(const SceneFileOnDisk&) = delete;
  std::string path() const { return path_.string(); }
  bool ok() const { return ok_; }

 private:
  std::filesystem::path path_;
  bool ok_ = false;
};

// Counts the roots and everything below them: 200 roots with four descendants each make 1,000.
std::size_t countObjects(qp::Scene& scene) {
  std::size_t n = 0;
  for (const auto& r : scene.roots()) r->visit([&](qp::SceneObject&) { ++n; });
  return n;
}

// Each iteration loads the file and unloads it again, so the world is back to empty for the next
// one. The two checks after the loop catch a load that is fast only because it left something out.
void BM_SceneLoadUnload(benchmark::State& state) {
  registerBenchTypes();
  SceneFileOnDisk file;
  if (!file.ok()) {
    state.SkipWithError("cannot write the scene file");
    return;
  }
  qp::World world;
  std::size_t objects = 0;

  for (auto _ : state) {
    std::string error;
    qp::Scene* scene = qp::SceneManager::of(world).loadSceneFile(file.path(), qp::LoadMode::Additive, &error);
    if (!scene) {
      state.SkipWithError(error.c_str());
      return;
    }
    if (objects == 0) {  // once, outside the measured time
      state.PauseTiming();
      objects = countObjects(*scene);
      state.ResumeTiming();
    }
    qp::AsyncOp unload = qp::SceneManager::of(world).unloadSceneAsync(scene);
    // The unload is only requested above. Its result can be read once the destroyed objects are
    // flushed and a frame has run, so the test of the handle has to come last.
    world.flushDestroyed();
    world.frame(0);  // completes the unload and lets go of the last handles
    if (!unload || !unload->succeeded()) {
      state.SkipWithError("the unload did not complete");
      return;
    }
  }

  // created + enabled on load, disabled + destroyed on unload, for every component.
  const std::uint64_t expected = 4ull * kRooms * kComponentsPerRoom * state.iterations();
  // An iteration must add 4 * 200 * 6 = 4,800 callbacks; ten iterations make 48,000.
  if (objects != static_cast<std::size_t>(kRooms * kObjectsPerRoom) || g_callbacks != expected)
    state.SkipWithError("the scene did not come out whole");
  // The counter is global and the function may be called again with another iteration count, so
  // the next call has to start from zero.
  g_callbacks = 0;
  state.counters["objects"] = static_cast<double>(objects);
}

// Loads the start scene once, untimed, then times loading and unloading one level on top of it.
// The buildIndex is a position in the build list, so that list must be read before any scene is
// loaded by number.
void BM_LevelLoad(benchmark::State& state, int buildIndex) {
  qp::game::registerComponents(qp::Registry::global());
  qp::MemoryPreferenceStore prefs;
  qp::setPreferences(&prefs);
  {
    // The inner block destroys the world before the preferences are reset below, so whatever its
    // components do on the way out still finds the store.
    qp::World world;
    qp::SceneManager& scenes = qp::SceneManager::of(world);
    scenes.setContentRoot(QP_BENCH_CONTENT_DIR);
    std::string error;
    if (!scenes.loadBuildList(&error) || !scenes.loadScene(0, qp::LoadMode::Single, &error)) {
      state.SkipWithError(error.c_str());
      qp::setPreferences(nullptr);
      return;
    }
    // Gives the start scene one fixed step before the timing begins, so its first frame is not
    // charged to a level.
    world.frame(world.time().fixedDeltaTime);
    std::size_t objects = 0;
    for (auto _ : state) {
      qp::Scene* level = scenes.loadScene(buildIndex, qp::LoadMode::Additive, &error);
      if (!level) {
        state.SkipWithError(error.c_str());
        // A break and not a return, so that the counter and the reset of the preferences below
        // still run.
        break;
      }
      // Walking the level is the benchmark's own work, so the clock is stopped for it.
      state.PauseTiming();
      objects = countObjects(*level);
      state.ResumeTiming();
      qp::AsyncOp unload = scenes.unloadSceneAsync(level);
      world.flushDestroyed();
      world.frame(0);
      if (!unload || !unload->succeeded()) {
        state.SkipWithError("the unload did not complete");
        break;
      }
    }
    state.counters["objects"] = static_cast<double>(objects);
  }
  // The store is a local of this function; the global pointer must not outlive it.
  qp::setPreferences(nullptr);
}

// One BM_LevelLoad for every level of the build list: the scenes from the first level's build
// index on whose names start with "Level".
const bool kLevelLoadsRegistered = [] {
  // Runs while the program's globals are initialised, before main() starts the benchmarks. If the
  // list cannot be read or has no array of scenes, no level benchmark is registered and the others
  // still run.
  std::string text, error;
  qp::Json doc;
  const std::string file = std::string(QP_BENCH_CONTENT_DIR) + "/build.json";
  if (!qp::readTextFile(file, text, error) || !qp::parseJsonWithComments(text, doc, error) ||
      !doc.contains("scenes") || !doc["scenes"].is_array())
    return false;
  const qp::Json& list = doc["scenes"];
  // The index counts every entry, also those skipped below, because it is handed on as the build
  // index that loadScene() takes.
  for (int i = qp::game::levelBuildIndex(0); i < static_cast<int>(list.size()); ++i) {
    const std::string name = list[i].value("name", "");
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test: "Level3" passes and "MyLevel" does not.
    if (name.rfind("Level", 0) != 0) continue;
    benchmark::RegisterBenchmark(("BM_LevelLoad/" + name).c_str(), BM_LevelLoad, i)->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace

BENCHMARK(BM_SceneLoadUnload)->Unit(benchmark::kMillisecond);
