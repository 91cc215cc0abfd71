#pragma once

class QGroupBox;
class QWidget;

namespace gvt {

// The frame of that caption among an editor's controls, or null: the
// frames one button shows in turn are found this way once built.
QGroupBox* frameNamed(QWidget& owner, const char* title);

} // namespace gvt
