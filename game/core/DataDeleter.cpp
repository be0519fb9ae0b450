/*
 * Empties the preference store from the component's start hook, and registers the component by
 * name.
 */
#include "game/core/DataDeleter.h"

#include "engine/prefs/Preferences.h"
#include "engine/scene/Registry.h"

namespace qp::game {

void DataDeleter::onStart() { preferences().deleteAll(); }

void registerDataDeleter(Registry& registry) { registry.component<DataDeleter>("DataDeleter"); }

}  // namespace qp::game
