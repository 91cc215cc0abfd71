// What every editor built from a form table shares: jumps through the
// navigator, the modified mark, list editors that grow with their window.
#include "core/editing/undohistory.h"
#include "gui/shell/mainwindow.h"
#include "support/editorharness.h"
#include "support/screenshot.h"
#include "support/windowtest.h"

#include <QtTest>

#include <QAction>

#include <QCheckBox>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

using namespace gvt;

namespace {

struct ItemWindow : test::EditorHarness {
    ItemWindow() : EditorHarness("mnuEditItem", "frmItem") { open(); }
    QMdiSubWindow* frame() { return t.mainWindow().subWindow(QStringLiteral("frmItem")); }
    QPushButton* button(const QString& name) { return w->findChild<QPushButton*>(name); }
};

} // namespace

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
};

void TstForms::jumpsToEditorsNotBuiltAreDisabled()
{
    ItemWindow e;
    // A jump button is enabled exactly when its kind's editor exists.
    for (int k = 0; k < 5; ++k) {
        QPushButton* negate = e.button(QStringLiteral("cmdEditNegate(%1)").arg(k));
        QVERIFY(negate);
        QCOMPARE(negate->isEnabled(), e.t.mainWindow().navigator().canOpen(FileId::Spell));
    }
    for (const char* name : {"cmdEditHitMsg", "cmdEditReadMsg", "cmdEditMissMsg", "cmdEditDestructMsg"})
        QVERIFY2(e.button(QString::fromLatin1(name))->isEnabled(), name);
    // A navigator that knows no editor opens nothing.
    Navigator none(e.t.mainWindow());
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
    QCOMPARE(e.t.mainWindow().mdiArea()->currentSubWindow(),
             e.t.mainWindow().subWindow(QStringLiteral("frmMessage")));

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
    QCOMPARE(e.w->windowTitle(), QStringLiteral("Item Editor"));
    e.click("cmdSave");
    QVERIFY(!e.frame()->isWindowModified());

    // A change by choice list and by check box marks it too; a move clears it.
    auto* list = e.w->findChild<QListWidget*>(QStringLiteral("lstDatabase"));
    QTest::mouseClick(e.w->findChild<QCheckBox*>(QStringLiteral("chkGettable")), Qt::LeftButton);
    QVERIFY(e.frame()->isWindowModified());
    list->setCurrentRow(2);
    QVERIFY(!e.frame()->isWindowModified());
}

void TstForms::aListEditorGrowsWithItsWindow()
{
    ItemWindow e;
    QMdiSubWindow* frame = e.frame();
    auto* list = e.w->findChild<QListWidget*>(QStringLiteral("lstDatabase"));
    QVERIFY(frame->windowFlags() & Qt::WindowMaximizeButtonHint ||
            !(frame->windowFlags() & Qt::CustomizeWindowHint));
    const QSize before = frame->size();
    const int listBefore = list->height();
    e.t.mainWindow().resize(1600, 1200);
    frame->resize(before + QSize(200, 300));
    QCoreApplication::processEvents();
    QCOMPARE(frame->size(), before + QSize(200, 300));
    QVERIFY2(list->height() >= listBefore + 250, qPrintable(QString::number(list->height())));
    test::saveScreenshot(*frame, QStringLiteral("item-enlarged"));
}

void TstForms::sequentialEditorsMarkTypedChanges()
{
    test::EditorHarness e("mnuEditMessage", "frmMessage");
    e.open();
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
    QTRY_COMPARE(list->item(0)->text(), QStringLiteral("1   Renamed Blade"));

    // Another window changes message 2: the item's name box follows.
    QVERIFY(e.t.mainWindow().navigator().open(FileId::Message, 2));
    QWidget* messages = e.t.mainWindow().window(QStringLiteral("frmMessage"));
    auto* line = messages->findChild<QLineEdit*>(QStringLiteral("txtMessageLine1"));
    line->setText(QStringLiteral("A brand new first line"));
    QTest::mouseClick(messages->findChild<QPushButton*>(QStringLiteral("cmdSave")), Qt::LeftButton);
    QTRY_COMPARE(e.text("txtHitMsgDisplay"), QStringLiteral("A brand new first line"));

    // A change made by the undo history reaches the list too.
    e.t.mainWindow().undoHistory().undo(); // the message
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
    QVERIFY(e.t.mainWindow().navigator().open(FileId::Item, 5));
    QCOMPARE(e.text("txtNumber"), QStringLiteral("5"));

    e.t.mainWindow().findChild<QAction*>(QStringLiteral("mnuUndo"))->trigger();
    QTRY_COMPARE(e.text("txtNumber"), QStringLiteral("1"));
    QCOMPARE(e.text("txtWeight"), weight);
    QVERIFY(e.messages().empty());
}

GVT_WINDOW_TEST(TstForms)
#include "tst_forms.moc"
