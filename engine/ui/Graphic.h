#pragma once
// What an interface draws: pictures and text labels. A disabled graphic is not drawn and not
// hit; raycastTarget decides whether pointers can hit it at all.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Color.h"

namespace qp {

class Graphic : public Component {
 public:
  Color color{};
  bool raycastTarget = true;
};

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical };
template <>
struct EnumNames<ImageType> {
  static const std::vector<std::string>* names() {
    static const std::vector<std::string> n{"Simple", "Filled"};
    return &n;
  }
};
template <>
struct EnumNames<FillMethod> {
  static const std::vector<std::string>* names() {
    static const std::vector<std::string> n{"Horizontal", "Vertical"};
    return &n;
  }
};

class Image : public Graphic {
 public:
  std::string sprite;  // picture file relative to the content folder ("ui/button.svg"); empty: a plain colour
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  float fillAmount = 1;  // the shown fraction of a filled image, 0..1
  bool preserveAspect = false;
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
template <>
struct EnumNames<TextAnchor> {
  static const std::vector<std::string>* names() {
    static const std::vector<std::string> n{"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                                            "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
    return &n;
  }
};

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }
  std::string text;  // UTF-8
  int fontSize = 40;  // canvas units
  bool bold = false;
  TextAnchor alignment = TextAnchor::MiddleCenter;
};

// Fades and shields a whole branch of an interface.
class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};

}  // namespace qp
