#pragma once
// Steps the game adds to the start-up without the engine knowing them: checking its own
// configuration, installing its platform services, forcing its first scene. GameSession::start
// runs them (the window and the headless run alike), each phase in the order they were set.
#include <functional>
#include <iosfwd>
#include <string>

namespace qp {

class World;
struct GameStart;

enum class StartupPhase {
  BeforeFirstScene,  // the world and the preference store exist; no scene is loaded yet
  AfterFirstScene,   // the first scene has loaded (a start-up hook may load another)
  // A scenario run (`run-scenario`): the world and the preference store exist and no step has
  // run. Scenarios load their scenes themselves, so the two phases above never run there; this
  // one lets the game set up what its own start-up would have (its platform services).
  BeforeScenario,
};

// False stops the start; the hook has written why to `err`.
using StartupHook = std::function<bool(World& world, const GameStart& start, std::ostream& err)>;

// A hook of the same name replaces the earlier one (registration may run more than once).
void setStartupHook(const std::string& name, StartupPhase phase, StartupHook hook);
void clearStartupHooks();
bool runStartupHooks(StartupPhase phase, World& world, const GameStart& start, std::ostream& err);

}  // namespace qp
