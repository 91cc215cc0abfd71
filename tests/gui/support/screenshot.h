#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace gvt::test {

// Saves what the widget shows as <system temp>/gvt-screens/<name>.png, to be
// looked at after a run; returns the path, or an empty text on failure.
QString saveScreenshot(QWidget& widget, const QString& name);

// What is wrong with how the window shows right now, one line a fault: a
// control outside it, a control's text wider or taller than the control, a
// box lower than its text or showing its text cut, two visible controls
// overlapping. Empty when nothing is.
QStringList layoutFaults(QWidget* window);

// The screenshot saved, and what layoutFaults finds in the widget (a line
// too when the picture could not be saved).
QStringList screenshotFaults(QWidget& widget, const QString& name);

} // namespace gvt::test

// Saves a screenshot and fails the test when the window shows anything cut,
// covered or outside it.
#define GVT_VERIFY_SCREENSHOT(widget, name)                                                                  \
    do {                                                                                                     \
        const QStringList gvtShotFaults_ = gvt::test::screenshotFaults((widget), (name));                    \
        QVERIFY2(gvtShotFaults_.isEmpty(), qPrintable(gvtShotFaults_.join(QLatin1Char('\n'))));              \
    } while (false)
