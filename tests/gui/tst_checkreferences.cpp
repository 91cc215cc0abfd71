// Tools > Check References on the demo game: what it lists, opening a line in
// its editor at the field, fixing the record, and the list as text.
#include "gui/editors/recordeditorwindow.h"
#include "gui/rooms/roomwindows.h"
#include "gui/tools/checkreferenceswindow.h"
#include "support/screenshot.h"
#include "support/testgame.h"
#include "support/windowtest.h"

#include <QtTest>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace gvt;
using gvt::test::TestGame;

namespace {

// The lines expected for the demo game, in the order the check gives them. The tests use positions
// in this list: entry 4 is the one warning, and entries 6 and 7 are the two lines that hold
// "Sysop". A line added or moved here shifts those positions.
const QStringList kDemoLines = {
    "items 3 Read Msg -> message 90001: no such message",
    "items 5 Ability 19 -> ability 999: no such ability",
    "spells 4 Cast MSG B -> message 90002: no such message",
    "rooms 1/4 Perm NPC -> monster 90005: no such monster",
    "rooms 2/3 Exit 0 -> room 2/1: warning: one-way exit: no exit there leads back",
    "monsters 2 Item Number 9 -> item 90003: no such item",
    "users Sysop Item 99 -> item 90006: no such item",
    "bankbooks Sysop/9007 Shop Number -> shop 9007: no such shop",
    "textblocks 7 LinkTo -> textblock 30004: no such textblock",
};

// Ends the last line with a newline too, as the window's text and the saved file do, so that whole
// texts can be compared exactly: one line "a" gives "a\n".
QString joined(const QStringList& lines)
{
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace

class TestCheckReferences : public QObject {
    Q_OBJECT

    CheckReferencesWindow* open(TestGame& t)
    {
        t.mainWindow().findChild<QAction*>(QStringLiteral("mnuCheckReferences"))->trigger();
        // The cast gives null when the window did not open or is of another type; the tests check
        // for that before they use it.
        return dynamic_cast<CheckReferencesWindow*>(
            t.mainWindow().window(QStringLiteral("frmCheckReferences")));
    }
    QTableView* table(QWidget* w) { return w->findChild<QTableView*>(QStringLiteral("grdProblems")); }
    QString summary(QWidget* w) { return w->findChild<QLabel*>(QStringLiteral("lblSummary"))->text(); }
    // The shown row whose line starts with `start`.
    QModelIndex rowOf(CheckReferencesWindow* w, const QString& start)
    {
        // The shown text has one line for each shown row in the shown order, so the line's
        // position is also the model's row. The newline at the end adds an empty last piece, which
        // no start used here matches. No match gives an invalid index, which callers must check.
        const QStringList lines = w->shownText().split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].startsWith(start))
                return table(w)->model()->index(i, 1);
        return {};
    }
    void doubleClick(QTableView* view, const QModelIndex& index)
    {
        // The rectangle is in the viewport's coordinates, so the mouse events go to the viewport
        // and not to the view. The view accepts a double click on the item that was pressed last,
        // so a plain click on the same spot comes first.
        const QPoint at = view->visualRect(index).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    }

