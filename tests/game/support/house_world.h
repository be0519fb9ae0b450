#pragma once
// A small house for the world and cat tests, on top of the menu scene (so the floating windows
// and the paw button exist): rooms A, B and C in a row, each 6 wide with its floor at
// y in [-3, -1]; doors A→B, B→A, B→C, C→B paired both ways; an armchair tagged "Blockator" in
// B; a vase in A that breaks in 2 s and hands over a key; a flowerpot in C that starts broken;
// and the cat in A with its movement, interaction and fate.
#include <string>

#include "game/ai/EnemyNPC_AI.h"
#include "game/cat/PawButton.h"
#include "game/cat/Player.h"
#include "game/cat/PlayerInteraction.h"
#include "game/cat/PlayerMovement.h"
#include "game/world/Destruction.h"
#include "game/world/Door.h"
#include "game/world/Room.h"
#include "game_world.h"

namespace qp::game::test {

inline const char* kHouseScene = R"({
  "format": 1,
  "templates": {
    "Door": {
      "name": "Door",
      "position": [0, -1.5],
      "components": [
        {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [1, 3, 1]}},
        {"type": "AudioSource"},
        {"type": "Door", "fields": {"openDoor": "sounds/door_open.ogg", "closeDoor": "sounds/door_close.ogg",
                                    "open_mySide": "./Open", "open_fromBrotherSide": "./FromBrother"}}
      ],
      "children": [
        {"name": "Spawn", "position": [0, -0.5]},
        {"name": "Open", "components": [{"type": "SpriteRenderer"}]},
        {"name": "FromBrother", "components": [{"type": "SpriteRenderer"}]}
      ]
    }
  },
  "objects": [
    {
      "name": "RoomA", "position": [-6, 0],
      "components": [
        {"type": "BoxCollider2D", "fields": {"offset": [0, -2], "size": [6, 2]}},
        {"type": "Room", "fields": {"shadow": "RoomA/Shadow", "AiLineContainer": "RoomA/Line"}}
      ],
      "children": [
        {"name": "Shadow", "components": [{"type": "SpriteRenderer"}]},
        {"name": "Line", "children": [{"name": "P1", "position": [-2, -2]}, {"name": "P2", "position": [0, -2]},
                                      {"name": "P3", "position": [2, -2]}]},
        {"template": "Door", "name": "ToB", "position": [2.5, -1.5],
         "components": [{"type": "Door", "fields": {"brotherDoor": "RoomB/ToA"}}]},
        {
          "name": "Vase", "position": [-1, -1.5],
          "components": [
            {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [1, 2, 1]}},
            {"type": "AudioSource", "fields": {"clip": "sounds/vase_break.ogg"}},
            {"type": "Destruction", "fields": {"delay": 2, "clearElement": "RoomA/Vase/Clear", "brokenElement": "RoomA/Vase/Broken",
                                               "addToInventory": "RoomA/Key", "angerPoint": "RoomA/Vase/Anger"}}
          ],
          "children": [{"name": "Clear"}, {"name": "Broken"}, {"name": "Anger", "position": [0.5, -0.5]}]
        },
        {
          "name": "Key", "position": [-1, -1.5],
          "components": [
            {"type": "AudioSource"},
            {"type": "InventoryElement", "fields": {"objName": "Key", "ui_Sprite": "ui/key.svg"}}
          ],
          "children": [{"name": "Look", "active": false}]
        }
      ]
    },
    {
      "name": "RoomB", "position": [0, 0],
      "components": [
        {"type": "BoxCollider2D", "fields": {"offset": [0, -2], "size": [6, 2]}},
        {"type": "Room"}
      ],
      "children": [
        {"template": "Door", "name": "ToA", "position": [-2.5, -1.5],
         "components": [{"type": "Door", "fields": {"brotherDoor": "RoomA/ToB"}}]},
        {"template": "Door", "name": "ToC", "position": [2.5, -1.5],
         "components": [{"type": "Door", "fields": {"brotherDoor": "RoomC/ToB"}}]},
        {"name": "Armchair", "tag": "Blockator", "position": [0, -2],
         "components": [{"type": "BoxCollider", "fields": {"size": [1, 2, 1]}}]}
      ]
    },
    {
      "name": "RoomC", "position": [6, 0],
      "components": [
        {"type": "BoxCollider2D", "fields": {"offset": [0, -2], "size": [6, 2]}},
        {"type": "Room"}
      ],
      "children": [
        {"template": "Door", "name": "ToB", "position": [-2.5, -1.5],
         "components": [{"type": "Door", "fields": {"brotherDoor": "RoomB/ToC"}}]},
        {
          "name": "Flowerpot", "position": [1, -1.5],
          "components": [
            {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [1, 2, 1]}},
            {"type": "AudioSource"},
            {"type": "Destruction", "fields": {"delay": 1, "initializeAsBroken": true,
                                               "clearElement": "RoomC/Flowerpot/Clear", "brokenElement": "RoomC/Flowerpot/Broken"}}
          ],
          "children": [{"name": "Clear"}, {"name": "Broken"}]
        }
      ]
    },
    {
      "name": "Player", "tag": "Player", "position": [-8, -2],
      "components": [
        {"type": "Rigidbody"},
        {"type": "BoxCollider", "fields": {"size": [0.8, 0.6, 1]}},
        {"type": "Player"},
        {"type": "PlayerMovement", "fields": {"currentRoom": "RoomA", "speed": 24, "smoothSpeed": 10, "body": "Player/Body"}},
        {"type": "PlayerInteraction"}
      ],
      "children": [{"name": "Body", "components": [{"type": "Animator", "fields": {"controller": "anim/cat.json"}}]}]
    }
  ]
})";

class HouseTest : public GameTest {
 protected:
  void SetUp() override {
    loadMenu();
    ui()->ActivateGameplayMenu();
    Log::global().setEnabled(true);  // the game controller switched it off; the tests read it
    loadHouse();
  }
  void loadHouse() {
    std::string error;
    house = Ref<Scene>(SceneManager::of(*world).loadSceneText(kHouseScene, "House", LoadMode::Additive, &error));
    ASSERT_TRUE(house) << error;
    frame();
  }
  // A fresh house (the menu scene stays), for tables of cases.
  void reloadHouse() {
    SceneManager::of(*world).unloadSceneAsync(house.get());
    frames(2);
    steer(0, 0);
    loadHouse();
  }

  Room* room(const std::string& name) { return get<Room>(name); }
  // An enemy resident in a room (a child of the room's object, so it goes with the house).
  EnemyNPC_AI* enemyIn(const std::string& roomName) {
    auto* e = world->createObject("OldMan", at(roomName))->addComponent<EnemyNPC_AI>();
    e->currentRoom = Ref<Room>(room(roomName));
    return e;
  }
  Door* door(const std::string& path) { return get<Door>(path); }
  Destruction* vase() { return get<Destruction>("RoomA/Vase"); }
  PlayerMovement* cat() { return PlayerMovement::instance.live(); }
  PlayerInteraction* paw() { return PlayerInteraction::instance.live(); }
  Player* fate() { return Player::instance.live(); }
  Vec3 catAt() { return at("Player")->position(); }
  void placeCat(Vec3 p) { at("Player")->setPosition(p); }
  // Steering through the input axes; the paw button's joystick follows them.
  void steer(float x, float y = 0) {
    world->input().setAxis("Horizontal", x);
    world->input().setAxis("Vertical", y);
  }
  void pressPaw() { PawButton::instance->ActionRequired(); }

  Ref<Scene> house;
};

}  // namespace qp::game::test
