/*
 * Drives one editor window through the same widgets a person would use. The constructor only keeps
 * the two names; `open` triggers the menu action and then stores the window it finds in `w`. The
 * other steps look their controls up inside `w`, so `open` has to come first.
 */
#include "editorharness.h"

#include "gui/shell/mainwindow.h"

#include <QAction>
#include <QPushButton>
#include <QTest>

namespace gvt::test {

EditorHarness::EditorHarness(const char* menuName, const char* formName)
    : m_menuName(QString::fromLatin1(menuName)), m_formName(QString::fromLatin1(formName))
{
}

void EditorHarness::open()
{
    t.mainWindow().findChild<QAction*>(m_menuName)->trigger();
    w = t.mainWindow().window(m_formName);
}

QLineEdit* EditorHarness::box(const char* name) const
{
    return w->findChild<QLineEdit*>(QString::fromLatin1(name));
}

QString EditorHarness::text(const char* name) const
{
    return box(name)->text();
}

void EditorHarness::click(const char* name)
{
    QPushButton* b = w->findChild<QPushButton*>(QString::fromLatin1(name));
    QVERIFY2(b, name);
    QTest::mouseClick(b, Qt::LeftButton);
}

void EditorHarness::type(const char* name, const QString& text)
{
    box(name)->clear();
    for (const QChar c : text) {
        // A character such as 'é' (233) is sent as event text with an unknown key.
        if (c.unicode() < 128)
            QTest::keyClick(box(name), c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, box(name), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

} // namespace gvt::test
