#pragma once
// Every key the game keeps in the preference store, in one place. Who writes and reads each:
//
//   "GameData"           string  the progress record (SaveSystem): written at creation when
//                                absent, after a win at the progress frontier and after every
//                                volume change; read by SaveSystem at creation.
//   "GameData.damaged"   string  a stored record that could not be read, kept once by
//                                SaveSystem before the next save replaces it (never rewritten).
//   "is_game_installed"  int 1   written by the game controller on the first run; its absence
//                                marks the first run.
//   "toggle_selected"    int 0/1 the privacy toggle: deleted on the first run and then created
//                                with 0 by the game controller; 1 switches the toggle on at
//                                start-up; written by the privacy toggle's handler.
//   "FirstEnter"         int 1   written when the first-play guidance is shown; the level
//                                script shows the guidance only while it is absent.
//   "PrivacyPolicy"      int 1   written by the publisher agreement flow; the start-up loader
//                                waits for it.
//   "HintFailures<n>"    int     failures (catches, times over) on level index n, counted by the
//                                hint ladder; from 2 on the pause menu offers hints.
//   "HintSteps<n>"       int 0-3 the hint steps asked for on level index n (HintLadder).
//   "SlowerGame"         int 0/1 the slower-game option (GameSpeed): 1 plays at 0.75.
//
// An integer key that is absent reads as 0.
namespace qp::game::prefkeys {

inline constexpr const char* kGameData = "GameData";
inline constexpr const char* kGameDataDamaged = "GameData.damaged";
inline constexpr const char* kIsGameInstalled = "is_game_installed";
inline constexpr const char* kToggleSelected = "toggle_selected";
inline constexpr const char* kFirstEnter = "FirstEnter";
inline constexpr const char* kPrivacyPolicy = "PrivacyPolicy";
inline constexpr const char* kHintFailures = "HintFailures";  // + the level index
inline constexpr const char* kHintSteps = "HintSteps";        // + the level index
inline constexpr const char* kSlowerGame = "SlowerGame";
inline constexpr const char* kTextSize = "TextSize";          // 0, 1 or 2
inline constexpr const char* kHighContrast = "HighContrast";
inline constexpr const char* kReducedMotion = "ReducedMotion";

}  // namespace qp::game::prefkeys
