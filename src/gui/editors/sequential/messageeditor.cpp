/*
 * Lays out the message window: navigation and editing buttons with a number to go to, then the
 * shown message's number and its three lines. Two boxes hold a number: txtGoto takes the one to
 * look for, while txtNumber shows the current one and is disabled. The constructor connects no
 * signals itself; the controls come from the inherited helpers under fixed object names.
 */
#include "gui/editors/sequential/messageeditor.h"

#include "core/editing/messagerecord.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace gvt {

namespace {
constexpr int LineLength = 74;
constexpr int NumberLength = 5;
} // namespace

MessageEditor::MessageEditor(Game& game, QWidget* parent)
    : SequentialEditor(game, messageEditorKind(), QStringLiteral("frmMessage"),
                       QStringLiteral("Message Editor"), parent)
{
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(button(QStringLiteral("cmdGoto"), QStringLiteral("&Goto")));
    QLineEdit* gotoBox = textBox(QStringLiteral("txtGoto"), NumberLength, 7);
    // Gives Goto a number to work with before anything is typed.
    gotoBox->setText(QStringLiteral("1"));
    buttons->addWidget(gotoBox);
    buttons->addSpacing(12);
    buttons->addWidget(button(QStringLiteral("cmdFirst"), QStringLiteral("Fi&rst")));
    buttons->addWidget(button(QStringLiteral("cmdPrevious"), QStringLiteral("&Previous")));
    buttons->addWidget(button(QStringLiteral("cmdNext"), QStringLiteral("&Next")));
    buttons->addWidget(button(QStringLiteral("cmdLast"), QStringLiteral("&Last")));
    buttons->addStretch(1);
    buttons->addWidget(button(QStringLiteral("cmdInsert"), QStringLiteral("&Insert")));
    buttons->addWidget(button(QStringLiteral("cmdDelete"), QStringLiteral("&Delete")));
    buttons->addWidget(button(QStringLiteral("cmdSave"), QStringLiteral("&Save")));
    buttons->addWidget(button(QStringLiteral("cmdDiscard"), QStringLiteral("Dis&card")));

    auto* fields = new QGridLayout;
    QLineEdit* number = textBox(QStringLiteral("txtNumber"), NumberLength, 7);
    number->setEnabled(false);
    fields->addWidget(label(QStringLiteral("Number"), true), 0, 0);
    fields->addWidget(number, 0, 1, Qt::AlignLeft);
    const char* const lines[] = {"txtMessageLine1", "txtMessageLine2", "txtMessageLine3"};
    for (int i = 0; i < 3; ++i) {
        fields->addWidget(label(QStringLiteral("Line %1").arg(i + 1)), i + 1, 0);
        fields->addWidget(textBox(QString::fromLatin1(lines[i]), LineLength, LineLength), i + 1, 1);
    }
    // Spare width goes to the column of the boxes, and the captions keep their natural width.
    fields->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout;
    layout->addLayout(buttons);
    layout->addSpacing(6);
    layout->addLayout(fields);
    setFixedLayout(layout);
}

} // namespace gvt
