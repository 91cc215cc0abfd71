// What every editor built from a form table shares: jumps through the
// navigator, the modified mark, list editors that grow with their window.
#include "core/editing/undohistory.h"
#include "core/game/game.h"
#include "core/records/workingrecord.h"
#include "core/storage/status.h"
#include "gui/editors/form/bindingtable.h"
#include "gui/editors/form/formbuilder.h"
#include "gui/shell/mainwindow.h"
#include "support/editorharness.h"
#include "support/screenshot.h"
#include "support/testgame.h"
#include "support/windowtest.h"

#include <QtTest>

#include <QAction>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

using namespace gvt;

namespace {

// The editor is opened in the constructor, so a test can look for controls under w from its first
// line. button() gives null for a name no button bears, as findChild does.
struct ItemWindow : test::EditorHarness {
    ItemWindow() : EditorHarness("mnuEditItem", "frmItem") { open(); }
    QMdiSubWindow* frame() { return t.mainWindow().subWindow(QStringLiteral("frmItem")); }
    QPushButton* button(const QString& name) { return w->findChild<QPushButton*>(name); }
};

// A binding made by a line's own rule: it logs what it was asked to do and,
// when it saves, the weight the record holds by then.
class LoggedBinding : public ControlBinding {
  public:
    // The log is held by reference, so it has to exist whenever a save is asked for; the box stays
    // owned by the form.
    LoggedBinding(QLineEdit* box, QString name, QStringList& log)
        : m_box(box), m_name(std::move(name)), m_log(log)
    {
    }
    void show(const WorkingRecord&) override { m_box->setText(m_name); }
    // Compares against the text show() wrote, so typing the name back counts as no change.
    bool changed() const override { return m_box->text() != m_name; }
    void storeShown(WorkingRecord& record, Outcome&) override
    {
        // The weight is read from the record at this moment, not from its box. The logged number
        // therefore tells whether the weight box had already been stored when this binding's turn
        // came.
        m_log << QStringLiteral("%1 saved over weight %2").arg(m_name).arg(record.integer("Weight"));
    }

  private:
    QLineEdit* m_box;
    QString m_name;
    QStringList& m_log;
};

} // namespace

// Qt Test runs the private slots in the order declared. Each builds its own harness or game as a
// local, so an edit saved in one test is gone before the next begins.
class TstForms : public QObject {
    Q_OBJECT
  private slots:
    void jumpsToEditorsNotBuiltAreDisabled();
    void theNavigatorOpensAnEditorOnARecord();
    void typedChangesMarkTheWindowUntilSaved();
    void aListEditorGrowsWithItsWindow();
    void sequentialEditorsMarkTypedChanges();
    void aRenameReachesEveryListAndNameBox();
    void undoShowsTheRecordItRestored();
    void declaredHeadingsButtonsAndRuledLines();
};

void TstForms::jumpsToEditorsNotBuiltAreDisabled()
{
    ItemWindow e;
    // A jump button is enabled exactly when its kind's editor exists.
    for (int k = 0; k < 5; ++k) {
        // The five buttons are a control array, named with an index from 0 to 4. Their state is
        // compared with canOpen() rather than a fixed value, so the check holds whether or not a
        // spell editor is registered.
        QPushButton* negate = e.button(QStringLiteral("cmdEditNegate(%1)").arg(k));
        QVERIFY(negate);
        QCOMPARE(negate->isEnabled(), e.t.mainWindow().navigator().canOpen(FileId::Spell));
    }
    for (const char* name : {"cmdEditHitMsg", "cmdEditReadMsg", "cmdEditMissMsg", "cmdEditDestructMsg"})
        QVERIFY2(e.button(QString::fromLatin1(name))->isEnabled(), name);
    // A navigator that knows no editor opens nothing.
    Navigator none(e.t.mainWindow());
    // The second navigator is given the same main window, yet it can open nothing: the known
    // editors belong to the navigator, not to the window. A refused open() returns false and
    // raises no message.
    QVERIFY(!none.canOpen(FileId::Spell));
    QVERIFY(!none.open(FileId::Spell, 1));
    QVERIFY(e.messages().empty());
}

