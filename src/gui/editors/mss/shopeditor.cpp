/*
 * Builds the shop window from two tables, the form fields and the order of stored field names,
 * both handed to the inherited form builder as the constructor's first step. The frames are then
 * looked up by the same caption constants the field table uses, so a caption has to change in one
 * place only. The buttons made afterwards only switch what is visible: General or Items Sold, and
 * within the latter one of two pages of ten slots. Loading comes last, when fields, frames and
 * buttons all exist.
 */
#include "gui/editors/mss/shopeditor.h"

#include "core/game/game.h"
#include "core/game/lookups.h"
#include "core/records/shopchoices.h"
#include "core/records/shownrewrite.h"
#include "gui/editors/form/choicelists.h"
#include "gui/editors/mss/frames.h"
#include "gui/editors/mss/numberbox.h"
#include "gui/editors/mss/references.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace gvt {

namespace {

using namespace form;

const char* const kGeneral = "General";
const char* const kSold = "Items Sold";
const char* const kPages[] = {"1 - 10", "11 - 20"};

QString str(const char* s)
{
    return QString::fromLatin1(s);
}

// A numbered record field is named by its base name, one space and a zero-based index: at("Regen
// %", 19) gives "Regen % 19". The form table and the store order both build their names here, so
// the two agree on the format.
std::string at(const char* field, int i)
{
    return std::string(field) + " " + std::to_string(i);
}

FormTable shopForm()
{
    const QString general = str(kGeneral);
    FormTable t = {
        number("Number", "txtNumber", "Number", 4).readOnly(),
        text("Name", "txtName", "Name", 39).conv(ShownAs::TypedText).width(32).next(),
        choice("Type", "cmbType", "Type", choicesOf(shopchoices::types())).in({}, general),
        namesChoice("Class", "cmbClasses", "Class Limit", FileId::Class)
            .shows(classOfLimit, limitWithClass)
            .in({}, general),
        number("Min/Max LVL", "txtShopMinLvl", "Min Lvl").in({}, general),
        number("", "txtShopMaxLvl", "Max Lvl").next().in({}, general),
        number("Markup %", "txtShopMarkup", "MarkUp").in({}, general),
    };
    for (int page = 0; page < 2; ++page) {
        auto on = [&](FormField f) { return f.in({}, str(kSold)).inFrame(str(kPages[page])); };
        t.push_back(on(label("#   Item Name")));
        for (const char* column : {"Norm", "Max", "Time", "Rgn%", "Rgn#"})
            t.push_back(on(label(column).next()));
        auto box = [](const QString& name, const std::string& field) {
            return numberBox(RecordKind::Shop, {}, name, field).next();
        };
        // Slots count from 0 while the page captions count from 1: page 1 covers i = 10 to 19
        // under the caption "11 - 20".
        for (int i = page * 10; i < page * 10 + 10; ++i) {
            t.push_back(on(ref({}, {}, indexed("txtShopItemNumber", i), at("Item", i), FileId::Item,
                               [](Game& g, std::int32_t n) { return GetItemName(g, n); })
                               .names(indexed("txtShopItemName", i), 24)
                               .limit(4)
                               .width(5)));
            t.push_back(on(box(indexed("txtShopNormal", i), at("Normal", i))));
            t.push_back(on(box(indexed("txtShopMax", i), at("Max", i))));
            t.push_back(on(box(indexed("txtShopRgnTime", i), at("Regen Time", i))));
            t.push_back(on(box(indexed("txtRgnPercentage", i), at("Regen %", i)).width(4)));
            t.push_back(on(box(indexed("txtRgnNumber", i), at("Regen Number", i))));
        }
    }
    return t;
}

// Names each editable field of shopForm once: 5 + 20 * 6 + 1 = 126 names. Number is read-only and
// left out. The order is not that of the screen (Max comes before Normal here), so a field added
// to the form table has to be placed here separately.
std::vector<std::string> shopStoreOrder()
{
    std::vector<std::string> order = {"Name", "Type", "Min Lvl", "Max Lvl", "MarkUp"};
    for (int i = 0; i < 20; ++i)
        for (const char* f : {"Item", "Max", "Normal", "Regen Time", "Regen Number", "Regen %"})
            order.push_back(at(f, i));
    order.emplace_back("Class Limit");
    return order;
}

} // namespace

ShopEditor::ShopEditor(Game& game, WindowHost& main, QWidget* parent)
    : ListEditor(game, main, listkind::Shops, parent)
{
    buildForm(shopForm(), shopStoreOrder());
    m_general = frame(kGeneral);
    m_sold = frame(kSold);
    for (int i = 0; i < 2; ++i)
        m_pages[i] = frame(kPages[i]);

    auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(str(name));
        b->setAutoDefault(false);
        return b;
    };
    m_other = button("cmdOther", QStringLiteral("Ite&ms Sold"));
    m_pageButtons[0] = button("cmdA", QStringLiteral("1 - &10"));
    m_pageButtons[1] = button("cmdB", QStringLiteral("11 - &20"));
    connect(m_other, &QPushButton::clicked, this, &ShopEditor::switchFrames);
    connect(m_pageButtons[0], &QPushButton::clicked, this, [this] { showPage(true); });
    connect(m_pageButtons[1], &QPushButton::clicked, this, [this] { showPage(false); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_other);
    buttons->addWidget(m_pageButtons[0]);
    buttons->addWidget(m_pageButtons[1]);
    buttons->addStretch(1);
    if (auto* fields = qobject_cast<QVBoxLayout*>(m_general->parentWidget()->layout())) {
        fields->addLayout(buttons);
        fields->addStretch(1);
    }

    // The window starts on General. The first page stays visible inside the hidden Items Sold
    // frame, so the first switch shows slots 1 - 10 without a call to showPage.
    m_pages[1]->hide();
    keepRoomForFrames({m_general, m_sold});
    m_sold->hide();
    for (QPushButton* b : m_pageButtons)
        b->hide();
    load();
}

void ShopEditor::switchFrames()
{
    // isHidden() tells whether the frame itself was hidden; isVisible() would also be false while
    // the window around it is not on screen.
    const bool toSold = m_sold->isHidden();
    m_sold->setVisible(toSold);
    m_general->setVisible(!toSold);
    for (QPushButton* b : m_pageButtons)
        b->setVisible(toSold);
    m_other->setText(toSold ? QStringLiteral("&General") : QStringLiteral("Ite&ms Sold"));
}

// Sets both pages on each call, so exactly one is left showing even when the button of the current
// page is pressed again. switchFrames does not touch the pages, so the chosen one is still there
// after a visit to General.
void ShopEditor::showPage(bool first)
{
    m_pages[0]->setVisible(first);
    m_pages[1]->setVisible(!first);
}

} // namespace gvt
