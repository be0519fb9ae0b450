#pragma once
// Marks an on-screen control made for touch play (the joystick, the paw button). The desktop
// front end draws such controls, with everything under them, only while
// Application::touchControlsShown() says the player steers by touch; they take presses either
// way, so touching or clicking one shows it again. Other front ends may ignore it.
#include "engine/core/Component.h"

namespace qp {

class TouchControl : public Component {};

}  // namespace qp