void TstForms::theNavigatorOpensAnEditorOnARecord()
{
    ItemWindow e;
    Navigator& nav = e.t.mainWindow().navigator();
    QVERIFY(nav.open(FileId::Message, 3));
    QWidget* messages = e.t.mainWindow().window(QStringLiteral("frmMessage"));
    QVERIFY(messages);
    QCOMPARE(messages->findChild<QLineEdit*>(QStringLiteral("txtNumber"))->text(), QStringLiteral("3"));
    // Opening must also bring the sub-window to the front, which the existence of the widget alone
    // would not show.
    QCOMPARE(e.t.mainWindow().mdiArea()->currentSubWindow(),
             e.t.mainWindow().subWindow(QStringLiteral("frmMessage")));

    // The item editor is already open behind the message editor. The harness still reads the first
    // window's controls, so number 4 appears there only if the navigator reuses that window
    // instead of making another.
    QVERIFY(nav.open(FileId::Item, 4));
    QCOMPARE(e.text("txtNumber"), QStringLiteral("4"));
    QCOMPARE(e.t.mainWindow().mdiArea()->currentSubWindow(), e.frame());
    QVERIFY(e.messages().empty());
}

void TstForms::typedChangesMarkTheWindowUntilSaved()
{
    ItemWindow e;
    QVERIFY(e.frame());
    QVERIFY(!e.frame()->isWindowModified());
    e.type("txtWeight", QStringLiteral("12"));
    QVERIFY(e.frame()->isWindowModified());
    // The mark is the modified flag of the MDI frame; the editor's own title keeps its plain text.
    QCOMPARE(e.w->windowTitle(), QStringLiteral("Item Editor"));
    e.click("cmdSave");
    QVERIFY(!e.frame()->isWindowModified());

    // A change by choice list and by check box marks it too; a move clears it.
    auto* list = e.w->findChild<QListWidget*>(QStringLiteral("lstDatabase"));
    QTest::mouseClick(e.w->findChild<QCheckBox*>(QStringLiteral("chkGettable")), Qt::LeftButton);
    QVERIFY(e.frame()->isWindowModified());
    // Selecting another row stores the shown item first, so the item then shown starts without a
    // mark.
    list->setCurrentRow(2);
    QVERIFY(!e.frame()->isWindowModified());
}

void TstForms::aListEditorGrowsWithItsWindow()
{
    ItemWindow e;
    QMdiSubWindow* frame = e.frame();
    auto* list = e.w->findChild<QListWidget*>(QStringLiteral("lstDatabase"));
    // Either the maximize hint is set outright, or the flags are not customized and Qt gives the
    // frame its default title bar buttons.
    QVERIFY(frame->windowFlags() & Qt::WindowMaximizeButtonHint ||
            !(frame->windowFlags() & Qt::CustomizeWindowHint));
    const QSize before = frame->size();
    const int listBefore = list->height();
    // The main window is enlarged first so that the MDI area has room for a frame 200 wider and
    // 300 taller. The events are then processed because the layout passes the new size on to the
    // list through them.
    e.t.mainWindow().resize(1600, 1200);
    frame->resize(before + QSize(200, 300));
    QCoreApplication::processEvents();
    QCOMPARE(frame->size(), before + QSize(200, 300));
    // Of the 300 pixels added in height the list must gain at least 250; the other 50 are slack
    // for the layout. The height is printed if the check fails.
    QVERIFY2(list->height() >= listBefore + 250, qPrintable(QString::number(list->height())));
    GVT_VERIFY_SCREENSHOT(*frame, QStringLiteral("item-enlarged"));
}

void TstForms::sequentialEditorsMarkTypedChanges()
{
    test::EditorHarness e("mnuEditMessage", "frmMessage");
    e.open();
    // This editor steps through its records with buttons instead of a list, so the move that
    // clears the mark is a click on Next.
    QMdiSubWindow* frame = e.t.mainWindow().subWindow(QStringLiteral("frmMessage"));
    e.type("txtMessageLine1", QStringLiteral("changed"));
    QVERIFY(frame->isWindowModified());
    e.click("cmdNext");
    QVERIFY(!frame->isWindowModified());
    QCOMPARE(e.w->windowTitle(), QStringLiteral("Message Editor"));
}

