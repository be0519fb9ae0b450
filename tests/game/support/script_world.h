#pragma once
// A level with a script, on top of the menu scene (so the countdown, the screens and the
// floating windows exist): under the root "Level", which carries the LevelEditor, rooms A and B
// side by side (floor y in [-3, -1]), a second room named "RoomB" in a wing, a vase in A and a
// lamp; beside it the cat, named "Player", in room A. Each test writes the editor's fields.
#include <string>

#include "game/cat/Player.h"
#include "game/cat/PlayerMovement.h"
#include "game/core/TimerTillLose.h"
#include "game/script/LevelEditor.h"
#include "game/world/Destruction.h"
#include "game/world/Room.h"
#include "game_world.h"

namespace qp::game::test {

inline std::string scriptLevelScene(const std::string& editorFields) {
  return R"({
  "format": 1,
  "objects": [
    {"name": "Level", "components": [{"type": "LevelEditor", "fields": )" +
         editorFields + R"(}],
     "children": [
      {"name": "RoomA", "position": [-6, 0], "components": [
        {"type": "BoxCollider2D", "fields": {"offset": [0, -2], "size": [6, 2]}},
        {"type": "Room", "fields": {"shadow": "Level/RoomA/Shadow"}}],
       "children": [
        {"name": "Shadow", "components": [{"type": "SpriteRenderer"}]},
        {"name": "Vase", "position": [-1, -1.5], "components": [
          {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [1, 2, 1]}},
          {"type": "AudioSource"},
          {"type": "Destruction", "fields": {"delay": 2}}]},
        {"name": "Mark", "position": [2, -2.5]}
      ]},
      {"name": "RoomB", "position": [0, 0], "components": [
        {"type": "BoxCollider2D", "fields": {"offset": [0, -2], "size": [6, 2]}},
        {"type": "Room", "fields": {"shadow": "Level/RoomB/Shadow"}}],
       "children": [{"name": "Shadow", "components": [{"type": "SpriteRenderer"}]},
                    {"name": "Mark", "position": [1, -1.5]}]},
      {"name": "Wing", "children": [
        {"name": "RoomB", "position": [6, 0], "components": [
          {"type": "BoxCollider2D", "fields": {"offset": [0, -2], "size": [6, 2]}},
          {"type": "Room", "fields": {"shadow": "Level/Wing/RoomB/Shadow"}}],
         "children": [{"name": "Shadow", "components": [{"type": "SpriteRenderer"}]}]}
      ]},
      {"name": "Lamp", "active": false},
      {"name": "Clock"}
    ]},
    {"name": "Player", "tag": "Player", "position": [-8, -2, 0.5], "components": [
      {"type": "Rigidbody"},
      {"type": "BoxCollider", "fields": {"size": [0.8, 0.6, 1]}},
      {"type": "Player"},
      {"type": "PlayerMovement", "fields": {"currentRoom": "Level/RoomA", "speed": 24, "smoothSpeed": 10, "body": "Player/Body"}},
      {"type": "PlayerInteraction"}],
     "children": [{"name": "Body", "components": [{"type": "Animator", "fields": {"controller": "anim/cat.json"}}]}]}
  ]
})";
}

// Writes a registered field as a scene file would (for the flags only the game itself sets).
// `c` must be of the class that declares the field.
template <class C>
void setField(C* c, const std::string& field, const Json& value) {
  struct NoReferences : FieldContext {
    SceneObject* resolveObject(const std::string&) override { return nullptr; }
    std::shared_ptr<const Json> resolveTemplate(const std::string&, std::string&) override { return nullptr; }
  } ctx;
  const FieldInfo* f = Registry::global().typeOf(*c)->findField(field);
  ASSERT_NE(f, nullptr) << field;
  f->read(static_cast<void*>(c), value, ctx);
  ASSERT_TRUE(ctx.errors().empty()) << ctx.errors().front();
}

class ScriptTest : public GameTest {
 protected:
  void SetUp() override {
    loadMenu();
    ui()->ActivateGameplayMenu();
    Log::global().setEnabled(true);  // the game controller switched it off; the tests read it
  }
  // Loads the level with these LevelEditor fields; no frame runs. Returns the load's errors.
  std::string load(const std::string& editorFields) {
    std::string error;
    level = Ref<Scene>(SceneManager::of(*world).loadSceneText(scriptLevelScene(editorFields), "Level1", LoadMode::Additive,
                                                               &error));
    return error;
  }
  void loadOk(const std::string& editorFields) {
    const std::string error = load(editorFields);
    ASSERT_TRUE(level) << error;
  }
  // A script of `steps`, each a JSON step record.
  static std::string steps(const std::vector<std::string>& list) {
    std::string s = R"({"gameplay": {"miniActions": [)";
    for (std::size_t i = 0; i < list.size(); ++i) s += (i ? ", " : "") + list[i];
    return s + "]}}";
  }

  LevelEditor* script() { return LevelEditor::instance.live(); }
  Player* fate() { return Player::instance.live(); }
  PlayerMovement* cat() { return PlayerMovement::instance.live(); }
  TimerTillLose* countdown() { return TimerTillLose::instance.live(); }
  Room* room(const std::string& path) { return get<Room>(path); }
  Destruction* vase() { return get<Destruction>("Level/RoomA/Vase"); }
  // A room is closed when its shadow shows.
  bool closed(const std::string& path) { return room(path)->shadow->enabled(); }
  // Won: the script ran past its last step and handed the level to the cat.
  bool won() { return script() == nullptr ? false : !script()->enabled() && fate()->stopAllActions; }

  Ref<Scene> level;
};

}  // namespace qp::game::test
