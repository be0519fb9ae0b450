#pragma once
// What a level brings to its script besides the steps: the countdown's time limit and which
// rooms of the house the level starts with closed. It is a record of the level scene's
// LevelEditor (field "levelData"); rooms are matched by object name, so an entry closes every
// room of that name under the script's object.
#include <vector>

#include "engine/core/Ref.h"

namespace qp {
template <class T>
class FieldList;
}

namespace qp::game {

class Room;

struct LevelData {
  struct Level {
    Ref<Room> room;             // a room of the level; its object name is what counts
    bool activeOnLevel = false;  // false: the room starts closed
    static void describe(FieldList<Level>& l);
  };
  std::vector<Level> level;
  float timerTillLose = 10;  // the level's countdown in seconds
  static void describe(FieldList<LevelData>& l);
};

}  // namespace qp::game
