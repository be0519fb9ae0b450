#pragma once
// Scene-file support for records that several components share (a game's action points share
// theirs when one takes over another's content: what fired for one has fired for both). Such a
// record lives behind a std::shared_ptr; a scene file writes it like any plain record, and each
// field read makes a record of its own.
#include <memory>

#include "engine/scene/FieldTraits.h"

namespace qp {

template <class T>
struct FieldTraits<std::shared_ptr<T>, std::enable_if_t<DescribedRecord<T>>> {
  static std::string typeName() { return "record"; }
  static void read(std::shared_ptr<T>& m, const Json& v, FieldContext& ctx) {
    // A fresh record: a value read from a file never writes into one that is shared.
    auto fresh = std::make_shared<T>();
    FieldTraits<T>::read(*fresh, v, ctx);
    m = std::move(fresh);
  }
  static Json write(const std::shared_ptr<T>& m) { return m ? FieldTraits<T>::write(*m) : Json(nullptr); }
  // A destroyed owner lets go of its share only: the references inside stay valid for the
  // components that still share the record, and go with its last owner.
  static void clear(std::shared_ptr<T>& m) { m.reset(); }
};

}  // namespace qp
