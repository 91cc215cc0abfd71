#include "gui/people/usereditor.h"

#include "core/base/codecs.h"
#include "core/base/prompter.h"
#include "core/editing/listsearch.h"
#include "core/game/game.h"
#include "core/game/lookups.h"
#include "core/records/workingrecord.h"
#include "gui/editors/form/formbuilder.h"
#include "gui/editors/form/storedtext.h"
#include "gui/editors/form/typinglimit.h"
#include "gui/people/userform.h"
#include "gui/shell/mainwindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace gvt {

namespace {

constexpr int kListChars = 26;
constexpr int kListMinHeight = 200;

QString entryText(const UserEntry& e)
{
    return shownText(e.firstName) + QStringLiteral(" - ") + shownText(e.bbsName);
}

// A name as a list shows it: up to its first NUL, without trailing spaces.
QString lookedUp(const std::string& name)
{
    QString s = shownText(cutAtNul(name));
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

QPushButton* makeButton(QWidget* owner, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, owner);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

QTreeWidget* makeSlotList(QWidget* owner, const char* name, const QStringList& headings)
{
    auto* list = new QTreeWidget(owner);
    list->setObjectName(QString::fromLatin1(name));
    list->setHeaderLabels(headings);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    const int x = list->fontMetrics().horizontalAdvance(QLatin1Char('x'));
    list->setColumnWidth(0, 6 * x);
    list->setColumnWidth(1, 10 * x);
    list->setColumnWidth(2, 8 * x);
    list->setMinimumWidth(50 * x);
    return list;
}

// The window's copy of the inventory, keys and spellbook, bound as one.
class InventoryBinding : public ControlBinding {
  public:
    InventoryBinding(UserInventory& inventory, std::function<void()> shown)
        : m_inventory(inventory), m_shown(std::move(shown))
    {
    }
    void show(const WorkingRecord& record) override
    {
        m_inventory.fromRecord(record);
        m_shown();
    }
    void store(WorkingRecord& record, Prompter&) override { m_inventory.toRecord(record); }

  private:
    UserInventory& m_inventory;
    std::function<void()> m_shown;
};

} // namespace

UserEditor::UserEditor(Game& game, MainWindow& main, QWidget* parent)
    : QWidget(parent), m_game(game), m_main(main), m_session(game, *this),
      m_bindings(game.record(RecordKind::User).layout()), m_search(new QLineEdit(this)),
      m_list(new QListWidget(this)), m_jumpLast(new QCheckBox(QStringLiteral("Jump to Last"), this))
{
    setObjectName(QStringLiteral("frmUser"));
    setWindowTitle(QStringLiteral("User Editor"));

    m_search->setObjectName(QStringLiteral("txtSearch"));
    m_search->installEventFilter(this);
    m_list->setObjectName(QStringLiteral("lstDatabase"));
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setMinimumWidth(kListChars * m_list->fontMetrics().horizontalAdvance(QLatin1Char('x')));
    m_list->setMinimumHeight(kListMinHeight);
    connect(m_list, &QListWidget::currentRowChanged, this, [this] {
        if (m_settingSelection)
            return;
        m_session.listClick();
        // A click the session refused must not leave the clicked entry highlighted.
        QMetaObject::invokeMethod(
            this,
            [this] {
                const int shown = m_session.shownIndex();
                if (shown >= 0 && (m_list->currentRow() != shown || !m_list->item(shown)->isSelected()))
                    setSelectedIndex(shown);
            },
            Qt::QueuedConnection);
    });
    m_jumpLast->setObjectName(QStringLiteral("chkJumpLast"));

    auto* buttons = new QGridLayout;
    auto add = [&](const char* name, const QString& caption, int row, int column,
                   void (UserSession::*step)()) {
        QPushButton* b = makeButton(this, name, caption);
        connect(b, &QPushButton::clicked, this, [this, step] { (m_session.*step)(); });
        buttons->addWidget(b, row, column);
    };
    // Alt+C is Discard's, as in every list editor.
    add("cmdCopy", QStringLiteral("C&opy"), 0, 0, &UserSession::copy);
    add("cmdDelete", QStringLiteral("&Delete"), 0, 1, &UserSession::remove);
    add("cmdSave", QStringLiteral("&Save"), 1, 0, &UserSession::save);
    add("cmdDiscard", QStringLiteral("Dis&card"), 1, 1, &UserSession::discard);

    auto* left = new QVBoxLayout;
    left->addWidget(m_search);
    left->addWidget(m_list, 1);
    left->addWidget(m_jumpLast);
    left->addLayout(buttons);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    QWidget* fields = buildFields();
    fields->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    layout->addWidget(fields, 0, Qt::AlignTop);

    // Typing anywhere marks the shown user changed.
    const auto typed = [this] { setRecordModified(true); };
    for (QLineEdit* b : findChildren<QLineEdit*>())
        if (b != m_search)
            connect(b, &QLineEdit::textEdited, this, typed);
    for (QComboBox* c : findChildren<QComboBox*>())
        connect(c, &QComboBox::activated, this, typed);

    m_session.load();
    m_search->setFocus();
}

UserEditor::~UserEditor() = default;

QWidget* UserEditor::buildFields()
{
    FormBuilder builder(m_game, *this, m_bindings, &m_main.navigator());
    m_tabs = qobject_cast<QTabWidget*>(builder.build(userForm()));
    bindUserFields(*this, m_bindings);

    FormBuilder abilityBuilder(m_game, *this, m_bindings, &m_main.navigator());
    QWidget* abilities = abilityBuilder.build(userAbilityForm(), QStringLiteral("SSTabAbilities"));
    auto* abilityPage = new QWidget;
    (new QVBoxLayout(abilityPage))->addWidget(abilities);
    static_cast<QVBoxLayout*>(abilityPage->layout())->addStretch(1);

    m_tabs->insertTab(1, buildLists(), QStringLiteral("Items"));
    m_tabs->insertTab(2, buildSpellbook(), QStringLiteral("Spells"));
    m_tabs->insertTab(3, abilityPage, QStringLiteral("Abilities"));
    m_bindings.add(std::make_unique<InventoryBinding>(m_inventory, [this] { showLists(); }));
    addButtons();
    return m_tabs;
}

QWidget* UserEditor::buildLists()
{
    auto* page = new QWidget;
    auto* row = new QHBoxLayout(page);
    auto frame = [&](const char* caption, QTreeWidget* list, const char* edit, const QString& editCaption,
                     const char* clear, bool (UserInventory::*editStep)(int, Prompter&),
                     void (UserInventory::*clearStep)()) {
        auto* box = new QGroupBox(QString::fromLatin1(caption), page);
        auto* v = new QVBoxLayout(box);
        v->addWidget(list, 1);
        auto* buttons = new QHBoxLayout;
        QPushButton* e = makeButton(box, edit, editCaption);
        QPushButton* c = makeButton(box, clear, QStringLiteral("Clear All"));
        buttons->addWidget(e);
        buttons->addWidget(c);
        buttons->addStretch(1);
        v->addLayout(buttons);
        connect(e, &QPushButton::clicked, this, [this, list, editStep] { editSlot(list, editStep); });
        connect(list, &QTreeWidget::itemDoubleClicked, this,
                [this, list, editStep] { editSlot(list, editStep); });
        connect(c, &QPushButton::clicked, this, [this, clearStep] { clearSlots(clearStep); });
        row->addWidget(box);
    };
    const QStringList itemHeadings = {QStringLiteral("INV#"), QStringLiteral("Item#"), QStringLiteral("Uses"),
                                      QStringLiteral("Item Name")};
    const QStringList keyHeadings = {QStringLiteral("INV#"), QStringLiteral("Item#"), QStringLiteral("Uses"),
                                     QStringLiteral("Key Name")};
    m_items = makeSlotList(page, "lstItems", itemHeadings);
    m_keys = makeSlotList(page, "lstKeys", keyHeadings);
    frame("Items", m_items, "cmdEditItem", QStringLiteral("Edit &Item"), "cmdClearAllItem",
          &UserInventory::editItem, &UserInventory::clearItems);
    frame("Keys", m_keys, "cmdEditKey", QStringLiteral("Edit &Key"), "cmdClearAllKey",
          &UserInventory::editKey, &UserInventory::clearKeys);
    return page;
}

QWidget* UserEditor::buildSpellbook()
{
    auto* page = new QWidget;
    auto* row = new QHBoxLayout(page);
    auto* box = new QGroupBox(QStringLiteral("Spells"), page);
    auto* v = new QVBoxLayout(box);
    m_spells = makeSlotList(page, "lstSpells",
                            {QStringLiteral("SB#"), QStringLiteral("Spell #"), QStringLiteral("Short"),
                             QStringLiteral("Spell Name")});
    v->addWidget(m_spells, 1);
    auto* buttons = new QHBoxLayout;
    QPushButton* e = makeButton(box, "cmdEditSpell", QStringLiteral("Edit &Spell"));
    QPushButton* c = makeButton(box, "cmdClearAllSpell", QStringLiteral("Clear All"));
    buttons->addWidget(e);
    buttons->addWidget(c);
    buttons->addStretch(1);
    v->addLayout(buttons);
    connect(e, &QPushButton::clicked, this, [this] { editSlot(m_spells, &UserInventory::editSpell); });
    connect(m_spells, &QTreeWidget::itemDoubleClicked, this,
            [this] { editSlot(m_spells, &UserInventory::editSpell); });
    connect(c, &QPushButton::clicked, this, [this] { clearSlots(&UserInventory::clearSpells); });
    row->addWidget(box);
    return page;
}

void UserEditor::addButtons()
{
    // The Clear All buttons of the worn items and the effects, under their frames.
    auto under = [this](const char* frame, const char* name, std::function<void()> clear) {
        for (QGroupBox* box : findChildren<QGroupBox*>())
            if (box->title() == QLatin1String(frame)) {
                auto* grid = static_cast<QGridLayout*>(box->layout());
                QPushButton* b = makeButton(box, name, QStringLiteral("Clear All"));
                grid->addWidget(b, grid->rowCount(), 0, 1, 2, Qt::AlignLeft);
                connect(b, &QPushButton::clicked, this, [this, clear] {
                    clear();
                    setRecordModified(true);
                });
                return;
            }
    };
    under("Worn Items", "cmdClearWorn", [this] { clearBoxes("txtWornItem", "txtWornItemName", 20); });
    under("Spells Casted on User", "cmdClearSpellsCasted",
          [this] { clearBoxes("txtSpellNumber", "txtSpellName", 10, "txtSpellValue", "txtSpellRounds"); });
}

void UserEditor::clearBoxes(const char* number, const char* name, int count, const char* extra1,
                            const char* extra2)
{
    const QString zero = QStringLiteral("0");
    const QString none = QStringLiteral("none");
    if (std::string_view(number) == "txtWornItem") {
        setShownText(box(QStringLiteral("txtWeaponNumber")), zero);
        setShownText(box(QStringLiteral("txtWeaponName")), none);
    }
    for (int i = 0; i < count; ++i) {
        setShownText(box(form::indexed(number, i)), zero);
        setShownText(box(form::indexed(name, i)), none);
        for (const char* extra : {extra1, extra2})
            if (extra)
                setShownText(box(form::indexed(extra, i)), zero);
    }
}

QLineEdit* UserEditor::box(const QString& name) const
{
    return findChild<QLineEdit*>(name);
}

void UserEditor::showLists()
{
    // The rows are made once and their texts set on every display.
    auto fill = [](QTreeWidget* list, int count, const std::function<QStringList(int)>& line) {
        list->setUpdatesEnabled(false);
        if (list->topLevelItemCount() != count) {
            list->clear();
            QList<QTreeWidgetItem*> rows;
            rows.reserve(count);
            for (int n = 0; n < count; ++n)
                rows.append(new QTreeWidgetItem);
            list->addTopLevelItems(rows);
        }
        for (int n = 0; n < count; ++n) {
            QTreeWidgetItem* row = list->topLevelItem(n);
            const QStringList texts = line(n);
            for (int c = 0; c < texts.size(); ++c)
                if (row->text(c) != texts[c])
                    row->setText(c, texts[c]);
        }
        list->setCurrentItem(list->topLevelItem(0));
        list->scrollToTop();
        list->setUpdatesEnabled(true);
    };
    const auto u32 = [](std::int32_t v) { return QString::number(static_cast<qlonglong>(u32Read(v))); };
    fill(m_items, UserInventory::Items, [&](int n) {
        const auto i = static_cast<std::size_t>(n);
        return QStringList{QString::number(n), u32(m_inventory.items[i]),
                           QString::number(m_inventory.itemUses[i]),
                           lookedUp(GetItemName(m_game, m_inventory.items[i]))};
    });
    fill(m_keys, UserInventory::Keys, [&](int n) {
        const auto i = static_cast<std::size_t>(n);
        return QStringList{QString::number(n), u32(m_inventory.keys[i]),
                           QString::number(m_inventory.keyUses[i]),
                           lookedUp(GetItemName(m_game, m_inventory.keys[i]))};
    });
    fill(m_spells, UserInventory::Spells, [&](int n) {
        const std::int16_t spell = m_inventory.spells[static_cast<std::size_t>(n)];
        return QStringList{QString::number(n), QString::number(u16Read(spell)),
                           lookedUp(GetShortSpellName(m_game, u16Read(spell))),
                           lookedUp(GetSpellName(m_game, spell))};
    });
}

void UserEditor::editSlot(QTreeWidget* list, bool (UserInventory::*edit)(int, Prompter&))
{
    if (!m_session.recordShown())
        return;
    const int slot = list->indexOfTopLevelItem(list->currentItem());
    if (slot < 0)
        return;
    bool changed = false;
    guarded(m_game.prompter(), [&] { changed = (m_inventory.*edit)(slot, m_game.prompter()); });
    if (!changed)
        return;
    setRecordModified(true);
    showLists();
}

void UserEditor::clearSlots(void (UserInventory::*clear)())
{
    if (!m_session.recordShown())
        return;
    (m_inventory.*clear)();
    setRecordModified(true);
    showLists();
}

void UserEditor::setRecordModified(bool modified)
{
    if (QWidget* frame = parentWidget(); frame && qobject_cast<QMdiSubWindow*>(frame)) {
        if (!frame->windowTitle().contains(QLatin1String("[*]")))
            frame->setWindowTitle(windowTitle() + QStringLiteral("[*]"));
        frame->setWindowModified(modified);
    }
    m_modified = modified;
}

bool UserEditor::saveShownRecord()
{
    return !m_modified || m_session.saveShown();
}

void UserEditor::setEntries(const std::vector<UserEntry>& entries)
{
    m_settingSelection = true;
    m_list->setUpdatesEnabled(false);
    m_list->clear();
    for (const UserEntry& e : entries)
        m_list->addItem(entryText(e));
    m_list->setUpdatesEnabled(true);
    m_settingSelection = false;
}

int UserEditor::selectedIndex() const
{
    return m_list->currentRow();
}

void UserEditor::setSelectedIndex(int index)
{
    m_settingSelection = true;
    m_list->setCurrentRow(index);
    if (index >= 0)
        m_list->scrollToItem(m_list->item(index));
    m_settingSelection = false;
}

bool UserEditor::jumpToLast() const
{
    return m_jumpLast->isChecked();
}

void UserEditor::showRecord(const WorkingRecord& record)
{
    m_bindings.show(record);
    setRecordModified(false);
}

void UserEditor::copyToRecord(WorkingRecord& record)
{
    m_bindings.store(record, m_game.prompter());
}

void UserEditor::closeEvent(QCloseEvent* event)
{
    if (m_session.close())
        event->accept();
    else
        event->ignore();
}

bool UserEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_search && event->type() == QEvent::KeyRelease)
        searchKeyReleased(*static_cast<QKeyEvent*>(event));
    return QWidget::eventFilter(watched, event);
}

