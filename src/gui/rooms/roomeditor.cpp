/*
 * Builds the Room editor and passes its buttons' actions to a RoomSession, which calls back
 * through the RoomView methods to read the boxes and to show or store a record. Both form builders
 * share one BindingTable, and through it values pass between the boxes and the working record. The
 * RoomEditorHost methods let the map windows save, move and query the same session. While the map
 * editor is open the moving buttons are off, and its exits are redrawn after a goto, a stored room
 * shown or a press of Save.
 */
#include "gui/rooms/roomeditor.h"

#include "core/base/codecs.h"
#include "core/base/prompter.h"
#include "core/base/runtimeerror.h"
#include "core/game/game.h"
#include "core/rooms/roomrecord.h"
#include "gui/editors/editorframe.h"
#include "gui/editors/form/formbuilder.h"
#include "gui/editors/form/storedtext.h"
#include "gui/editors/form/typinglimit.h"
#include "gui/editors/storedtextguard.h"
#include "gui/rooms/roomform.h"
#include "gui/shell/navigator.h"
#include "gui/shell/windowhost.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

namespace gvt {

namespace {

constexpr int DescLimit = 70;

// The buttons the map editor switches off while it is open.
const char* const MovingButtons[] = {"cmdInsert",   "cmdDelete",     "cmdPlusOneRoom", "cmdMinusOneRoom",
                                     "cmdCopy2New", "cmdCopy2Exist", "cmdFirst",       "cmdPrevious",
                                     "cmdNext",     "cmdLast"};

} // namespace

// The session gets this editor before m_bindings and the boxes exist, so nothing may be read
// through it here; the first read waits for load().
RoomEditor::RoomEditor(Game& game, WindowHost& main, QWidget* parent)
    : RecordEditorWindow(game, FileId::Room, parent), m_main(main), m_session(game, *this),
      m_bindings(game.record(RecordKind::Room).layout())
{
    setObjectName(QString::fromLatin1(RoomEditorForm));
    setWindowTitle(QStringLiteral("Room Editor"));

    const auto edited = [this] { setRecordModified(true); };
    FormBuilder header(game, *this, m_bindings, &main.navigator());
    header.onEdited(edited);
    const FormTable headerTable = roomHeaderForm();
    QWidget* top = header.build(headerTable);
    FormBuilder tabs(game, *this, m_bindings, &main.navigator());
    tabs.onEdited(edited);
    const FormTable tabTable = roomTabsForm();
    QWidget* pages = tabs.build(tabTable);
    // Each table is looked up in the builder that built it. Fields without a line edit stay out of
    // the map, and fieldText then gives an empty string for them.
    for (const FormTable* table : {&headerTable, &tabTable})
        for (const FormField& f : *table)
            if (QLineEdit* box = (table == &headerTable ? header : tabs).boxOf(f.field))
                m_fieldBoxes.emplace(f.field, box);
    addDescriptionButtons(tabs.frame(QStringLiteral("Description")));

    // Typing the last character a description line takes moves on to the
    // start of the next line.
    for (int i = 0; i < roomrecord::DescLines; ++i)
        m_descLines.push_back(qobject_cast<QLineEdit*>(tabs.control(form::indexed("txtDesc", i))));
    // The last line has no next one. Testing i + 1 against the size also holds for an empty list,
    // where size() - 1 would wrap around.
    for (std::size_t i = 0; i + 1 < m_descLines.size(); ++i) {
        QLineEdit* line = m_descLines[i];
        QLineEdit* next = m_descLines[i + 1];
        connect(line, &QLineEdit::textEdited, this, [line, next] {
            // The cursor stands at 70 after the 70th character; an edit further left stays on its
            // line. The textEdited signal comes from the user's edits and not from setText, so
            // filling the boxes does not move the focus.
            if (line->cursorPosition() >= DescLimit) {
                next->setFocus(Qt::OtherFocusReason);
                next->setCursorPosition(0);
            }
        });
    }
    wrapRoomNotes(*this);

    auto* body = new QHBoxLayout;
    body->addWidget(pages, 1);
    body->addWidget(buildButtons(), 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(top);
    layout->addLayout(body);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

RoomEditor::~RoomEditor() = default;

QWidget* RoomEditor::buildButtons()
{
    auto* panel = new QWidget(this);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto button = [&](const char* name, const QString& caption, auto action) {
        auto* b = new QPushButton(caption, panel);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, action);
        column->addWidget(b);
        // The string_view compares characters, not pointers. The buttons that match, cmdNext for
        // one but not cmdGoto, are those setMapEditorOpen switches later.
        if (std::find(std::begin(MovingButtons), std::end(MovingButtons), std::string_view(name)) !=
            std::end(MovingButtons))
            m_moving.push_back(b);
        return b;
    };
    button("cmdPlusOneRoom", QStringLiteral("&+ 1 room"), [this] { m_session.step(1); });
    button("cmdMinusOneRoom", QStringLiteral("&- 1 room"), [this] { m_session.step(-1); });
    column->addSpacing(6);
    // Goto stays usable with the map editor open, so it redraws the exits there. The moving
    // buttons need no redraw, since they are off then.
    button("cmdGoto", QStringLiteral("&Goto"), [this] {
        m_session.gotoRoom();
        loadExits();
    });
    auto gotoBox = [&](const QString& caption, const char* name) {
        auto* row = new QHBoxLayout;
        auto* label = new QLabel(caption, panel);
        auto* box = new QLineEdit(panel);
        box->setObjectName(QString::fromLatin1(name));
        setTypingLimit(box, 5);
        guardStoredText(box);
        box->setText(QStringLiteral("1"));
        box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 10);
        label->setBuddy(box);
        row->addWidget(label);
        row->addStretch(1);
        row->addWidget(box);
        column->addLayout(row);
        // Return in either box does what the Goto button does.
        connect(box, &QLineEdit::returnPressed, this, [this] {
            m_session.gotoRoom();
            loadExits();
        });
        return box;
    };
    m_gotoMap = gotoBox(QStringLiteral("Map #"), "txtGotoMap");
    m_gotoRoom = gotoBox(QStringLiteral("Room #"), "txtGotoRoom");
    column->addSpacing(6);
    button("cmdNext", QStringLiteral("&Next"), [this] { m_session.base().next(); });
    button("cmdPrevious", QStringLiteral("&Previous"), [this] { m_session.base().previous(); });
    button("cmdFirst", QStringLiteral("Fi&rst"), [this] { m_session.base().first(); });
    button("cmdLast", QStringLiteral("&Last"), [this] { m_session.base().last(); });
    column->addSpacing(6);
    button("cmdInsert", QStringLiteral("Add / &Insert"), [this] { m_session.insert(); });
    button("cmdDelete", QStringLiteral("&Delete"), [this] { m_session.base().remove(); });
    button("cmdCopy2New", QStringLiteral("Copy &2 New"), [this] { m_session.copyToNew(); });
    button("cmdCopy2Exist", QStringLiteral("Cop&y 2 Exist"), [this] { m_session.copyToExisting(); });
    column->addSpacing(6);
    button("cmdSave", QStringLiteral("&Save"), [this] {
        m_session.base().save();
        loadExits();
    });
    button("cmdDiscard", QStringLiteral("Dis&card"), [this] { m_session.base().discard(); });
    column->addSpacing(6);
    button("cmdMapEditor", QStringLiteral("&Map Editor"), [this] { openMapEditor(); });
    button("cmdMap", QStringLiteral("M&AP"), [this] { openMapView(); });
    column->addStretch(1);
    return panel;
}

void RoomEditor::addDescriptionButtons(QGroupBox* box)
{
    if (box) {
        auto* grid = qobject_cast<QGridLayout*>(box->layout());
        auto* row = new QHBoxLayout;
        auto* copy = new QPushButton(QStringLiteral("Copy to ..."), box);
        copy->setObjectName(QStringLiteral("cmdCopyDesc"));
        copy->setAutoDefault(false);
        connect(copy, &QPushButton::clicked, this, [this] { m_session.copyDescription(); });
        auto* clear = new QPushButton(QStringLiteral("Clear"), box);
        clear->setObjectName(QStringLiteral("cmdClear"));
        clear->setAutoDefault(false);
        connect(clear, &QPushButton::clicked, this, [this] { clearDescription(); });
        row->addStretch(1);
        row->addWidget(copy);
        row->addWidget(clear);
        grid->addLayout(row, grid->rowCount(), 0, 1, grid->columnCount());
    }
}

void RoomEditor::clearDescription()
{
    for (QLineEdit* line : m_descLines)
        line->clear();
    // QLineEdit::clear sends no textEdited, so the change is marked here for the lines to count as
    // unsaved.
    setRecordModified(true);
}

// The opening read comes first and followChanges second, so changes are followed only after that
// read.
void RoomEditor::load()
{
    m_session.base().load();
    followChanges();
}

void RoomEditor::showRecord(const WorkingRecord& record)
{
    m_bindings.show(record);
    // Reset last, so that a mark set while the boxes were being filled does not survive: the
    // values just shown are not typed changes.
    setRecordModified(false);
}

void RoomEditor::copySavedFields(const WorkingRecord& from, WorkingRecord& to) const
{
    m_bindings.copySavedFields(from, to);
}

void RoomEditor::copyToRecord(WorkingRecord& record)
{
    m_bindings.store(record, game().prompter());
}

std::string RoomEditor::fieldText(std::string_view field) const
{
    const auto it = m_fieldBoxes.find(std::string(field));
    return it == m_fieldBoxes.end() ? std::string() : storedBytes(it->second->text());
}

std::string RoomEditor::gotoMapText() const
{
    return storedBytes(m_gotoMap->text());
}

std::string RoomEditor::gotoRoomText() const
{
    return storedBytes(m_gotoRoom->text());
}

// Reads the key as it stands in the box, typed changes included. Text that leadingInt32 refuses
// with a RuntimeError counts as 0, so callers of shownMap and shownRoom need not catch it.
int RoomEditor::shownKeyPart(std::string_view field) const
{
    try {
        return leadingInt32(fieldText(field));
    } catch (const RuntimeError&) {
        return 0;
    }
}

int RoomEditor::shownMap() const
{
    return shownKeyPart("Map Number");
}

int RoomEditor::shownRoom() const
{
    return shownKeyPart("Room Number");
}

QString RoomEditor::shownName() const
{
    const auto it = m_fieldBoxes.find("Name");
    return it == m_fieldBoxes.end() ? QString() : it->second->text();
}

// True also when no room is shown, as there is nothing to save then. On false, openMapEditor and
// openMapView open nothing.
bool RoomEditor::saveShownRoom()
{
    return !m_session.recordShown() || m_session.base().saveShown();
}

// The session takes its target from the Goto boxes through gotoMapText and gotoRoomText, so they
// must be filled before it is called. The exits are redrawn whether or not the move worked.
bool RoomEditor::gotoRoom(int map, int room)
{
    setShownText(m_gotoMap, QString::number(map));
    setShownText(m_gotoRoom, QString::number(room));
    const bool moved = m_session.gotoRoom();
    loadExits();
    return moved;
}

// Here the session gets the numbers directly; the boxes are filled so that they name the same
// room.
bool RoomEditor::showStoredRoom(int map, int room)
{
    setShownText(m_gotoMap, QString::number(map));
    setShownText(m_gotoRoom, QString::number(room));
    const bool shown = m_session.showStored(map, room);
    loadExits();
    return shown;
}

// The flag also gates loadExits, so it must be set for the open map editor to have its exits
// redrawn.
void RoomEditor::setMapEditorOpen(bool open)
{
    m_mapEditorOpen = open;
    for (QPushButton* b : m_moving)
        b->setEnabled(!open);
}

void RoomEditor::loadExits()
{
    if (!m_mapEditorOpen)
        return;
    // No window, or one that is not a MapEditorPanel, gives null and is skipped.
    if (auto* panel = dynamic_cast<MapEditorPanel*>(m_main.window(QString::fromLatin1(MapEditorForm))))
        panel->loadExits();
}

void RoomEditor::openMapEditor()
{
    if (!saveShownRoom())
        return;
    m_main.openWindow(QString::fromLatin1(MapEditorForm));
}

void RoomEditor::openMapView()
{
    if (!saveShownRoom())
        return;
    const QString form = QString::fromLatin1(MapViewForm);
    // An open map view is shown again; a new one is opened only when there is none to show.
    if (!m_main.showOpenWindow(form))
        m_main.openWindow(form);
}

// With no map editor open there is nothing to wait for. Otherwise the result of closing it
// decides, so a refusal there is passed on as false.
bool RoomEditor::closeCompanionsFirst()
{
    return !m_main.window(QString::fromLatin1(MapEditorForm)) ||
           m_main.closeWindow(QString::fromLatin1(MapEditorForm));
}

bool RoomEditor::event(QEvent* event)
{
    keepFixedEditorFrame(*this, *event);
    return QWidget::event(event);
}

} // namespace gvt
