#pragma once
#include "engine/core/Component.h"

namespace qp {

template <class H>
H* findHandler(SceneObject* o, SceneObject** at) {
  for (; o; o = o->parent()) {
    if (!o->activeInHierarchy()) continue;
    for (const auto& c : o->components())
      if (c.alive() && c->isActiveAndEnabled())
        if (H* h = dynamic_cast<H*>(c.get())) {
          if (at) *at = o;
          return h;
        }
  }
  return nullptr;
}

}  // namespace qp
