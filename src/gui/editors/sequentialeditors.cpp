/*
 * Describes the message, bankbook and action editors as data and registers a factory for each
 * under its window name. Opening a window runs the factory, which builds the form and the record
 * kind afresh, creates a SequentialEditor from them and loads it. Messages are also registered as
 * a navigator target, so other windows can jump to one by number.
 */
#include "gui/registerwindows.h"

#include "core/editing/actionrecord.h"
#include "core/editing/bankbookrecord.h"
#include "core/editing/messagerecord.h"
#include "core/game/lookups.h"
#include "gui/editors/sequential/sequentialeditor.h"
#include "gui/shell/navigator.h"
#include "gui/shell/windowhost.h"

#include <QAbstractButton>
#include <QLineEdit>

#include <cmath>

namespace gvt {

namespace {

using namespace form;
using Step = SequentialButtons::Step;

constexpr int MessageLineLength = 74;
constexpr int ActionTextLength = 74;
// Sizes both the goto box and the read-only command field, so a command gets the same room in
// each.
constexpr int ActionCommandChars = 29;

SequentialForm messageForm()
{
    SequentialForm f{QStringLiteral("frmMessage"), QStringLiteral("Message Editor"), {}, {}};
    f.buttons.gotoDefault = QStringLiteral("1");
    f.fields = {number("Number", "txtNumber", "Number").readOnly().strong()};
    for (int i = 1; i <= 3; ++i)
        f.fields.push_back(text(QStringLiteral("Line %1").arg(i), QStringLiteral("txtMessageLine%1").arg(i),
                                "Line " + std::to_string(i), MessageLineLength)
                               .wide());
    return f;
}

// With gotoBox off the editor creates no goto box, and its gotoText() stays empty. The name and
// shop number are read-only, which leaves Amount as the one value to edit; its 10 matches the ten
// digits of 4294967295, the largest unsigned 32-bit number.
SequentialForm bankForm()
{
    SequentialForm f{QStringLiteral("frmBank"), QStringLiteral("Bankbook Editor"), {}, {}};
    f.buttons.gotoBox = false;
    f.buttons.steps = {Step::Previous, Step::Next, Step::First, Step::Last};
    f.buttons.discard = false;
    // Going to a bankbook by its key and discarding are not offered.
    f.buttons.hidden = {QStringLiteral("cmdGoto"), QStringLiteral("cmdDiscard"),
                        QStringLiteral("txtGotoBBSName"), QStringLiteral("txtGotoShopNumber")};
    f.fields = {
        text("BBS Name", "txtBBSName", "BBS Name", 0).width(30).readOnly(),
        ref("Shop #", "", "txtShopNumber", "Shop Number", FileId::Shop,
            [](Game& g, std::int32_t n) { return GetShopName(g, n); })
            .conv(ShownAs::Unsigned32)
            .width(11)
            .names(QStringLiteral("txtShopName"), 39)
            .readOnly(),
        number("Amount", "txtAmount", "Amount", 10).conv(ShownAs::Unsigned32).width(11),
    };
    return f;
}

SequentialForm actionForm()
{
    SequentialForm f{QStringLiteral("frmAction"), QStringLiteral("Action Editor"), {}, {}};
    f.buttons.gotoCaption = QStringLiteral("Action Command");
    f.buttons.gotoLimit = static_cast<int>(ActionCommandLimit);
    f.buttons.gotoChars = ActionCommandChars;
    // Each text with its caption above it; the first six fill the left
    // column, the rest the right.
    const char* const texts[][2] = {
        {"txtSingleToUser", "Single to User"},
        {"txtSingleToRoom", "Single to Room"},
        {"txtUserToUser", "User to User"},
        {"txtUserToOtherUser", "User to Other User"},
        {"txtUserToRoom", "User to Room"},
        {"txtMonsterToUser", "Monster to User"},
        {"txtMonsterToRoom", "Monster to Room"},
        {"txtInventoryToUser", "Inventory to User"},
        {"txtInventoryToRoom", "Inventory to Room"},
        {"txtFloorItemToUser", "Floor Item to User"},
        {"txtFloorItemToRoom", "Floor Item to Room"},
    };
    // Runs parallel to texts: entry n is the example for caption n, so both arrays must keep the
    // same order and length.
    const char* const examples[] = {
        "You pee on everyone!", "%s peed on everyone!", "You pee on %s!",     "%s peed on you!",
        "%s peed on %s!",       "You pee on the %s!",   "%s peed on the %s!", "You pee on your %s!",
        "%s peed on his %s!",   "You pee on the %s!",   "%s peed on the %s!",
    };
    f.fields = {text("Action Command", "txtActionCommand", "Action", 0).width(ActionCommandChars).readOnly()};
    constexpr int leftRows = 6;
    // Fields are added row by row, left then right: row 0 takes texts 0 and 6, row 4 takes 4 and
    // 10.
    for (int r = 0; r < leftRows; ++r)
        for (int i : {r, r + leftRows}) {
            // There are eleven texts for twelve places, so row 5 has only its left entry; index 11
            // would read past both arrays.
            if (i >= 11)
                continue;
            const auto n = static_cast<std::size_t>(i);
            // The second string of each pair serves as caption and as field name, so rewording it
            // also changes which field the box is tied to.
            FormField t = text(QStringLiteral("%1   (EX: %2)")
                                   .arg(QLatin1String(texts[n][1]), QLatin1String(examples[n])),
                               QString::fromLatin1(texts[n][0]), texts[n][1], ActionTextLength)
                              .above();
            // Right-hand entries continue the row their left neighbour began.
            if (i != r)
                t.next();
            f.fields.push_back(t);
        }
    return f;
}

// The kind function is a template argument and the form function is captured, so each opening
// calls both again and no two windows share a declaration. The editor is created without a parent
// and handed to the caller with its opening read done.
template <SequentialKind (*Kind)()> WindowFactory opened(SequentialForm (*form)())
{
    return [form](Game& game, WindowHost& main) -> QWidget* {
        auto* editor = new SequentialEditor(game, &main.navigator(), Kind(), form());
        editor->load();
        return editor;
    };
}

// Whole numbers below 1e15 print as plain integers, so 12.0 gives "12"; the bound also keeps the
// cast well inside 64 bits. Others get up to 15 significant digits, so 2.5 gives "2.5".
QString decimal(double v)
{
    if (std::trunc(v) == v && std::fabs(v) < 1e15)
        return QString::number(static_cast<qint64>(v));
    return QString::number(v, 'g', 15);
}

// A message is shown through the editor's goto box: the number goes in
// whole (the box's limit is for typing) and its Goto button is pressed.
void showMessage(QWidget& editor, double number)
{
    // Both controls are found by the object names that SequentialEditor::buttonRow gives them;
    // renaming them there would make this jump do nothing.
    auto* box = editor.findChild<QLineEdit*>(QStringLiteral("txtGoto"));
    auto* go = editor.findChild<QAbstractButton*>(QStringLiteral("cmdGoto"));
    if (!box || !go)
        return;
    const QString text = decimal(number);
    // setText() cuts text at the maximum length: with the usual limit of 5, message 123456 would
    // become 12345 and open the wrong record. The limit is only ever raised and stays raised
    // afterwards.
    box->setMaxLength(std::max(box->maxLength(), static_cast<int>(text.size())));
    box->setText(text);
    // A click takes the same path as the user's own, so the session reads the number back from the
    // box.
    go->click();
}

} // namespace

// The name given to addTarget must match the one registered for the message window, or the
// navigator would point at a window that was never registered.
void registerSequentialEditors(WindowRegistry& window)
{
    window.registerWindow(QStringLiteral("frmMessage"), opened<messageEditorKind>(messageForm));
    window.navigator().addTarget(FileId::Message, QStringLiteral("frmMessage"), showMessage);
    window.registerWindow(QStringLiteral("frmBank"), opened<bankbookEditorKind>(bankForm));
    window.registerWindow(QStringLiteral("frmAction"), opened<actionEditorKind>(actionForm));
}

} // namespace gvt
