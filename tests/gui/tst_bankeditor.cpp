#include "core/base/charset.h"
#include "core/base/codecs.h"
#include "core/editing/bankbookrecord.h"
#include "core/game/lookups.h"
#include "core/storage/status.h"
#include "support/editorharness.h"
#include "support/screenshot.h"
#include "support/testgame.h"
#include "support/unannounced.h"
#include "support/windowtest.h"

#include <QtTest>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>

#include <cstring>

using namespace gvt;
using gvt::test::TestGame;
using Kind = ScriptedPrompter::Kind;

namespace {

const std::string kEndOfFile =
    "End-Of-File (9)\r\n\r\nYou are already at the beginning/end of the database, or the Database is empty.";
const std::string kNotFound = "Record Not Found (4)\r\n\r\nThe record you are trying to goto doesn't exist.";
const std::string kDuplicate = "Duplicate Record (5)\r\n\r\nThat record already exists.";
const std::string kOverflow = "Error 6, Overflow -- One of your values is too large";

constexpr std::size_t RowLength = 40;
using Row = std::vector<std::uint8_t>;

std::int32_t int32At(const Row& row, std::size_t offset)
{
    std::int32_t v = 0;
    std::memcpy(&v, row.data() + offset, 4);
    return v;
}
std::string nameOf(const Row& row)
{
    return std::string(reinterpret_cast<const char*>(row.data()), 30);
}
std::int32_t shopOf(const Row& row)
{
    return int32At(row, 32);
}
std::int32_t amountOf(const Row& row)
{
    return int32At(row, 36);
}

// Every bankbook in key order.
std::vector<Row> bankbooks(Game& game)
{
    DatFile& f = game.file(FileId::Bank);
    std::vector<Row> rows;
    for (int st = f.call(game.recordManager(), op::GetFirst); st == status::Ok;
         st = f.call(game.recordManager(), op::GetNext))
        rows.emplace_back(f.buffer.begin(), f.buffer.begin() + RowLength);
    return rows;
}

Row bankbook(const std::string& name, std::int16_t unnamed, std::int32_t shop, std::int32_t amount)
{
    Row row(RowLength, 0);
    std::memcpy(row.data(), name.data(), std::min<std::size_t>(name.size(), 30));
    std::memcpy(row.data() + 30, &unnamed, 2);
    std::memcpy(row.data() + 32, &shop, 4);
    std::memcpy(row.data() + 36, &amount, 4);
    return row;
}

void insertRow(Game& game, const Row& row)
{
    DatFile& f = game.file(FileId::Bank);
    std::copy(row.begin(), row.end(), f.buffer.begin());
    QCOMPARE(gvt::test::writeUnannounced(game.recordManager(), f, op::Insert), status::Ok);
}

// A bankbook sorting before every one of the demo's, with a value in the
// unnamed field, so the window opens on it.
const Row kFirst = bankbook("!first", 0x0102, 1, 50);

// The Bankbook editor opened from the menu on a small demo game.
class Editor : public gvt::test::EditorHarness {
  public:
    explicit Editor(bool withFirst = true) : EditorHarness("mnuEditBankbooks", "frmBank")
    {
        if (withFirst)
            insertRow(t.game(), kFirst);
        open();
    }
};

QString shownName(const Row& row)
{
    return QString::fromStdString(bytesToUtf8(cutAtNul(nameOf(row))));
}

} // namespace

class TstBankEditor : public QObject {
    Q_OBJECT

  private slots:
    void showsTheFirstBankbook();
    void controls_data();
    void controls();
    void browsingShowsEveryBankbookAndKeepsIt();
    void amount_data();
    void amount();
    void amountThatDoesNotFitKeepsTheEdit();
    void insert_data();
    void insert();
    void bankbookGoneBehindTheWindow();
};

