#pragma once
// Every component of a world's live graph, filed by its class, so that "the main camera", "all
// sprite renderers" or "all canvases" is answered without walking the world. A component is
// filed when it (or its object's tree) joins the live graph and taken out when it is destroyed;
// a question about class T reads the files of T and of the classes derived from it, in the
// order the components were made.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace qp {

class Scene;

class ComponentsByType {
 public:
  void add(Component* c);
  void remove(Component* c);

  // The first component of class T (or derived) that is enabled on an active object, or, with
  // `includeInactive`, any that is not being destroyed; those of the scene `last` (the objects
  // kept alive across loads) come after all others.
  template <class T>
  T* first(bool includeInactive, const Scene* last) const;
  // All of them, in creation order, those of `last` at the end.
  template <class T>
  std::vector<T*> all(bool includeInactive, const Scene* last) const;

 private:
  struct Entry {
    std::uint64_t seq;
    Component* component;  // null: taken out, squeezed away later
  };
  struct File {
    std::vector<Entry> entries;  // in creation order
    std::size_t holes = 0;
  };
  // Which files hold components of the asked class; decided for each file, by a component in
  // it, the first time the file has one when the question is asked.
  struct Question {
    std::vector<signed char> fileIsA;  // by file number: -1 not known yet, 0 no, 1 yes
    std::vector<const File*> files;
    std::size_t unknown = 0;
  };

  static bool counts(const Component* c, bool includeInactive) {
    if (c->isDestroying()) return false;
    return includeInactive || (c->enabled() && c->object()->activeInHierarchy());
  }
  template <class T>
  const Question& question() const;

  std::vector<std::unique_ptr<File>> files_;
  std::unordered_map<std::type_index, File*> byClass_;
  mutable std::unordered_map<std::type_index, Question> questions_;
};

template <class T>
const ComponentsByType::Question& ComponentsByType::question() const {
  Question& q = questions_[std::type_index(typeid(T))];
  while (q.fileIsA.size() < files_.size()) {
    q.fileIsA.push_back(-1);
    ++q.unknown;
  }
  if (q.unknown == 0) return q;
  for (std::size_t i = 0; i < files_.size(); ++i) {
    if (q.fileIsA[i] != -1) continue;
    for (const Entry& e : files_[i]->entries)
      if (e.component) {
        const bool isA = dynamic_cast<T*>(e.component) != nullptr;
        q.fileIsA[i] = isA ? 1 : 0;
        if (isA) q.files.push_back(files_[i].get());
        --q.unknown;
        break;
      }
  }
  return q;
}

template <class T>
T* ComponentsByType::first(bool includeInactive, const Scene* last) const {
  const Entry* best = nullptr;
  const Entry* bestOfLast = nullptr;
  for (const File* f : question<T>().files)
    for (const Entry& e : f->entries) {
      if (best && e.seq > best->seq) break;
      if (!e.component || !counts(e.component, includeInactive)) continue;
      if (e.component->object()->scene() != last) {
        best = &e;
        break;
      }
      if (!bestOfLast || e.seq < bestOfLast->seq) bestOfLast = &e;
    }
  if (!best) best = bestOfLast;
  return best ? dynamic_cast<T*>(best->component) : nullptr;
}

template <class T>
std::vector<T*> ComponentsByType::all(bool includeInactive, const Scene* last) const {
  std::vector<Entry> found;
  const Question& q = question<T>();
  for (const File* f : q.files)
    for (const Entry& e : f->entries)
      if (e.component && counts(e.component, includeInactive)) found.push_back(e);
  if (q.files.size() > 1)
    std::sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) { return a.seq < b.seq; });
  std::stable_partition(found.begin(), found.end(),
                        [&](const Entry& e) { return e.component->object()->scene() != last; });
  std::vector<T*> out;
  out.reserve(found.size());
  for (const Entry& e : found) out.push_back(dynamic_cast<T*>(e.component));
  return out;
}

}  // namespace qp
