/*
 * Builds the mass room editor window, turns its ticked controls into record values and hands them,
 * with a room range, to the edit or delete job. A Group joins a check box to the controls it
 * enables and the field names they set; the starting values, selectAll and collect walk that list,
 * so buildGroups must run before them. A job starts only after readRange has accepted the input,
 * reports back through the callbacks made by jobHooks, and ends in finish, which may open the log.
 */
#include "gui/rooms/massroomeditor.h"

#include "core/base/codecs.h"
#include "core/base/outcome.h"
#include "core/game/game.h"
#include "core/records/shownas.h"
#include "core/rooms/massroomedit.h"
#include "core/rooms/roomrecord.h"
#include "gui/editors/editorframe.h"
#include "gui/editors/form/bindingtable.h"
#include "gui/editors/form/formbuilder.h"
#include "gui/editors/form/storedtext.h"
#include "gui/editors/form/typinglimit.h"
#include "gui/editors/storedtextguard.h"
#include "gui/rooms/roomform.h"
#include "gui/shell/desktopfile.h"
#include "gui/shell/windowhost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace gvt {

namespace {

QString ix(const char* name, int i)
{
    return form::indexed(name, i);
}

// Field name of a numbered slot, counted from 0 with a space between: base "Desc" and 3 give "Desc
// 3".
std::string fx(const char* base, int i)
{
    return std::string(base) + " " + std::to_string(i);
}

} // namespace

MassRoomEditor::MassRoomEditor(Game& game, WindowHost& main, QWidget* parent)
    : QWidget(parent), m_game(game), m_main(main)
{
    setObjectName(QString::fromLatin1(MassRoomEditorForm));
    setWindowTitle(QStringLiteral("Mass Room Editor"));

    // The builder lays the controls out; this window converts them itself,
    // only those whose check box is ticked.
    BindingTable unbound(game.record(RecordKind::Room).layout());
    // The table and the null last argument serve the build alone: the table goes away with the
    // constructor, so typed field values reach a record only through collect.
    FormBuilder builder(game, *this, unbound, nullptr);
    QWidget* tabs = builder.build(massRoomTabsForm());

    auto* nameRow = new QHBoxLayout;
    auto* chkName = new QCheckBox(QStringLiteral("Name"), this);
    chkName->setObjectName(QStringLiteral("chkName"));
    auto* name = new QLineEdit(this);
    name->setObjectName(QStringLiteral("txtName"));
    setTypingLimit(name, 53);
    guardStoredText(name);
    name->setMinimumWidth(name->fontMetrics().horizontalAdvance(QString(40, QLatin1Char('x'))));
    nameRow->addWidget(chkName);
    nameRow->addWidget(name, 1);
    // Takes a row or a column alike, and returns the button so that the caller can connect it or
    // keep it.
    auto addButton = [this](QBoxLayout* to, const char* objectName, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(objectName));
        b->setAutoDefault(false);
        to->addWidget(b);
        return b;
    };
    connect(addButton(nameRow, "cmdSelectAll", QStringLiteral("Select All")), &QPushButton::clicked, this,
            [this] { selectAll(true); });
    connect(addButton(nameRow, "cmdSelectNone", QStringLiteral("Select None")), &QPushButton::clicked, this,
            [this] { selectAll(false); });
    connect(addButton(nameRow, "cmdLog", QStringLiteral("Log")), &QPushButton::clicked, this,
            [this] { showLog(); });

    // The range and the jobs.
    auto* side = new QVBoxLayout;
    auto rangeBox = [&](const QString& caption, const char* objectName, const QString& initial) {
        auto* row = new QHBoxLayout;
        auto* label = new QLabel(caption, this);
        auto* box = new QLineEdit(initial, this);
        box->setObjectName(QString::fromLatin1(objectName));
        setTypingLimit(box, 10);
        guardStoredText(box);
        box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("00000000000")) + 10);
        label->setBuddy(box);
        row->addWidget(label);
        row->addStretch(1);
        row->addWidget(box);
        side->addLayout(row);
        return box;
    };
    auto heading = [&](const QString& text) {
        auto* l = new QLabel(text, this);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        side->addWidget(l);
    };
    heading(QStringLiteral("From"));
    m_startMap = rangeBox(QStringLiteral("Map"), "txtStartMap", QStringLiteral("1"));
    m_startRoom = rangeBox(QStringLiteral("Room"), "txtStartRoom", QStringLiteral("1"));
    heading(QStringLiteral("To"));
    m_endRoom = rangeBox(QStringLiteral("Room"), "txtEndRoom", QStringLiteral("2"));
    side->addSpacing(12);
    m_go = addButton(side, "cmdGo", QStringLiteral("&Go"));
    connect(m_go, &QPushButton::clicked, this, [this] { runEdit(); });
    m_close = addButton(side, "cmdClose", QStringLiteral("&Close"));
    // The host finds the window by name, so the object name set above must stay the one the window
    // is registered under, MassRoomEditorForm.
    connect(m_close, &QPushButton::clicked, this, [this] { m_main.closeWindow(objectName()); });
    side->addSpacing(12);
    connect(addButton(side, "cmdDeleteRange", QStringLiteral("Delete Range")), &QPushButton::clicked, this,
            [this] { runDelete(); });
    side->addStretch(1);

    auto* status = new QHBoxLayout;
    status->setSpacing(2);
    // Panel names count from 1 while the array counts from 0: i = 0 makes sbStatusPanel1, which
    // the status hook calls panel 1. The first panel takes the spare width.
    for (int i = 0; i < 2; ++i) {
        m_panels[i] = new QLabel(this);
        m_panels[i]->setObjectName(QStringLiteral("sbStatusPanel%1").arg(i + 1));
        m_panels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        m_panels[i]->setMinimumWidth(160);
        m_panels[i]->setTextFormat(Qt::PlainText);
        // Shown once a run has something to say, so no empty band waits for it.
        m_panels[i]->hide();
        status->addWidget(m_panels[i], i == 0 ? 1 : 0);
    }

    auto* body = new QHBoxLayout;
    body->addWidget(tabs, 1);
    body->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(nameRow);
    layout->addLayout(body);
    layout->addLayout(status);
    // Ties the window to its size hint: it cannot be dragged to another size, and it grows by
    // itself when a hidden status panel appears.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    buildGroups(builder, chkName, name);
    // Initial values: numbers 0, the first entry of every list, and the two texts.
    for (const Group& g : m_groups)
        for (const auto& [control, field] : g.controls)
            if (auto* box = qobject_cast<QLineEdit*>(control); box && box != name)
                box->setText(QStringLiteral("0"));
    auto box = [&builder](const QString& boxName) {
        return qobject_cast<QLineEdit*>(builder.control(boxName));
    };
    // The loop above put 0 into the text boxes as well, so the description lines and the AnsiMap
    // box are set afterwards; the other order would leave 0 in them.
    for (int i = 0; i < roomrecord::DescLines; ++i)
        box(ix("txtDesc", i))->clear();
    box(ix("txtDesc", 0))->setText(QStringLiteral("Room Description"));
    box(QStringLiteral("txtAnsiMap"))->setText(QStringLiteral("WCCMAP01.ANS"));
    // Starts with no field chosen. A box that is unticked already sends no toggled signal, so it
    // is the explicit switch in selectAll that disables its controls.
    selectAll(false);
}