void TstBankEditor::showsTheFirstBankbook()
{
    Editor e;
    QCOMPARE(e.text("txtBBSName"), QStringLiteral("!first"));
    QCOMPARE(e.text("txtShopNumber"), QStringLiteral("1"));
    QCOMPARE(e.text("txtShopName"), QString::fromStdString(bytesToUtf8(cutAtNul(GetShopName(e.game(), 1).value))));
    QVERIFY(!e.text("txtShopName").isEmpty());
    QCOMPARE(e.text("txtAmount"), QStringLiteral("50"));
    QVERIFY(e.messages().empty());
}

void TstBankEditor::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("limit");
    const char* const buttons[][2] = {
        {"cmdPrevious", "&Previous"}, {"cmdNext", "&Next"},     {"cmdFirst", "Fi&rst"}, {"cmdLast", "&Last"},
        {"cmdInsert", "&Insert"},     {"cmdDelete", "&Delete"}, {"cmdSave", "&Save"},
    };
    for (const auto& b : buttons)
        QTest::newRow(b[0]) << QString::fromLatin1(b[0]) << QString::fromLatin1(b[1]) << true << true << -1;
    for (const char* hidden : {"cmdGoto", "cmdDiscard"})
        QTest::newRow(hidden) << QString::fromLatin1(hidden) << QString() << false << true << -1;
    for (const char* hidden : {"txtGotoBBSName", "txtGotoShopNumber"})
        QTest::newRow(hidden) << QString::fromLatin1(hidden) << QString() << false << true << 32767;
    QTest::newRow("txtBBSName") << "txtBBSName"
                                << "BBS Name" << true << false << 32767;
    QTest::newRow("txtShopNumber") << "txtShopNumber"
                                   << "Shop #" << true << false << 32767;
    QTest::newRow("txtShopName") << "txtShopName" << QString() << true << false << 32767;
    QTest::newRow("txtAmount") << "txtAmount"
                               << "Amount" << true << true << 10;
}

void TstBankEditor::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(bool, shown);
    QFETCH(bool, enabled);
    QFETCH(int, limit);
    Editor e;
    QWidget* control = e.w->findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->isVisible(), shown);
    QCOMPARE(control->isEnabled(), enabled);
    if (limit < 0) {
        QCOMPARE(qobject_cast<QPushButton*>(control)->text(), caption);
        return;
    }
    QCOMPARE(qobject_cast<QLineEdit*>(control)->maxLength(), limit);
    if (caption.isEmpty())
        return;
    bool found = false;
    for (QLabel* l : e.w->findChildren<QLabel*>())
        found = found || (l->text() == caption && l->isVisible());
    QVERIFY2(found, qPrintable(caption));
}

void TstBankEditor::browsingShowsEveryBankbookAndKeepsIt()
{
    Editor e;
    const std::vector<Row> before = bankbooks(e.game());
    QVERIFY(before.size() >= 5);
    bool sawMissingShop = false;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (i > 0)
            e.click("cmdNext");
        const Row& row = before[i];
        QCOMPARE(e.text("txtBBSName"), shownName(row));
        QCOMPARE(e.text("txtShopNumber"), QString::number(static_cast<long long>(u32Read(shopOf(row)))));
        QCOMPARE(e.text("txtAmount"), QString::number(static_cast<long long>(u32Read(amountOf(row)))));
        if (e.text("txtShopName") == QLatin1String("SHOP NOT IN DATABASE!")) {
            sawMissingShop = true;
            // The sysop's old book holds more than a signed 32-bit amount.
            QCOMPARE(e.text("txtAmount"), QStringLiteral("4000000000"));
        }
    }
    QVERIFY(sawMissingShop);
    e.click("cmdNext");
    QCOMPARE(e.messages(), std::vector<std::string>{"cmdNext_Click, BGETNEXT, Bank, Error: " + kEndOfFile});
    QCOMPARE(e.text("txtBBSName"), shownName(before.back()));
    // Every bankbook was saved on the way and is as it was.
    QCOMPARE(bankbooks(e.game()), before);
}

