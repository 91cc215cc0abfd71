/*
 * Lays out the action window: a row of navigation and editing buttons, the command of the shown
 * action, and a two-column grid of message texts. The constructor only creates controls through
 * the inherited helpers, each under a fixed object name, and connects no signals itself. The grid
 * is driven by a table, so adding a text means adding a row there and checking the column split.
 */
#include "gui/editors/sequential/actioneditor.h"

#include "core/editing/actionrecord.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace gvt {

namespace {

constexpr int TextLength = 74;
constexpr int CommandLength = 29;

// Each text box with the caption above it; the first six fill the left
// column, the rest the right.
const char* const kTexts[][2] = {
    {"txtSingleToUser", "Single to User   (EX: You pee on everyone!)"},
    {"txtSingleToRoom", "Single to Room   (EX: %s peed on everyone!)"},
    {"txtUserToUser", "User to User   (EX: You pee on %s!)"},
    {"txtUserToOtherUser", "User to Other User   (EX: %s peed on you!)"},
    {"txtUserToRoom", "User to Room   (EX: %s peed on %s!)"},
    {"txtMonsterToUser", "Monster to User   (EX: You pee on the %s!)"},
    {"txtMonsterToRoom", "Monster to Room   (EX: %s peed on the %s!)"},
    {"txtInventoryToUser", "Inventory to User   (EX: You pee on your %s!)"},
    {"txtInventoryToRoom", "Inventory to Room   (EX: %s peed on his %s!)"},
    {"txtFloorItemToUser", "Floor Item to User   (EX: You pee on the %s!)"},
    {"txtFloorItemToRoom", "Floor Item to Room   (EX: %s peed on the %s!)"},
};
// With eleven texts this leaves six on the left and five on the right.
constexpr int LeftColumnRows = 6;

} // namespace

ActionEditor::ActionEditor(Game& game, QWidget* parent)
    : SequentialEditor(game, actionEditorKind(), QStringLiteral("frmAction"), QStringLiteral("Action Editor"),
                       parent)
{
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(button(QStringLiteral("cmdGoto"), QStringLiteral("&Goto")));
    buttons->addWidget(label(QStringLiteral("Action Command")));
    buttons->addWidget(textBox(QStringLiteral("txtGoto"), ActionCommandLimit, CommandLength));
    buttons->addSpacing(12);
    buttons->addWidget(button(QStringLiteral("cmdFirst"), QStringLiteral("Fi&rst")));
    buttons->addWidget(button(QStringLiteral("cmdPrevious"), QStringLiteral("&Previous")));
    buttons->addWidget(button(QStringLiteral("cmdNext"), QStringLiteral("&Next")));
    buttons->addWidget(button(QStringLiteral("cmdLast"), QStringLiteral("&Last")));
    buttons->addStretch(1);
    buttons->addWidget(button(QStringLiteral("cmdInsert"), QStringLiteral("&Insert")));
    buttons->addWidget(button(QStringLiteral("cmdDelete"), QStringLiteral("&Delete")));
    buttons->addWidget(button(QStringLiteral("cmdSave"), QStringLiteral("&Save")));
    // Delete already uses Alt+D, so the shortcut here is C; the nine buttons of this row all have
    // different letters.
    buttons->addWidget(button(QStringLiteral("cmdDiscard"), QStringLiteral("Dis&card")));

    auto* command = new QHBoxLayout;
    // The command is shown but cannot be typed over, as the box is disabled below; another action
    // is reached through the separate txtGoto box.
    QLineEdit* shownCommand = textBox(QStringLiteral("txtActionCommand"), 0, CommandLength);
    shownCommand->setEnabled(false);
    command->addWidget(label(QStringLiteral("Action Command")));
    command->addWidget(shownCommand);
    command->addStretch(1);

    auto* texts = new QGridLayout;
    texts->setHorizontalSpacing(18);
    int i = 0;
    for (const auto& t : kTexts) {
        const int column = i < LeftColumnRows ? 0 : 1;
        // Each text takes two grid rows, the caption and the box under it. For i = 7 the column is
        // 1 and the row is (7 - 6) * 2 = 2, so the caption is in row 2 and the box in row 3.
        const int row = (i < LeftColumnRows ? i : i - LeftColumnRows) * 2;
        texts->addWidget(label(QString::fromLatin1(t[1])), row, column);
        texts->addWidget(textBox(QString::fromLatin1(t[0]), TextLength, TextLength), row + 1, column);
        ++i;
    }

    auto* layout = new QVBoxLayout;
    layout->addLayout(buttons);
    layout->addLayout(command);
    layout->addSpacing(6);
    layout->addLayout(texts);
    setFixedLayout(layout);
}

} // namespace gvt
