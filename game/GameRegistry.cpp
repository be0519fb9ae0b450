/*
 * Fills one registry with the engine's component types and then the game's, through one register
 * function per line, and finishes by checking that the bases are complete. The calls are grouped
 * by subject for the reader; the base check waits until the end, so a derived type may come before
 * its base. The content checks are installed in the same pass, but they are not handed the
 * registry.
 */
#include "game/GameRegistry.h"

#include "engine/EngineComponents.h"
#include "engine/scene/Registry.h"
#include "game/ai/AI_InteractionElement.h"
#include "game/ai/Basic_AI.h"
#include "game/ai/Dog_AI.h"
#include "game/ai/Double_AI_Interaction.h"
#include "game/ai/EnemyNPC_AI.h"
#include "game/ai/IfElse_AI_Interaction.h"
#include "game/ai/Mouse_AI.h"
#include "game/ai/RestoreWhenBananaDisable.h"
#include "game/camera/CameraController.h"
#include "game/camera/CameraFocusTime.h"
#include "game/camera/FreeScroller.h"
#include "game/camera/PayLookWhereTap.h"
#include "game/cat/PawButton.h"
#include "game/cat/Player.h"
#include "game/cat/PlayerInteraction.h"
#include "game/cat/PlayerMovement.h"
#include "game/core/CoreController.h"
#include "game/core/DataDeleter.h"
#include "game/core/Goals.h"
#include "game/core/SaveSystem.h"
#include "game/core/TimerTillLose.h"
#include "game/demo/DemoWalker.h"
#include "game/script/LevelEditor.h"
#include "game/script/ScriptChecks.h"
#include "game/ui/ButtonControl.h"
#include "game/services/Services.h"
#include "game/ui/ComponentRequiredWindow.h"
#include "game/ui/DetectionEye.h"
#include "game/ui/DontStopVolume.h"
#include "game/ui/FillUpWindowUI.h"
#include "game/ui/GameSpeed.h"
#include "game/ui/HintLadder.h"
#include "game/ui/LastLevel.h"
#include "game/ui/LevelSelector.h"
#include "game/ui/LocalizationControl.h"
#include "game/ui/LocalizationSystem.h"
#include "game/ui/Menu.h"
#include "game/ui/SoundDirector.h"
#include "game/ui/Accessibility.h"
#include "game/ui/KeepRunButton.h"
#include "game/ui/SyncVolume.h"
#include "game/ui/TurnOffTimer.h"
#include "game/ui/UIController.h"
#include "game/ui/VolumeSliderControl.h"
#include "game/ui/VolumeSystem.h"
#include "game/ui/WindowUI.h"
#include "game/world/Destruction.h"
#include "game/world/Door.h"
#include "game/world/IfElse_InteractionChanger.h"
#include "game/world/InteractionElement.h"
#include "game/world/InventoryAction.h"
#include "game/world/InventoryElement.h"
#include "game/world/InventorySystem.h"
#include "game/world/Room.h"
#include "game/world/HouseChecks.h"
#include "game/world/RoomReachCheck.h"
#include "game/world/StealthInteraction.h"
#include "game/world/UI_InventoryElement.h"

namespace qp::game {

// A new component type needs its header included above and its register call in this function.
// Nothing here catches the std::logic_error of the final check, so it reaches the caller after all
// the registrations have been made, and none of them is undone here.
void registerComponents(Registry& registry) {
  // The engine's types must be in the same registry as the game's, because the game's components
  // work with them: an action point, for instance, takes the AudioSource on its own object at
  // start-up.
  registerEngineComponents(registry);
  // No condition guards this call, so the demo walker is also present in a registry that a test
  // fills.
  registerDemoWalker(registry);

  // Game flow
  registerSaveSystem(registry);
  registerDataDeleter(registry);
  registerCoreController(registry);
  registerGoals(registry);
  registerTimerTillLose(registry);

  // Level scripting
  registerLevelEditor(registry);

  // House world
  registerRoom(registry);
  registerInteractionElement(registry);
  registerDoor(registry);
  registerDestruction(registry);
  registerInventoryElement(registry);
  registerInventoryAction(registry);
  registerIfElseInteractionChanger(registry);
  registerStealthInteraction(registry);
  registerUIInventoryElement(registry);
  registerInventorySystem(registry);

  // The cat
  registerPlayer(registry);
  registerPlayerMovement(registry);
  registerPlayerInteraction(registry);
  registerPawButton(registry);

  // Residents
  registerAIInteractionElement(registry);
  // This type and the next specialise AI_InteractionElement, whose call stands just above.
  // Removing that call while keeping these would leave them without a registered base. That call
  // also binds names such as "ChangeLG" and "immidiadeStart" as strings, so renaming a C++ member
  // leaves the registered name as it was, while editing the string changes what lookups must ask
  // for.
  registerDoubleAIInteraction(registry);
  registerIfElseAIInteraction(registry);
  registerRestoreWhenBananaDisable(registry);
  registerBasicAI(registry);
  // The action points registered earlier already have a field that refers to EnemyNPC_AI, so types
  // may mention each other before both have been registered.
  registerEnemyNPCAI(registry);
  registerDogAI(registry);
  registerMouseAI(registry);

  // Camera
  registerCameraController(registry);
  registerFreeScroller(registry);
  registerCameraFocusTime(registry);
  registerPayLookWhereTap(registry);

  // Publisher services
  registerServices(registry);

  // Menus, UI and audio
  registerUIController(registry);
  registerWindowUI(registry);
  registerComponentRequiredWindow(registry);
  registerFillUpWindowUI(registry);
  registerVolumeSystem(registry);
  registerDontStopVolume(registry);
  registerSyncVolume(registry);
  registerSoundDirector(registry);
  registerTurnOffTimer(registry);
  registerButtonControl(registry);
  registerLevelSelector(registry);
  registerMenu(registry);
  registerLastLevel(registry);
  registerLocalizationSystem(registry);
  registerLocalizationControl(registry);
  registerVolumeSliderControl(registry);
  // One call can add more than one type, so the number of calls here is not the number of
  // component types.
  registerDetectionEyes(registry);  // and the catch story's label
  registerHintLadder(registry);
  registerGameSpeed(registry);
  registerKeepRunButton(registry);
  // Further component calls belong above the closing base check; a type added after it would not
  // have its base verified.
  registerAccessibility(registry);

  // What check-content asks of the game's scenes beyond loading.
  registerRoomReachCheck();
  // These calls take no registry argument, so unlike the component calls they do not depend on
  // which registry the caller passed in.
  registerHouseChecks();
  registerScriptChecks();

  // Any order above links each type to its base; a base left out is a start-up error.
  registry.requireBases();
}

}  // namespace qp::game