// Records a check box with its controls and lets its tick enable them. None of the widgets may be
// null, which the assertions test in debug builds.
void MassRoomEditor::addGroup(QCheckBox* check, std::vector<std::pair<QWidget*, std::string>> controls)
{
    Group g;
    g.check = check;
    Q_ASSERT(g.check);
    for (auto& [w, field] : controls) {
        Q_ASSERT(w);
        g.controls.emplace_back(w, std::move(field));
    }
    // The slot gets its own copy of the widget pointers: g is moved into m_groups below, and that
    // vector may move its elements as it grows, so a reference to either would dangle.
    std::vector<QWidget*> switched;
    for (const auto& c : g.controls)
        switched.push_back(c.first);
    connect(g.check, &QCheckBox::toggled, this, [switched](bool on) {
        for (QWidget* w : switched)
            w->setEnabled(on);
    });
    m_groups.push_back(std::move(g));
}

// Ties each check box to its controls and each control to a record field. Spelling matters on both
// sides: form.control looks the widget up by the first name, and collect looks the second up in
// the room layout.
void MassRoomEditor::buildGroups(const FormBuilder& form, QCheckBox* chkName, QLineEdit* name)
{
    using Controls = std::vector<std::pair<QWidget*, std::string>>;
    auto group = [this, &form](const QString& check, std::vector<std::pair<QString, std::string>> named) {
        Controls controls;
        for (auto& [controlName, field] : named)
            controls.emplace_back(form.control(controlName), std::move(field));
        addGroup(qobject_cast<QCheckBox*>(form.control(check)), std::move(controls));
    };
    addGroup(chkName, {{name, "Name"}});
    std::vector<std::pair<QString, std::string>> desc;
    for (int i = 0; i < roomrecord::DescLines; ++i)
        desc.emplace_back(ix("txtDesc", i), fx("Desc", i));
    group(QStringLiteral("chkDescription"), desc);
    // Each row is check box, control, field. The three names do not follow from one another, as
    // with chkShop, txtShopNum and "Shop Number", so they are written out.
    const char* const singles[][3] = {
        {"chkDelay", "txtDelay", "Delay"},           {"chkMinIndex", "txtMinIndex", "Min Index"},
        {"chkMaxIndex", "txtMaxIndex", "Max Index"}, {"chkSpell", "txtSpell", "Spell"},
        {"chkMaxRegen", "txtMaxRegen", "Max Regen"}, {"chkDeathRoom", "txtDeathRoom", "Death Room"},
        {"chkExitRoom", "txtExitRoom", "Exit Room"}, {"chkCmdText", "txtCmdText", "Command Text"},
        {"chkShop", "txtShopNum", "Shop Number"},    {"chkLight", "txtLight", "Light"},
        {"chkAnsiMap", "txtAnsiMap", "AnsiMap"},     {"chkAttributes", "txtAttributes", "Attributes"},
        {"chkMaxArea", "txtMaxArea", "Max Area"},    {"chkControlRoom", "txtControlRoom", "Control Room"},
        {"chkRoomType", "txtType", "Type"},          {"chkMonsterType", "cmbMonsterType", "Mon Type"},
    };
    for (const auto& s : singles)
        group(QString::fromLatin1(s[0]), {{QString::fromLatin1(s[1]), s[2]}});
    for (int d = 0; d < roomrecord::DirectionCount; ++d) {
        // The six names are used by position, so their order in exitFields must match the controls
        // here. One tick covers the whole direction: boxes left at 0 are collected as 0 along with
        // the ones typed in.
        const auto fields = roomrecord::exitFields(d);
        group(ix("chkExits", d), {{ix("txtRoomExit", d), fields[0]},
                                  {ix("txtRoomType", d), fields[1]},
                                  {ix("txtRoomPara", d), fields[2]},
                                  {ix("txtRoomWPara", d), fields[3]},
                                  {ix("txtRoomLPara1", d), fields[4]},
                                  {ix("txtRoomLPara2", d), fields[5]}});
    }
    std::vector<std::pair<QString, std::string>> placed;
    for (int k = 0; k < roomrecord::PlacedItems; ++k)
        placed.emplace_back(ix("txtPlacedItems", k), fx("Placed Item", k));
    group(QStringLiteral("chkPlacedItems"), placed);
    group(QStringLiteral("ChkPermNPC"), {{QStringLiteral("txtPermNPC"), "Perm NPC"}});
    std::vector<std::pair<QString, std::string>> coins;
    for (const char* c : {"Runic", "Platinum", "Gold", "Silver", "Copper"})
        coins.emplace_back(QStringLiteral("txt") + QString::fromLatin1(c), c);
    group(QStringLiteral("chkMonies"), coins);
    std::vector<std::pair<QString, std::string>> items;
    // A slot sets two fields: slot 0 gives "Room Item 0" and "Room Item 0 QTY".
    for (int k = 0; k < roomrecord::RoomItems; ++k) {
        items.emplace_back(ix("txtRoomItems", k), fx("Room Item", k));
        items.emplace_back(ix("txtRoomItemQty", k), fx("Room Item", k) + " QTY");
    }
    group(QStringLiteral("chkItemsInRoom"), items);
    std::vector<std::pair<QString, std::string>> hidden;
    for (int k = 0; k < roomrecord::HiddenItems; ++k) {
        hidden.emplace_back(ix("txtInvisItems", k), fx("Hidden Item", k));
        hidden.emplace_back(ix("txtInvisItemQty", k), fx("Hidden Item", k) + " QTY");
    }
    group(QStringLiteral("chkHiddenItems"), hidden);
    std::vector<std::pair<QString, std::string>> monsters;
    for (int k = 0; k < roomrecord::CurrentMonsters; ++k)
        monsters.emplace_back(ix("txtCurrentRoomMon", k), fx("CurrentRoomMon", k));
    group(QStringLiteral("chkCurrentRoomMons"), monsters);
}

