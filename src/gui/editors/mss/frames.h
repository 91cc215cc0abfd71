#pragma once

#include <initializer_list>

class QGroupBox;
class QWidget;

namespace gvt {

// Frames shown in turn in one place: the place keeps the width and height
// of the largest, so the window and its list column stay put as they switch.
void keepRoomForFrames(std::initializer_list<QWidget*> frames);

} // namespace gvt