void TstForms::aRenameReachesEveryListAndNameBox()
{
    ItemWindow e;
    auto* list = e.w->findChild<QListWidget*>(QStringLiteral("lstDatabase"));
    // The item's hit message names message 2.
    e.type("txtHitMsg", QStringLiteral("2"));
    e.type("txtName", QStringLiteral("Renamed Blade"));
    e.click("cmdSave");
    // QTRY_COMPARE runs the event loop until the text matches or time runs out, so the list may be
    // refreshed after the click has returned.
    QTRY_COMPARE(list->item(0)->text(), QStringLiteral("1   Renamed Blade"));

    // Another window changes message 2: the item's name box follows.
    QVERIFY(e.t.mainWindow().navigator().open(FileId::Message, 2));
    QWidget* messages = e.t.mainWindow().window(QStringLiteral("frmMessage"));
    auto* line = messages->findChild<QLineEdit*>(QStringLiteral("txtMessageLine1"));
    // The harness types into the item window, so the message window's box is set directly here.
    line->setText(QStringLiteral("A brand new first line"));
    QTest::mouseClick(messages->findChild<QPushButton*>(QStringLiteral("cmdSave")), Qt::LeftButton);
    QTRY_COMPARE(e.text("txtHitMsgDisplay"), QStringLiteral("A brand new first line"));

    // A change made by the undo history reaches the list too.
    e.t.mainWindow().undoHistory().undo(); // the message
    // Undo takes the latest save first. Message 2 was saved after the item, so it needs this
    // second step to bring the old item name back.
    e.t.mainWindow().undoHistory().undo(); // the item
    QTRY_VERIFY(list->item(0)->text() != QStringLiteral("1   Renamed Blade"));
    QVERIFY(e.messages().empty());
}

void TstForms::undoShowsTheRecordItRestored()
{
    ItemWindow e;
    const QString weight = e.text("txtWeight");
    e.type("txtWeight", QStringLiteral("321"));
    e.click("cmdSave");
    // Moving to item 5 first makes the undo concern a record that is no longer shown. The editor
    // has to return to item 1 by itself, not just refresh its boxes.
    QVERIFY(e.t.mainWindow().navigator().open(FileId::Item, 5));
    QCOMPARE(e.text("txtNumber"), QStringLiteral("5"));

    // Triggered through the menu action, so the path from the menu to the history is covered as
    // well.
    e.t.mainWindow().findChild<QAction*>(QStringLiteral("mnuUndo"))->trigger();
    QTRY_COMPARE(e.text("txtNumber"), QStringLiteral("1"));
    QCOMPARE(e.text("txtWeight"), weight);
    QVERIFY(e.messages().empty());
}