  private slots:
    void listsThePlantedFaultsAndFilters()
    {
        TestGame t;
        CheckReferencesWindow* w = open(t);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Check References"));
        // 8 errors and 1 warning are the 9 rows counted below.
        QCOMPARE(summary(w), QStringLiteral("8 errors and 1 warning found in the references."));
        QCOMPARE(w->shownText(), joined(kDemoLines));
        QCOMPARE(table(w)->model()->rowCount(), 9);
        QCOMPARE(table(w)->model()->index(4, 5).data().toString(), QStringLiteral("warning"));
        GVT_VERIFY_SCREENSHOT(*w->parentWidget(), QStringLiteral("checkreferences"));

        // Index 2 of the severity list leaves the warnings, index 1 the errors and index 0 shows
        // both.
        w->findChild<QComboBox*>(QStringLiteral("cmbSeverity"))->setCurrentIndex(2);
        QCOMPARE(w->shownText(), joined({kDemoLines[4]}));
        w->findChild<QComboBox*>(QStringLiteral("cmbSeverity"))->setCurrentIndex(1);
        // Typed in lower case against "Sysop" in the lines, so the filter must ignore case. It
        // works together with the severity chosen above: both matches are errors.
        QTest::keyClicks(w->findChild<QLineEdit*>(QStringLiteral("txtFilter")), QStringLiteral("sysop"));
        QCOMPARE(w->shownText(), joined({kDemoLines[6], kDemoLines[7]}));
        // Both filters are taken off, or the full list could not be compared after sorting.
        w->findChild<QComboBox*>(QStringLiteral("cmbSeverity"))->setCurrentIndex(0);
        w->findChild<QLineEdit*>(QStringLiteral("txtFilter"))->clear();

        // Sorted by the Target column, and back to the check's order.
        table(w)->sortByColumn(3, Qt::AscendingOrder);
        // Ability 999 is the first target in this order, and item 90003 comes directly before item
        // 90006.
        QVERIFY(w->shownText().startsWith(QStringLiteral("items 5 Ability 19 -> ability 999")));
        QVERIFY(w->shownText().contains(QStringLiteral("no such item\nusers Sysop Item 99")));
        // Column 0 stands for the check's own order, which is not alphabetical: spells come before
        // rooms, and rooms before monsters.
        table(w)->sortByColumn(0, Qt::AscendingOrder);
        QCOMPARE(w->shownText(), joined(kDemoLines));

        // The warnings' switch.
        w->findChild<QCheckBox*>(QStringLiteral("chkOneWay"))->setChecked(false);
        QCOMPARE(summary(w), QStringLiteral("8 errors and 0 warnings found in the references."));

        // Copy and Save as text.
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdCopy")), Qt::LeftButton);
        // The one-way switch is still off, so Copy and Save must both leave out entry 4, the
        // warning.
        QStringList errors = kDemoLines;
        errors.removeAt(4);
        QCOMPARE(QApplication::clipboard()->text(), joined(errors));
        const QString file = QString::fromStdString(t.folder()) + QStringLiteral("references.txt");
        // The chooser stands in for the file dialog, which would wait for a person. It holds the
        // path by reference, so it may be called just while this test's variables live.
        w->setSaveFileChooser([&] { return file; });
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdSave")), Qt::LeftButton);
        QFile saved(file);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(saved.readAll()), joined(errors));
        // Copying and saving succeed without a message.
        QCOMPARE(t.prompter().messages().size(), std::size_t{0});
    }

    void doubleClickOpensTheRecordAtItsFieldAndAFixRemovesTheLine()
    {
        TestGame t;
        CheckReferencesWindow* w = open(t);
        QVERIFY(w);
        // The index is found before the click, and its row has to be valid for the view to give a
        // place to click.
        const QModelIndex line = rowOf(w, QStringLiteral("items 3 Read Msg"));
        QVERIFY(line.isValid());
        doubleClick(table(w), line);
        QWidget* items = t.mainWindow().window(QStringLiteral("frmItem"));
        QVERIFY(items);
        // The editor must have put the focus in the box of the faulty field; the box's gvtField
        // property tells which field it edits.
        auto* box = qobject_cast<QLineEdit*>(items->focusWidget());
        QVERIFY(box);
        QCOMPARE(box->property("gvtField").toString(), QStringLiteral("Read Msg"));
        QCOMPARE(box->text(), QStringLiteral("90001"));
        QCOMPARE(items->findChild<QLineEdit*>(QStringLiteral("txtNumber"))->text(), QStringLiteral("3"));

        // With the old text selected, the typed 0 replaces 90001 instead of being added to it. The
        // check takes 0 as no reference, so the line goes away.
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("0"));
        auto* editor = qobject_cast<RecordEditorWindow*>(items);
        QVERIFY(editor && editor->saveShownRecord());
        // Waits for the summary to change, as the list may follow the save a little later. One
        // error of the 8 is gone and the warning stays.
        QTRY_COMPARE(summary(w), QStringLiteral("7 errors and 1 warning found in the references."));
        QVERIFY(!w->shownText().contains(QStringLiteral("items 3 Read Msg")));
    }

    void enterOpensARoomOnItsMapAtTheField()
    {
        TestGame t;
        CheckReferencesWindow* w = open(t);
        QVERIFY(w);
        // A room of the other map than the one the editor opens on.
        const QModelIndex exit = rowOf(w, QStringLiteral("rooms 2/3 Exit 0"));
        QVERIFY(exit.isValid());
        table(w)->setFocus();
        table(w)->setCurrentIndex(exit);
        // The same opening as by double click, but from the keyboard: Return acts on the current
        // row, so focus and current index are set first.
        QTest::keyClick(table(w), Qt::Key_Return);
        QWidget* rooms = t.mainWindow().window(QString::fromLatin1(RoomEditorForm));
        QVERIFY(rooms);
        auto* host = dynamic_cast<RoomEditorHost*>(rooms);
        // The line's key 2/3 is map 2, room 3.
        QCOMPARE(host->shownMap(), 2);
        QCOMPARE(host->shownRoom(), 3);
        auto* box = qobject_cast<QLineEdit*>(rooms->focusWidget());
        QVERIFY(box);
        QCOMPARE(box->property("gvtField").toString(), QStringLiteral("Exit 0"));
        // The box holds the room number alone: the target 2/1 shows as 1.
        QCOMPARE(box->text(), QStringLiteral("1"));

        // Taking the exit away ends the warning.
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("0"));
        QVERIFY(host->saveShownRoom());
        // The 8 errors are untouched; the single warning is the one that ends.
        QTRY_COMPARE(summary(w), QStringLiteral("8 errors and 0 warnings found in the references."));
        QCOMPARE(t.prompter().messages().size(), std::size_t{0});
    }
};

// The moc file is included after this line because a class with Q_OBJECT is defined in a .cpp and
// not in a header.
GVT_WINDOW_TEST(TestCheckReferences)
#include "tst_checkreferences.moc"
