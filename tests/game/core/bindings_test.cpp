// The operations that the menu scene's controls are bound to, by name and argument: renaming
// or dropping one breaks the scene, so they are checked here against the registry.
#include <gtest/gtest.h>

#include "engine/scene/Methods.h"
#include "engine/scene/Registry.h"
#include "game_world.h"

namespace qp::game::test {
namespace {

// Each row names a component type, one of its methods and the kind of argument the control passes.
// The test runs once per row: it finds the type in the global registry, then the method on that
// type, then compares the argument kind. No component is created and no method is called, so a
// pass proves the lookup and nothing about what the operation does.
struct Binding {
  const char* component;
  const char* method;
  ArgKind arg;
};

class SceneBindings : public ::testing::TestWithParam<Binding> {};

TEST_P(SceneBindings, AreRegistered) {
  ASSERT_TRUE(kGameTypesRegistered);
  const ComponentType* type = Registry::global().find(GetParam().component);
  // Ends the test here on a missing type, since the next line goes through the pointer.
  ASSERT_NE(type, nullptr) << GetParam().component;
  const MethodInfo* m = type->findMethod(GetParam().method);
  ASSERT_NE(m, nullptr) << GetParam().component << "." << GetParam().method;
  // A method that keeps its name but changes its parameter still fails, for example StartGame
  // registered without its Int.
  EXPECT_EQ(m->arg, GetParam().arg);
}

// A control newly bound in the scene is covered only once it has a row here.
INSTANTIATE_TEST_SUITE_P(
    MenuScene, SceneBindings,
    ::testing::Values(Binding{"CoreController", "StartGame", ArgKind::Int},
                      Binding{"CoreController", "RestartGame", ArgKind::None},
                      Binding{"CoreController", "BackToLevelSelector", ArgKind::None},
                      Binding{"CoreController", "BackToMainScreen", ArgKind::None},
                      Binding{"CoreController", "LoadNextLevel", ArgKind::None},
                      Binding{"CoreController", "StartMenu", ArgKind::None},
                      Binding{"CoreController", "LevelMenu", ArgKind::None},
                      Binding{"CoreController", "Exit", ArgKind::None},
                      Binding{"CoreController", "Pause", ArgKind::None},
                      Binding{"CoreController", "PauseControl", ArgKind::None},
                      Binding{"UIController", "ExitNoviceGuidanceInterface", ArgKind::None},
                      Binding{"VolumeSystem", "SetVolumeAll", ArgKind::Float},
                      Binding{"VolumeSystem", "SetVolumeMusic", ArgKind::Float},
                      Binding{"SoundDirector", "PlaySoundWithID", ArgKind::Int},
                      Binding{"ComponentRequiredWindow", "CloseWindow", ArgKind::None},
                      Binding{"FillUpWindowUI", "OpenWindow", ArgKind::None}));

}  // namespace
}  // namespace qp::game::test
