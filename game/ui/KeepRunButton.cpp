/*
 * Shows the button that saves the recorded run, and writes the run when it is pressed. Enabling
 * decides whether the button appears; Keep looks the recorder up again through the same test, so
 * no recorder pointer is held between the two. A successful press rests the button until the next
 * enable.
 */
#include "game/ui/KeepRunButton.h"

#include "engine/appsupport/Log.h"
#include "engine/core/World.h"
#include "engine/scenario/RunRecorder.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Controls.h"

namespace qp::game {

namespace {
// Null unless the world has a recorder with both a keep folder and a run; the world may be null
// too.
RunRecorder* keepingRecorder(World* world) {
  RunRecorder* recorder = world ? world->findExtension<RunRecorder>() : nullptr;
  return recorder && !recorder->keepFolder().empty() && recorder->hasRun() ? recorder : nullptr;
}
}  // namespace

void KeepRunButton::onEnable() {
  if (keptNote) keptNote->setActive(false);
  if (!button) return;
  if (Button* b = button->getComponent<Button>()) b->interactable = true;
  button->setActive(keepingRecorder(world()) != nullptr);
}

void KeepRunButton::Keep() {
  RunRecorder* recorder = keepingRecorder(world());
  if (!recorder) return;
  std::string path, error;
  // On failure the button stays pressable and lastKept still names the earlier file.
  if (!recorder->keep(path, error)) {
    Log::global().error("the run was not kept: " + error);
    return;
  }
  lastKept = path;
  Log::global().write("the run was kept in " + path);
  if (keptNote) keptNote->setActive(true);
  if (button)
    if (Button* b = button->getComponent<Button>()) b->interactable = false;
}

void registerKeepRunButton(Registry& registry) {
  registry.component<KeepRunButton>("KeepRunButton")
      .field("button", &KeepRunButton::button)
      .field("keptNote", &KeepRunButton::keptNote)
      .field("lastKept", &KeepRunButton::lastKept)
      .method("Keep", &KeepRunButton::Keep);
}

}  // namespace qp::game
