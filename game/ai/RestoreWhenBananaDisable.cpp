/*
 * On disable, assigns the registered `init` reference to the branch's `do_True`; `init` is level
 * data, not a copy taken from the branch at start-up.
 */
#include "game/ai/RestoreWhenBananaDisable.h"

#include "engine/scene/Registry.h"
#include "game/ai/IfElse_AI_Interaction.h"

namespace qp::game {

RestoreWhenBananaDisable::RestoreWhenBananaDisable() = default;
RestoreWhenBananaDisable::~RestoreWhenBananaDisable() = default;

void RestoreWhenBananaDisable::onDisable() {
  // An unset `init` clears `do_True`, so the branch then answers with `do_False`, or itself,
  // unless `no_change` holds.
  if (Oldman_WatchBath_IfElse) Oldman_WatchBath_IfElse->do_True = init;
}

void registerRestoreWhenBananaDisable(Registry& registry) {
  registry.component<RestoreWhenBananaDisable>("RestoreWhenBananaDisable")
      .field("init", &RestoreWhenBananaDisable::init)
      .field("Oldman_WatchBath_IfElse", &RestoreWhenBananaDisable::Oldman_WatchBath_IfElse);
}

}  // namespace qp::game