void TstForms::declaredHeadingsButtonsAndRuledLines()
{
    test::TestGame t;
    Game& game = t.game();
    WorkingRecord& record = game.record(RecordKind::Item);
    QWidget owner;
    BindingTable bindings(record.layout());
    FormBuilder form(game, owner, bindings, nullptr);
    QStringList log;
    int pressed = 0;
    // Returns a factory that the builder calls with the finished control. Only the pointer to the
    // name is captured, which is enough because the callers pass string literals.
    auto logged = [&log](const char* name) -> FormField::MakeBinding {
        return [&log, name](QWidget& control, const FormBuilder& built) {
            // Made once every control is: the weight box declared after it is there.
            if (!built.boxOf("Weight"))
                log << QStringLiteral("no weight box yet");
            return std::make_unique<LoggedBinding>(qobject_cast<QLineEdit*>(&control),
                                                   QString::fromLatin1(name), log);
        };
    };
    const QString frame = QStringLiteral("Frame");
    using namespace form;
    // The order matters to the test. "Ruled" stands before the weight line and "Second" after it,
    // so if saving simply followed the table, the two would log different weights. "Shown" has a
    // binding too but is read-only.
    const FormTable table = {
        heading({{1, QStringLiteral("Over the boxes")}, {3, QStringLiteral("Beside")}}).in({}, frame),
        line(QStringLiteral("Ruled"), QStringLiteral("txtRuled"), {}).boundBy(logged("ruled")).in({}, frame),
        line(QStringLiteral("Shown"), QStringLiteral("txtShown"), {})
            .readOnly()
            .boundBy(logged("shown"))
            .next()
            .in({}, frame),
        number(QStringLiteral("Weight"), QStringLiteral("txtWeight"), "Weight")
            .hinted(QStringLiteral("0 - 32767"))
            .in({}, frame),
        line(QStringLiteral("Second"), QStringLiteral("txtSecond"), {})
            .boundBy(logged("second"))
            .in({}, frame),
        button(QStringLiteral("&Press"), QStringLiteral("cmdPress"), [&pressed] { ++pressed; }).in({}, frame),
        label(QStringLiteral("A note long enough to wrap")).wrapsWithin(200).in({}, frame),
    };
    form.build(table);

    // The captions stand over the grid columns named, on a row of their own.
    auto* grid = qobject_cast<QGridLayout*>(form.frame(frame)->layout());
    QVERIFY(grid);
    // Positions are keyed by caption text, so the captions must differ. A label outside the grid
    // would keep row 0 and column 0, which is none of the positions expected below.
    QMap<QString, QPair<int, int>> at;
    for (QLabel* l : owner.findChildren<QLabel*>()) {
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(grid->indexOf(l), &row, &column, &rows, &columns);
        at.insert(l->text(), {row, column});
    }
    QCOMPARE(at.value(QStringLiteral("Over the boxes")), qMakePair(0, 1));
    QCOMPARE(at.value(QStringLiteral("Beside")), qMakePair(0, 3));
    QCOMPARE(at.value(QStringLiteral("Ruled")), qMakePair(1, 0));
    for (QLabel* l : owner.findChildren<QLabel*>()) {
        const bool note = l->text() == QLatin1String("A note long enough to wrap");
        QCOMPARE(l->wordWrap(), note);
        if (note)
            QCOMPARE(l->maximumWidth(), 200);
    }

    // The button runs its action; the builder hands out every line's control.
    auto* press = qobject_cast<QPushButton*>(form.control(QStringLiteral("cmdPress")));
    QVERIFY(press);
    QCOMPARE(press->text(), QStringLiteral("&Press"));
    // With autoDefault on, Enter pressed in a dialog's text box could press this button.
    QVERIFY(!press->autoDefault());
    press->click();
    QCOMPARE(pressed, 1);
    auto* weight = qobject_cast<QLineEdit*>(form.control(QStringLiteral("txtWeight")));
    // The same box is reached by its object name and by the record field it is bound to.
    QCOMPARE(weight, form.boxOf("Weight"));
    QCOMPARE(weight->placeholderText(), QStringLiteral("0 - 32767"));
    QCOMPARE(weight->toolTip(), QStringLiteral("0 - 32767"));

    // Ruled lines show through their own bindings and save after the lines
    // the table binds itself, in table order; one shown only never saves.
    QVERIFY(game.file(FileId::Item).call(game.recordManager(), op::GetFirst) == status::Ok);
    // GetFirst leaves the row in the file's buffer; this decodes it into the game's item record,
    // which the reference above already names. Without it the bindings would show whatever the
    // record held before.
    game.rowToRecord(FileId::Item);
    bindings.show(record);
    auto box = [&form](const char* name) {
        return qobject_cast<QLineEdit*>(form.control(QString::fromLatin1(name)));
    };
    QCOMPARE(box("txtRuled")->text(), QStringLiteral("ruled"));
    QCOMPARE(box("txtShown")->text(), QStringLiteral("shown"));
    for (const char* name : {"txtRuled", "txtShown", "txtSecond"})
        box(name)->setText(QStringLiteral("typed"));
    // setText works on a read-only box too, so txtShown differs from its binding's name like the
    // other two. Its absence from the log is thus due to being read-only, not to being unchanged.
    weight->setText(QStringLiteral("321"));
    bindings.store(record, t.prompter());
    // Both lines report 321, though "ruled" comes before the weight in the table: the weight box
    // was stored first. Between themselves they keep table order.
    QCOMPARE(log, (QStringList{QStringLiteral("ruled saved over weight 321"),
                               QStringLiteral("second saved over weight 321")}));
}

GVT_WINDOW_TEST(TstForms)
#include "tst_forms.moc"
