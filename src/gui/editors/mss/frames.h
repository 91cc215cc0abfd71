#pragma once

#include <initializer_list>

class QGroupBox;
class QWidget;

namespace gvt {

// The frame of that caption among an editor's controls, or null: the
// frames one button shows in turn are found this way once built.
QGroupBox* frameNamed(QWidget& owner, const char* title);

// Frames shown in turn in one place: the place keeps the width and height
// of the largest, so the window and its list column stay put as they switch.
void keepRoomForFrames(std::initializer_list<QWidget*> frames);

} // namespace gvt