void TstBankEditor::amount_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("largest") << "4294967295" << -1 << "4294967295";
    QTest::newRow("beyond the largest") << "4294967296" << -1 << "4294967295";
    QTest::newRow("half to even") << "122.5" << 122 << "122";
    QTest::newRow("leading number") << "12abc" << 12 << "12";
    QTest::newRow("empty") << "" << 0 << "0";
    QTest::newRow("negative") << "-5" << -5 << "4294967291";
}

void TstBankEditor::amount()
{
    QFETCH(QString, typed);
    QFETCH(int, stored);
    QFETCH(QString, shown);
    Editor e;
    e.type("txtAmount", typed);
    e.click("cmdSave");
    QCOMPARE(e.text("txtAmount"), shown);
    Row expected = kFirst;
    std::memcpy(expected.data() + 36, &stored, 4);
    QCOMPARE(bankbooks(e.game()).front(), expected);
    QVERIFY(e.messages().empty());
}

void TstBankEditor::amountThatDoesNotFitKeepsTheEdit()
{
    Editor e;
    const std::vector<Row> before = bankbooks(e.game());
    e.type("txtAmount", QStringLiteral("1e400"));
    e.click("cmdSave");
    e.click("cmdNext");
    e.t.prompter().answerInput("Someone");
    e.click("cmdInsert");
    QVERIFY(!e.t.mainWindow().closeWindow(QStringLiteral("frmBank")));
    QCOMPARE(e.messages(), std::vector<std::string>(4, kOverflow));
    QVERIFY(e.t.prompter().texts(Kind::Input).empty());
    QCOMPARE(e.text("txtBBSName"), QStringLiteral("!first"));
    QCOMPARE(e.text("txtAmount"), QStringLiteral("1e400"));
    QCOMPARE(bankbooks(e.game()), before);

    e.t.prompter().clearAnswers();
    e.type("txtAmount", QStringLiteral("75"));
    e.click("cmdNext");
    QCOMPARE(e.messages().size(), std::size_t(4));
    QCOMPARE(e.text("txtBBSName"), shownName(before[1]));
    QCOMPARE(amountOf(bankbooks(e.game()).front()), 75);
}

void TstBankEditor::insert_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shop");
    QTest::addColumn<QByteArray>("storedName"); // empty: nothing inserted
    QTest::addColumn<int>("storedShop");
    QTest::addColumn<QString>("message");
    QTest::newRow("default shop") << "Bob"
                                  << "8" << QByteArray("Bob") << 8 << QString();
    QTest::newRow("name cut to 30") << QString(34, QLatin1Char('N')) << "9" << QByteArray(30, 'N') << 9
                                    << QString();
    QTest::newRow("name through the code page")
        << QStringLiteral("R\u00e9my") << "7" << QByteArray("R\x82my") << 7 << QString();
    QTest::newRow("shop as its 32-bit pattern") << "Bob"
                                                << "4294967295" << QByteArray("Bob") << -1 << QString();
    QTest::newRow("shop above 32767") << "Mallory"
                                      << "40000" << QByteArray() << 0 << QString::fromStdString(kOverflow);
    QTest::newRow("same key as the shown one")
        << "!first"
        << "1" << QByteArray() << 0 << QString::fromStdString("cmdInsert, BINSERT, Error: " + kDuplicate);
    QTest::newRow("shop cancelled") << "Bob" << QString() << QByteArray() << 0 << QString();
    QTest::newRow("name cancelled") << QString() << QString() << QByteArray() << 0 << QString();
}

