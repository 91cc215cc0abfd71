/*
 * Drives a list editor window by object names, captions and record numbers. `open` sets `window`,
 * and the lookups by `get` and `frame` search below it, so it must run before them. A control or
 * frame that is not found ends the test program through qFatal.
 */
#include "listeditorharness.h"

#include "gui/shell/mainwindow.h"

#include <QAction>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace gvt::test {

ListEditorHarness::ListEditorHarness(const char* menuName, const char* formName,
                                     const TestGameOptions& options)
    : t(options), m_menuName(QString::fromLatin1(menuName)), m_formName(QString::fromLatin1(formName))
{
}

QWidget* ListEditorHarness::open()
{
    t.mainWindow().findChild<QAction*>(m_menuName)->trigger();
    window = t.mainWindow().window(m_formName);
    return window;
}

QListWidget* ListEditorHarness::list()
{
    return get<QListWidget>(QStringLiteral("lstDatabase"));
}

void typeOver(QLineEdit* box, const QString& text)
{
    box->selectAll();
    // Typing an empty string would send no key and leave the selected text in place, so a Delete
    // key removes it.
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Delete);
    else
        QTest::keyClicks(box, text);
}

void ListEditorHarness::type(const QString& box, const QString& text)
{
    typeOver(get(box), text);
}

void ListEditorHarness::click(const QString& button)
{
    get<QPushButton>(button)->click();
}

void ListEditorHarness::select(std::int32_t number)
{
    // Entries carry their record number as user data, so the choice does not depend on sorting or
    // caption. A number that is not listed leaves the current row as it was.
    for (int i = 0; i < list()->count(); ++i)
        if (list()->item(i)->data(Qt::UserRole).toInt() == number)
            list()->setCurrentRow(i);
}

QGroupBox* ListEditorHarness::frame(const char* title)
{
    for (QGroupBox* box : window->findChildren<QGroupBox*>())
        if (box->title() == QLatin1String(title))
            return box;
    qFatal("no frame %s", title);
}

} // namespace gvt::test
