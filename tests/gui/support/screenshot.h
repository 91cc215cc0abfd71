#pragma once

#include <QString>

class QWidget;

namespace gvt::test {

// Saves what the widget shows as <system temp>/gvt-screens/<name>.png, to be
// looked at after a run; returns the path, or an empty text on failure.
QString saveScreenshot(QWidget& widget, const QString& name);

} // namespace gvt::test
