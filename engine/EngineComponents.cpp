/*
 * Gives the registry a string name for each engine component type listed here, and for the fields,
 * events and methods to be reached by name, each paired with a C++ member pointer. A
 * component<T>() call opens an entry and the chained calls add to it; a second template argument
 * names the type's base, which has an entry of its own. Nothing is kept here: everything goes into
 * the registry passed in. The entries for the bases Graphic, Selectable and Collider come before
 * those of the types built on them.
 */
#include "engine/EngineComponents.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/VideoPlayer.h"
#include "engine/scene/EventList.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TouchControl.h"

namespace qp {

// The string and the member pointer are independent: "isTrigger" stands for Collider::isTrigger_,
// for instance. Renaming a C++ member therefore needs only the pointer changed here, while
// changing a string changes the name the registry is given.
void registerEngineComponents(Registry& r) {
  r.component<Canvas>("Canvas")
      .field("referenceResolution", &Canvas::referenceResolution)
      .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .field("sortOrder", &Canvas::sortOrder);
  r.component<RectTransform>("RectTransform")
      .field("anchorMin", &RectTransform::anchorMin)
      .field("anchorMax", &RectTransform::anchorMax)
      .field("pivot", &RectTransform::pivot)
      .field("anchoredPosition", &RectTransform::anchoredPosition)
      .field("sizeDelta", &RectTransform::sizeDelta);
  r.component<Graphic>("Graphic").field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget);
  // Image names Graphic as its base, so color and raycastTarget are not listed again. names()
  // belongs to the field directly before it, here sprite; keep the two together when adding
  // fields.
  r.component<Image, Graphic>("Image")
      .field("sprite", &Image::sprite).names(ContentFile::Picture)
      .field("type", &Image::type)
      .field("fillMethod", &Image::fillMethod)
      .field("fillAmount", &Image::fillAmount)
      .field("preserveAspect", &Image::preserveAspect);
  r.component<Text, Graphic>("Text")
      .field("text", &Text::text)
      .field("fontSize", &Text::fontSize)
      .field("bold", &Text::bold)
      .field("alignment", &Text::alignment);
  r.component<TouchControl>("TouchControl");
  r.component<CanvasGroup>("CanvasGroup")
      .field("alpha", &CanvasGroup::alpha)
      .field("interactable", &CanvasGroup::interactable)
      .field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
  r.component<Selectable>("Selectable").field("interactable", &Selectable::interactable);
  // onClick passes no value, so event() has no type argument; the toggle and slider events below
  // spell out theirs, bool and float.
  r.component<Button, Selectable>("Button").event("onClick", &Button::onClick).method("click", &Button::click);
  // The state can be reached in two ways: the isOn field points at the member itself, while
  // setIsOn runs the toggle's own code. Slider has the same split between value and setValue.
  r.component<Toggle, Selectable>("Toggle")
      .field("isOn", &Toggle::isOn)
      .field("graphic", &Toggle::graphic)
      .event<bool>("onValueChanged", &Toggle::onValueChanged)
      .method("setIsOn", &Toggle::setIsOn);
  r.component<Slider, Selectable>("Slider")
      .field("minValue", &Slider::minValue)
      .field("maxValue", &Slider::maxValue)
      .field("wholeNumbers", &Slider::wholeNumbers)
      .field("value", &Slider::value)
      .field("fillRect", &Slider::fillRect)
      .field("handleRect", &Slider::handleRect)
      .event<float>("onValueChanged", &Slider::onValueChanged)
      .method("setValue", &Slider::setValue);
  r.component<AspectRatioFitter>("AspectRatioFitter").field("aspectRatio", &AspectRatioFitter::aspectRatio);
  r.component<GridLayout>("GridLayout")
      .field("cellSize", &GridLayout::cellSize)
      .field("spacing", &GridLayout::spacing)
      .field("columnChoices", &GridLayout::columnChoices);
  r.component<Joystick>("Joystick")
      .field("handleRange", &Joystick::handleRange)
      .field("deadZone", &Joystick::deadZone)
      .field("horizontalAxis", &Joystick::horizontalAxis)
      .field("verticalAxis", &Joystick::verticalAxis);
  r.component<AudioSource>("AudioSource")
      .field("clip", &AudioSource::clip).names(ContentFile::Sound)
      .field("volume", &AudioSource::volume)
      .field("pitch", &AudioSource::pitch)
      .field("loop", &AudioSource::loop)
      .field("playOnAwake", &AudioSource::playOnAwake)
      .method("Play", &AudioSource::Play)
      .method("Stop", &AudioSource::Stop);
  r.component<Camera>("Camera")
      .field("orthographicSize", &Camera::orthographicSize)
      .field("backgroundColor", &Camera::backgroundColor);

  // Collision
  r.component<Collider>("Collider").field("isTrigger", &Collider::isTrigger_).field("layer", &Collider::layer_);
  // These pointers go to the stored members, not through setters such as setSize(), so writing by
  // pointer runs no setter code. isTrigger and layer are on the Collider entry above.
  r.component<BoxCollider, Collider>("BoxCollider")
      .field("center", &BoxCollider::center_)
      .field("size", &BoxCollider::size_);
  // No base is named, so unlike BoxCollider this entry has no tie to Collider's isTrigger and
  // layer. Its placement field is called offset, not center.
  r.component<BoxCollider2D>("BoxCollider2D").field("offset", &BoxCollider2D::offset).field("size", &BoxCollider2D::size);
  r.component<Rigidbody>("Rigidbody").field("isKinematic", &Rigidbody::isKinematic);

  // Animation and world pictures
  r.component<Animator>("Animator")
      .field("controller", &Animator::controller).names(ContentFile::AnimatorController)
      .field("speed", &Animator::speed)
      .field("keepStateOnDisable", &Animator::keepStateOnDisable)
      .method("SetTrigger", &Animator::SetTrigger)
      .method("ResetTrigger", &Animator::ResetTrigger);
  r.component<SpriteRenderer>("SpriteRenderer")
      .field("sprite", &SpriteRenderer::sprite).names(ContentFile::Picture)
      .field("color", &SpriteRenderer::color)
      .field("flipX", &SpriteRenderer::flipX)
      .field("sortingOrder", &SpriteRenderer::sortingOrder)
      .field("size", &SpriteRenderer::size);
  r.component<ParticleSystem>("ParticleSystem")
      .field("sprite", &ParticleSystem::sprite).names(ContentFile::Picture)
      .field("color", &ParticleSystem::color)
      .field("rate", &ParticleSystem::rate)
      .field("lifetime", &ParticleSystem::lifetime)
      .field("speed", &ParticleSystem::speed)
      .field("size", &ParticleSystem::size)
      .field("direction", &ParticleSystem::direction)
      .field("spread", &ParticleSystem::spread)
      .field("maxParticles", &ParticleSystem::maxParticles)
      .field("sortingOrder", &ParticleSystem::sortingOrder)
      .field("playOnAwake", &ParticleSystem::playOnAwake)
      .method("Play", &ParticleSystem::Play)
      .method("Stop", &ParticleSystem::Stop)
      .method("Clear", &ParticleSystem::Clear);
  // The video player is registered by a function of its own, which gets the same registry, so its
  // fields are not in the list above.
  registerVideoPlayer(r);
}

}  // namespace qp
