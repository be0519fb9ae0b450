#pragma once
// Shared by the front end's tests: the engine's interface components registered once, and a
// world holding a scene written inline.
#include <gtest/gtest.h>

#include <string>

#include "engine/EngineComponents.h"
#include "engine/appsupport/Application.h"
#include "engine/core/World.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"

namespace qp::app::test {

inline void registerOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  registerEngineComponents(Registry::global());
}

// A world showing `objects` (the "objects" list of a scene file) on a screen of w x h pixels.
struct SceneWorld {
  World world;
  SceneWorld(const std::string& objects, int w, int h) {
    registerOnce();
    Application::global().reset();
    Application::global().setScreenSize(w, h);
    SceneManager::of(world).setContentRoot(QP_CONTENT_DIR);
    std::string error;
    EXPECT_TRUE(SceneManager::of(world).loadSceneText(R"({"format": 1, "objects": )" + objects + "}", "Test", LoadMode::Single,
                                             &error))
        << error;
    world.frame(0.02);
  }
  ~SceneWorld() { Application::global().reset(); }
  template <class T>
  T* get(const char* path) {
    SceneObject* o = world.findByPath(path);
    return o ? o->getComponent<T>() : nullptr;
  }
};

}  // namespace qp::app::test
