/*
 * Tests how the Bankbook editor reads, stores and shows the amount, a 32-bit field that is kept
 * signed but displayed unsigned. Each Editor first inserts a known record that sorts before the
 * demo's, then opens the window on it. The tests type an amount, click, and compare the stored
 * 40-byte rows, in key order, with what they expect.
 */
#include "core/base/charset.h"
#include "core/base/codecs.h"
#include "core/editing/bankbookrecord.h"
#include "core/storage/status.h"
#include "support/editorharness.h"
#include "support/testgame.h"
#include "support/unannounced.h"
#include "support/windowtest.h"

#include <QtTest>

#include <QLineEdit>

#include <cstring>

using namespace gvt;
using Kind = ScriptedPrompter::Kind;

namespace {

const std::string kOverflow = "Error 6, Overflow -- One of your values is too large";

// 30 bytes of name, 2 unnamed, 4 for the shop and 4 for the amount.
constexpr std::size_t RowLength = 40;
using Row = std::vector<std::uint8_t>;

// memcpy reads the number whatever its alignment, in the machine's own byte order.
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
std::int32_t amountOf(const Row& row)
{
    return int32At(row, 36);
}

// Every bankbook in key order.
std::vector<Row> bankbooks(Game& game)
{
    // Each row is copied, as the next call reuses the buffer. front() is then the lowest key,
    // which is kFirst in these tests.
    DatFile& f = game.file(FileId::Bank);
    std::vector<Row> rows;
    for (int st = f.call(game.recordManager(), op::GetFirst); st == status::Ok;
         st = f.call(game.recordManager(), op::GetNext))
        rows.emplace_back(f.buffer.begin(), f.buffer.begin() + RowLength);
    return rows;
}

// Bytes not filled stay zero. A name of 30 or more bytes is cut to 30 and then has no NUL.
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
    // The record must be in the file before open(), or the window would start on one of the
    // demo's.
    Editor() : EditorHarness("mnuEditBankbooks", "frmBank")
    {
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
    void amount_data();
    void amount();
    void amountThatDoesNotFitKeepsTheEdit();
};

// The stored bits are read as signed and shown as unsigned, so -5 appears as 4294967296 - 5 =
// 4294967291. Larger amounts stop at 4294967295, a half goes to the even neighbour, and text after
// a leading number is ignored.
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
    // Compares all 40 bytes, so the save must also keep the name, the shop and the unnamed value.
    QCOMPARE(bankbooks(e.game()).front(), expected);
    QVERIFY(e.messages().empty());
}

void TstBankEditor::amountThatDoesNotFitKeepsTheEdit()
{
    Editor e;
    const std::vector<Row> before = bankbooks(e.game());
    // Beyond the range of a double, so unlike 4294967296 it is refused, not capped.
    e.type("txtAmount", QStringLiteral("1e400"));
    e.click("cmdSave");
    e.click("cmdNext");
    // Not to be used: Insert has to stop at the failed save before it asks for a name.
    e.t.prompter().answerInput("Someone");
    e.click("cmdInsert");
    QVERIFY(!e.t.mainWindow().closeWindow(QStringLiteral("frmBank")));
    // One message each for Save, Next, Insert and closing, as all four try to save first.
    QCOMPARE(e.messages(), std::vector<std::string>(4, kOverflow));
    QVERIFY(e.t.prompter().texts(Kind::Input).empty());
    QCOMPARE(e.text("txtBBSName"), QStringLiteral("!first"));
    QCOMPARE(e.text("txtAmount"), QStringLiteral("1e400"));
    QCOMPARE(bankbooks(e.game()), before);

    // Drops the unused "Someone", so no later prompt can pick it up.
    e.t.prompter().clearAnswers();
    e.type("txtAmount", QStringLiteral("75"));
    e.click("cmdNext");
    // Still the four from before: 75 fits, so Next saves it and moves on.
    QCOMPARE(e.messages().size(), std::size_t(4));
    QCOMPARE(e.text("txtBBSName"), shownName(before[1]));
    QCOMPARE(amountOf(bankbooks(e.game()).front()), 75);
}

// Makes the class known to the test program under this file's base name.
GVT_WINDOW_TEST(TstBankEditor)
#include "tst_bankeditor.moc"