// Serves Select All, Select None and the initial state. Typed values stay in the boxes, so
// unticking and ticking again brings them back into use.
void MassRoomEditor::selectAll(bool ticked)
{
    for (const Group& g : m_groups) {
        g.check->setChecked(ticked);
        // setChecked does not signal when nothing changes: switch explicitly.
        for (const auto& c : g.controls)
            c.first->setEnabled(ticked);
    }
}

// Converts the controls of the ticked groups and marks their fields. A value that does not fit
// leaves by exception, with the fields before it already stored and ticked, so values is usable
// only after a normal return.
void MassRoomEditor::collect(MassRoomValues& values)
{
    const RecordLayout& layout = values.values.layout();
    for (const Group& g : m_groups) {
        if (!g.check->isChecked())
            continue;
        for (const auto& [control, field] : g.controls) {
            const int index = layout.at(field);
            if (auto* list = qobject_cast<QComboBox*>(control)) {
                // A list stores the position of its entry; currentIndex is -1 when nothing is
                // selected, which is stored as 0.
                values.values.setInteger(index, std::max(0, list->currentIndex()));
            } else if (auto* box = qobject_cast<QLineEdit*>(control)) {
                // The layout decides how the typed characters are read: "12" is two characters for
                // a Text field and the number twelve for another kind.
                const bool text =
                    layout.fields()[static_cast<std::size_t>(index)].packing.kind == FieldKind::Text;
                Outcome found;
                storeTyped(values.values, index, text ? ShownAs::Text : ShownAs::Decimal,
                           storedBytes(box->text()), found);
                found.showTo(m_game.prompter());
            }
            values.tick(field);
        }
    }
}

