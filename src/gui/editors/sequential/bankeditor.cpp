/*
 * Lays out the bankbook window: a row of buttons above a small grid with the BBS name, the shop
 * and the amount. The name, shop number and shop name boxes are disabled, which leaves the amount
 * as the one visible box that takes typing. Controls come from the inherited helpers under fixed
 * object names, apart from four hidden ones made directly.
 */
#include "gui/editors/sequential/bankeditor.h"

#include "core/editing/bankbookrecord.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace gvt {

namespace {
constexpr int NameLength = 30;
constexpr int ShopNameLength = 39;
constexpr int AmountLength = 10;
} // namespace

BankEditor::BankEditor(Game& game, QWidget* parent)
    : SequentialEditor(game, bankbookEditorKind(), QStringLiteral("frmBank"),
                       QStringLiteral("Bankbook Editor"), parent)
{
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(button(QStringLiteral("cmdPrevious"), QStringLiteral("&Previous")));
    buttons->addWidget(button(QStringLiteral("cmdNext"), QStringLiteral("&Next")));
    buttons->addWidget(button(QStringLiteral("cmdFirst"), QStringLiteral("Fi&rst")));
    buttons->addWidget(button(QStringLiteral("cmdLast"), QStringLiteral("&Last")));
    buttons->addStretch(1);
    buttons->addWidget(button(QStringLiteral("cmdInsert"), QStringLiteral("&Insert")));
    buttons->addWidget(button(QStringLiteral("cmdDelete"), QStringLiteral("&Delete")));
    buttons->addWidget(button(QStringLiteral("cmdSave"), QStringLiteral("&Save")));

    // Going to a bankbook by its key and discarding are not offered: these
    // controls are never shown and do nothing.
    for (const char* name : {"cmdGoto", "cmdDiscard"}) {
        // Owned by the window through its parent and put in no layout. Hiding it explicitly
        // matters, because a child widget would otherwise appear with the window at its top left
        // corner.
        auto* unused = new QPushButton(this);
        unused->setObjectName(QString::fromLatin1(name));
        unused->hide();
    }
    for (const char* name : {"txtGotoBBSName", "txtGotoShopNumber"}) {
        auto* unused = new QLineEdit(this);
        unused->setObjectName(QString::fromLatin1(name));
        unused->hide();
    }

    auto* fields = new QGridLayout;
    QLineEdit* name = textBox(QStringLiteral("txtBBSName"), 0, NameLength);
    name->setEnabled(false);
    fields->addWidget(label(QStringLiteral("BBS Name")), 0, 0);
    // Spans columns 1 and 2, so the long name does not widen the column of the shop number and
    // amount.
    fields->addWidget(name, 0, 1, 1, 2, Qt::AlignLeft);
    QLineEdit* shopNumber = textBox(QStringLiteral("txtShopNumber"), 0, AmountLength + 1);
    shopNumber->setEnabled(false);
    QLineEdit* shopName = textBox(QStringLiteral("txtShopName"), 0, ShopNameLength);
    shopName->setEnabled(false);
    fields->addWidget(label(QStringLiteral("Shop #")), 1, 0);
    fields->addWidget(shopNumber, 1, 1);
    fields->addWidget(shopName, 1, 2);
    fields->addWidget(label(QStringLiteral("Amount")), 2, 0);
    fields->addWidget(textBox(QStringLiteral("txtAmount"), AmountLength, AmountLength + 1), 2, 1);
    // Column 3 holds nothing; it takes up the spare width, so the fields stay together on the
    // left.
    fields->setColumnStretch(3, 1);

    auto* layout = new QVBoxLayout;
    layout->addLayout(buttons);
    layout->addSpacing(6);
    layout->addLayout(fields);
    setFixedLayout(layout);
}

} // namespace gvt