void TstBankEditor::insert()
{
    QFETCH(QString, name);
    QFETCH(QString, shop);
    QFETCH(QByteArray, storedName);
    QFETCH(int, storedShop);
    QFETCH(QString, message);
    Editor e;
    const std::vector<Row> before = bankbooks(e.game());
    e.type("txtAmount", QStringLiteral("777"));
    e.t.prompter().answerInput(name.toStdString());
    e.t.prompter().answerInput(shop.toStdString());
    e.click("cmdInsert");

    const auto& shown = e.t.prompter().shown;
    QVERIFY(!shown.empty());
    QCOMPARE(shown[0].kind, Kind::Input);
    QCOMPARE(shown[0].text, std::string("Enter *BBS Name*\r\n\r\nNOTE: Enter it EXACTLY, Case Sensitive!"));
    QCOMPARE(shown[0].title, std::string("Bank Insert"));
    QCOMPARE(shown[0].defaultValue, std::string());
    if (!name.isEmpty()) {
        QCOMPARE(shown[1].kind, Kind::Input);
        QCOMPARE(shown[1].text, std::string("Enter Shop (bank) Number"));
        QCOMPARE(shown[1].title, std::string("Bank Insert"));
        QCOMPARE(shown[1].defaultValue, std::string("8"));
    } else {
        QCOMPARE(e.t.prompter().texts(Kind::Input).size(), std::size_t(1));
    }
    std::vector<std::string> expected;
    if (!message.isEmpty())
        expected.push_back(message.toStdString());
    QCOMPARE(e.messages(), expected);

    // The shown bankbook was saved first, whatever became of the insert.
    Row first = kFirst;
    const std::int32_t typed = 777;
    std::memcpy(first.data() + 36, &typed, 4);
    std::vector<Row> after = bankbooks(e.game());
    QCOMPARE(after.front(), first);

    if (storedName.isEmpty()) {
        QCOMPARE(after.size(), before.size());
        QCOMPARE(e.text("txtBBSName"), QStringLiteral("!first"));
        // Moving on saves the shown bankbook again: nothing typed into the
        // questions reaches it.
        e.click("cmdNext");
        after = bankbooks(e.game());
        QCOMPARE(after.front(), first);
        QCOMPARE(after.size(), before.size());
        QCOMPARE(e.messages(), expected);
        return;
    }
    QCOMPARE(after.size(), before.size() + 1);
    const Row made = bankbook(storedName.toStdString(), 0x0102, storedShop, 1);
    QVERIFY(std::find(after.begin(), after.end(), made) != after.end());
    QCOMPARE(e.text("txtBBSName"), shownName(made));
    QCOMPARE(e.text("txtAmount"), QStringLiteral("1"));
    QCOMPARE(e.text("txtShopNumber"), QString::number(static_cast<long long>(u32Read(storedShop))));
}

void TstBankEditor::bankbookGoneBehindTheWindow()
{
    Editor e;
    const std::vector<Row> before = bankbooks(e.game());
    e.type("txtAmount", QStringLiteral("999"));
    DatFile& f = e.game().file(FileId::Bank);
    QCOMPARE(f.call(e.game().recordManager(), op::GetFirst), status::Ok);
    QCOMPARE(gvt::test::writeUnannounced(e.game().recordManager(), f, op::Delete), status::Ok);

    // The first attempt stops and keeps what was typed; with no Discard in
    // this window the book that is gone is then no longer saved.
    e.click("cmdNext");
    QCOMPARE(e.messages(), std::vector<std::string>{"Save Error, BGETEQUAL, Bank, Error: " + kNotFound});
    QCOMPARE(e.text("txtBBSName"), QStringLiteral("!first"));
    QCOMPARE(e.text("txtAmount"), QStringLiteral("999"));
    e.click("cmdFirst");
    QCOMPARE(e.text("txtBBSName"), shownName(before[1]));
    QCOMPARE(e.messages().size(), std::size_t(1));
    const std::vector<Row> rest(before.begin() + 1, before.end());
    QCOMPARE(bankbooks(e.game()), rest);
}

GVT_WINDOW_TEST(TstBankEditor)
#include "tst_bankeditor.moc"