std::filesystem::path MassRoomEditor::logPath() const
{
    return std::filesystem::path(m_game.settings().programFolder()) / MassRoomLogName;
}

// When this gives false the caller must drop range and values, which may be half filled. A delete
// passes null for values, so a bad entry in a ticked field cannot stop it.
bool MassRoomEditor::readRange(MassRoomRange& range, MassRoomValues* values)
{
    return guarded(m_game.prompter(), [&] {
        range.map = leadingInt32(storedBytes(m_startMap->text()));
        range.first = leadingInt32(storedBytes(m_startRoom->text()));
        range.last = leadingInt32(storedBytes(m_endRoom->text()));
        if (values)
            collect(*values);
    });
}

MassRoomHooks MassRoomEditor::jobHooks()
{
    MassRoomHooks hooks;
    hooks.unloadAllExcept = [this](const std::string& form) {
        return m_main.UnloadAllExcept(QString::fromStdString(form));
    };
    hooks.enableWindows = [this](bool on) {
        m_go->setEnabled(on);
        m_close->setEnabled(on);
        m_main.enableWindows(on);
    };
    // Panels are numbered from 1: panel 2 is m_panels[1], and numbers other than 1 and 2 are
    // ignored. An empty text hides the panel again.
    hooks.status = [this](int panel, const std::string& text) {
        if (panel == 1 || panel == 2) {
            m_panels[panel - 1]->setText(QString::fromStdString(text));
            m_panels[panel - 1]->setVisible(!text.empty());
        }
    };
    return hooks;
}

void MassRoomEditor::runEdit()
{
    MassRoomValues values;
    MassRoomRange range;
    if (readRange(range, &values))
        finish(runMassRoomEdit(m_game, m_game.prompter(), jobHooks(), logPath(), range, values).viewLog);
}

void MassRoomEditor::runDelete()
{
    MassRoomRange range;
    if (readRange(range, nullptr))
        finish(runMassRoomDelete(m_game, m_game.prompter(), jobHooks(), logPath(), range).viewLog);
}

void MassRoomEditor::finish(bool viewLog)
{
    if (viewLog)
        showLog();
}

void MassRoomEditor::showLog()
{
    const std::filesystem::path path = logPath();
    // With the error code overload a failed lookup gives false instead of throwing, so a path that
    // cannot be examined, like a directory, is reported as not found.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        m_game.prompter().message(path.string() + " was not found.", MessageIcon::Information);
        return;
    }
    openWithDesktop(m_game.prompter(), path.string());
}

// Escape acts as the Close button and goes by its state: while the enableWindows hook has the
// button disabled, the key passes on to QWidget and does not close the window.
void MassRoomEditor::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && m_close->isEnabled()) {
        m_close->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool MassRoomEditor::event(QEvent* event)
{
    keepFixedEditorFrame(*this, *event);
    return QWidget::event(event);
}

} // namespace gvt