void UserEditor::searchKeyReleased(const QKeyEvent& key)
{
    if (key.isAutoRepeat())
        return;
    const int code = key.key();
    if (code == Qt::Key_Up || code == Qt::Key_Left)
        return;
    if (code == Qt::Key_Down)
        m_list->setFocus();
    const bool command = code == Qt::Key_Down || code == Qt::Key_Right || code == Qt::Key_Backspace;
    if (!command && m_search->text() == m_searchedText)
        return;
    if (code == Qt::Key_Backspace) {
        if (!m_prefix.isEmpty())
            m_prefix.chop(1);
    } else {
        const QString text = m_search->text();
        m_prefix = text.left(text.size() - m_search->selectedText().size());
    }
    // A user's entry is searched from its start: the first name.
    const bool next = code == Qt::Key_Right;
    const std::size_t start = next ? static_cast<std::size_t>(std::max(0, selectedIndex())) : 0;
    const auto picks =
        listSearch(static_cast<std::size_t>(m_list->count()), start, next, [this](std::size_t i) {
            return m_list->item(static_cast<int>(i))->text().startsWith(m_prefix, Qt::CaseInsensitive);
        });
    for (std::size_t pick : picks)
        if (static_cast<int>(pick) != selectedIndex())
            m_session.select(static_cast<int>(pick));
    const int selected = selectedIndex();
    const int length = selected >= 0 ? static_cast<int>(m_list->item(selected)->text().size()) : 0;
    m_search->setSelection(static_cast<int>(std::min(m_prefix.size(), m_search->text().size())), length);
    m_searchedText = m_search->text();
}

} // namespace gvt
