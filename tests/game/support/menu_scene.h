#pragma once
// A small menu scene with every manager and screen of the game wired up, and a build list of
// tiny level scenes, written once to a temporary content folder for all game tests.
#include <string>

namespace qp::game::test {

// The content folder: build.json, the menu scene (build index 1) and one scene per level index
// n at build index n + 2. Each level scene is a root object "Level<n>" with a one-shot sound
// source and a child "Radio" whose looping source plays from the start.
const std::string& contentFolder();

// The menu scene's text (also written to the content folder as scenes/menu.json).
const std::string& menuSceneText();

// The goal texts the menu scene gives level index n (goal k counted from 1).
std::string goalText(int levelIndex, int goal);
int goalCount(int levelIndex);

}  // namespace qp::game::test
