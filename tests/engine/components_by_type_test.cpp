// The world's files of components by class, and its pass lists, checked against the plain
// answer: a walk over every object of every scene. Random trees are made, switched, moved, kept
// alive and destroyed; after each move World::findComponent(s) must give what the walk gives,
// in creation order with the kept-alive objects last, and each frame must call exactly the
// components that are active and enabled.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "engine/core/World.h"
#include "engine_test_support.h"

namespace qp::test {
namespace {

struct Shape : Component {};
struct Square : Shape {};
struct Circle : Shape {
  std::uint64_t lastFrame = 0;
  void onFrame() override { lastFrame = world()->time().frameCount; }
};
struct Other : Component {};

// The plain answer: every component of class T in the live graph, found by walking it.
template <class T>
std::set<T*> walked(World& world, bool includeInactive) {
  std::set<T*> out;
  std::vector<Scene*> scenes;
  for (const auto& s : world.loadedScenes()) scenes.push_back(s.get());
  scenes.push_back(world.keepAliveScene());
  for (Scene* s : scenes)
    for (const auto& root : std::vector<Ref<SceneObject>>(s->roots()))
      root->visit([&](SceneObject& o) {
        if (o.isDestroying() || (!includeInactive && !o.activeInHierarchy())) return false;
        for (const auto& c : o.components())
          if (!c->isDestroying() && (includeInactive || c->enabled()))
            if (auto* t = dynamic_cast<T*>(c.get())) out.insert(t);
        return true;
      });
  return out;
}

template <class T>
void expectSameAsTheWalk(World& world, int move) {
  for (bool inactive : {false, true}) {
    const std::vector<T*> found = world.findComponents<T>(inactive);
    const std::set<T*> expected = walked<T>(world, inactive);
    ASSERT_EQ(std::set<T*>(found.begin(), found.end()), expected) << "move " << move << " inactive " << inactive;
    ASSERT_EQ(found.size(), expected.size()) << "move " << move << ": listed twice";
    auto rank = [&](T* c) {
      return std::pair(c->object()->scene() == world.keepAliveScene(), c->sequence());
    };
    ASSERT_TRUE(std::is_sorted(found.begin(), found.end(), [&](T* a, T* b) { return rank(a) < rank(b); }))
        << "move " << move;
    ASSERT_EQ(world.findComponent<T>(inactive), found.empty() ? nullptr : found.front()) << "move " << move;
  }
}

TEST(ComponentLists, AgreeWithAWalkOfTheWorld) {
  World world;
  std::uint32_t rng = 12345;
  auto next = [&](std::uint32_t n) {
    rng = rng * 1664525u + 1013904223u;
    return (rng >> 8) % n;
  };
  std::vector<Ref<SceneObject>> objects;
  auto anyObject = [&]() -> SceneObject* {
    for (int tries = 0; tries < 8 && !objects.empty(); ++tries) {
      SceneObject* o = objects[next(std::uint32_t(objects.size()))].get();
      if (o->isAlive() && !o->isDestroying()) return o;
    }
    return nullptr;
  };
  auto addSome = [&](SceneObject* o) {
    switch (next(4)) {
      case 0: o->addComponent<Square>(); break;
      case 1: o->addComponent<Circle>(); break;
      case 2: o->addComponent<Other>(); break;
      default: break;
    }
  };
  for (int move = 0; move < 3000; ++move) {
    SceneObject* o = anyObject();
    switch (next(10)) {
      case 0:
      case 1: {  // a new object, a root or a child
        SceneObject* made = world.createObject("O", next(2) && o ? o : nullptr);
        addSome(made);
        objects.emplace_back(made);
        break;
      }
      case 2: {  // a tree built detached and put in at once, as a scene load or a template does
        Ref<SceneObject> root = makeRef<SceneObject>("Detached");
        root->addComponent<Circle>();
        Ref<SceneObject> child = makeRef<SceneObject>("Child");
        child->setParent(root.get(), false);
        child->addComponent<Square>();
        if (o && next(2)) {
          root->setParent(o, false);
          world.activateChild(root.get());
        } else {
          world.attachRoots({root}, nullptr);
        }
        objects.push_back(root);
        objects.push_back(child);
        break;
      }
      case 3:
        if (o) addSome(o);
        break;
      case 4:
        if (o) o->setActive(!o->activeSelf());
        break;
      case 5:
        if (o && !o->components().empty()) {
          Component* c = o->components()[next(std::uint32_t(o->components().size()))].get();
          c->setEnabled(!c->enabled());
        }
        break;
      case 6:
        if (o) world.destroy(o);
        break;
      case 7:
        if (o && !o->components().empty()) world.destroy(o->components().front().get());
        break;
      case 8:
        if (o) world.keepAlive(o);
        break;
      default: {
        // The frame pass calls exactly the circles that are active and enabled.
        std::set<Circle*> expected;
        for (Circle* c : walked<Circle>(world, true))
          if (c->isActiveAndEnabled()) expected.insert(c);
        world.frame(0.02);
        std::set<Circle*> called;
        for (const auto& held : objects)
          for (const auto& c : held->components())
            if (auto* circle = dynamic_cast<Circle*>(c.get()); circle && circle->lastFrame == world.time().frameCount)
              called.insert(circle);
        ASSERT_EQ(called, expected) << "move " << move;
        break;
      }
    }
    expectSameAsTheWalk<Shape>(world, move);
    expectSameAsTheWalk<Circle>(world, move);
    expectSameAsTheWalk<Other>(world, move);
  }
}

}  // namespace
}  // namespace qp::test
