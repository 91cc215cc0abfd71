/*
 * Lets the person walk from room to room by button or keypad, with a mini map of the exits around
 * the room shown. The room itself belongs to the Room editor, which host() looks up whenever it is
 * needed, while the moves are worked out by MapEditing, which is given this window. An event
 * filter on every widget turns keys into moves unless a number box has the focus. loadExits()
 * redraws the map from the game's data, and the switches, the next room number and the chosen form
 * size are read from the settings on opening and written on closing.
 */
#include "gui/rooms/mapeditorwindow.h"

#include "core/base/codecs.h"
#include "core/base/prompter.h"
#include "core/game/game.h"
#include "core/rooms/mapdirections.h"
#include "core/settings/settings.h"
#include "gui/editors/editorframe.h"
#include "gui/shell/windowhost.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

namespace gvt {

namespace {

// Sizes in pixels. Panels repeat every 133 + 18 = 151, and the same column and row tables place
// both the panels and the small markers.
constexpr int kPanel = 133;
constexpr int kGap = 18;
constexpr int kMark = 14;

// Where each direction's panel sits: column and row of the compass, U and D
// in a fourth column beside E and SE; index 10 is the room itself.
constexpr int kCol[11] = {1, 1, 2, 0, 2, 0, 2, 0, 3, 3, 1};
// Read together with kCol: index 4, north-east, is column 2 and row 0, while index 10 is column 1
// and row 1, the middle.
constexpr int kRowOf[11] = {0, 2, 1, 1, 0, 0, 2, 2, 1, 2, 1};

// The order is that of the direction numbers, so index 4 must stay north-east here, in the compass
// tables and in directionOfKey().
const char* const kButtons[mapdir::Count] = {"cmdN",  "cmdS",  "cmdE",  "cmdW", "cmdNE",
                                             "cmdNW", "cmdSE", "cmdSW", "cmdU", "cmdD"};

// Each row gives a switch, its control name and its caption. The constructor fills m_switches from
// this table and showSwitches() uses every entry of it, so each switch needs exactly one row.
const std::array<std::pair<MapSwitch, std::pair<const char*, const char*>>, MapSwitchCount> kSwitches = {{
    {MapSwitch::AutoCreate, {"chkAutoCreate", "Auto Create"}},
    {MapSwitch::AutoNew, {"chkAutoCreateNew", "Auto New"}},
    {MapSwitch::AutoExisting, {"chkAutoSelectExisting", "Auto Existing"}},
    {MapSwitch::DontAsk, {"chkDontAsk", "Dont Ask Anything"}},
    {MapSwitch::AutoSameMap, {"chkAutoUseSameMap", "Auto Use Same Map"}},
    {MapSwitch::AutoNextRoom, {"chkAutoUseRoom", "Auto Use Next Room"}},
}};

// The direction a key stands for, or -1.
int directionOfKey(const QKeyEvent& e)
{
    // Digits count only from the keypad, so an 8 from the top row is no move. Arrows, Home, Page
    // Up and the like count from either place, and they are also what the keypad sends with Num
    // Lock off.
    const bool pad = e.modifiers() & Qt::KeypadModifier;
    switch (e.key()) {
    case Qt::Key_Up:
        return 0;
    case Qt::Key_Down:
        return 1;
    case Qt::Key_Right:
        return 2;
    case Qt::Key_Left:
        return 3;
    case Qt::Key_PageUp:
        return 4;
    case Qt::Key_Home:
        return 5;
    case Qt::Key_PageDown:
        return 6;
    case Qt::Key_End:
        return 7;
    case Qt::Key_Insert:
        return 8;
    case Qt::Key_Delete:
        return 9;
    default:
        break;
    }
    // Past this point only keypad digits are left: 9 gives 4, north-east, the same answer as Page
    // Up above.
    if (!pad)
        return -1;
    switch (e.key()) {
    case Qt::Key_8:
        return 0;
    case Qt::Key_2:
        return 1;
    case Qt::Key_6:
        return 2;
    case Qt::Key_4:
        return 3;
    case Qt::Key_9:
        return 4;
    case Qt::Key_7:
        return 5;
    case Qt::Key_3:
        return 6;
    case Qt::Key_1:
        return 7;
    case Qt::Key_0:
        return 8;
    case Qt::Key_Period:
    // Some keyboard layouts send a comma from the keypad's decimal key.
    case Qt::Key_Comma:
        return 9;
    default:
        return -1;
    }
}

void paint(QWidget* w, const char* background)
{
    // A style without a selector also reaches child widgets, so labels on a panel get their own
    // transparent background from colour().
    w->setStyleSheet(QStringLiteral("background-color: %1;").arg(QLatin1String(background)));
}

void colour(QLabel* l, const char* foreground)
{
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(QLatin1String(foreground)));
}

// The mini map's panels with short grey lines from the room to each neighbour.
class MiniMapArea : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(QPen(QColor(128, 128, 128), 3));
        // The middle of the centre panel: 133 + 18 + 66 = 217 both ways, as 133 / 2 is cut to 66.
        const QPoint centre(kPanel + kGap + kPanel / 2, kPanel + kGap + kPanel / 2);
        // Stops before 8, so up and down, which have no place on the compass, get no line.
        for (int k = 0; k < 8; ++k) {
            const QPoint there(kCol[k] * (kPanel + kGap) + kPanel / 2,
                               kRowOf[k] * (kPanel + kGap) + kPanel / 2);
            // Only the stretch in the gap shows between the panels.
            p.drawLine(centre, there);
        }
    }
};

} // namespace

MapEditorWindow::MapEditorWindow(Game& game, WindowHost& main, QWidget* parent)
    : QWidget(parent), m_game(game), m_main(main), m_editing(std::make_unique<MapEditing>(game, *this))
{
    setWindowTitle(tr("Map Editor"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);

    auto* close = new QPushButton(tr("&Close"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    m_next = new QLineEdit(this);
    m_next->setObjectName(QStringLiteral("txtIncrement"));
    m_next->setMaximumWidth(90);
    m_small = new QRadioButton(tr("Small Form"), this);
    m_small->setObjectName(QStringLiteral("optSmallForm"));
    m_big = new QRadioButton(tr("Big Form"), this);
    m_big->setObjectName(QStringLiteral("optBigForm"));
    // Checked before the signal below is connected, so the start in the big form doesn't run
    // setSmallForm().
    m_big->setChecked(true);
    // Listening to one button is enough: the two exclude each other, so picking the big form
    // switches this one off and calls setSmallForm(false).
    connect(m_small, &QRadioButton::toggled, this, [this](bool on) { setSmallForm(on); });

    auto* top = new QHBoxLayout;
    top->addWidget(close);
    auto* nextLabel = new QLabel(tr("Next New RM #:"), this);
    nextLabel->setBuddy(m_next);
    top->addWidget(nextLabel);
    top->addWidget(m_next);
    top->addSpacing(12);
    top->addWidget(m_small);
    top->addWidget(m_big);
    top->addStretch(1);

    auto* switches = new QGridLayout;
    for (std::size_t i = 0; i < kSwitches.size(); ++i) {
        const auto& [which, names] = kSwitches[i];
        auto* box = new QCheckBox(tr(names.second), this);
        box->setObjectName(QString::fromLatin1(names.first));
        m_switches[static_cast<std::size_t>(which)] = box;
        // Fills rows of three, so switch 4 lands in row 1, column 1.
        switches->addWidget(box, static_cast<int>(i / 3), static_cast<int>(i % 3));
        // Uses clicked, which setChecked() doesn't emit, so only the person's own clicks change
        // the switches. All boxes are shown again afterwards, because one switch may affect the
        // state of others.
        connect(box, &QCheckBox::clicked, this, [this, s = which](bool on) {
            m_editing->switches.set(s, on);
            showSwitches();
        });
    }

    m_gotoRow = new QWidget(this);
    auto* gotoLayout = new QHBoxLayout(m_gotoRow);
    gotoLayout->setContentsMargins(0, 0, 0, 0);
    m_gotoMap = new QLineEdit(QStringLiteral("1"), m_gotoRow);
    m_gotoMap->setObjectName(QStringLiteral("txtGotoMap"));
    m_gotoRoom = new QLineEdit(QStringLiteral("1"), m_gotoRow);
    m_gotoRoom->setObjectName(QStringLiteral("txtGotoRoom"));
    for (QLineEdit* box : {m_gotoMap, m_gotoRoom}) {
        box->setMaxLength(5);
        box->setMaximumWidth(70);
    }
    m_goto = new QPushButton(tr("&Goto"), m_gotoRow);
    m_goto->setObjectName(QStringLiteral("cmdGoto"));
    gotoLayout->addWidget(new QLabel(tr("Map #"), m_gotoRow));
    gotoLayout->addWidget(m_gotoMap);
    gotoLayout->addWidget(new QLabel(tr("Room #"), m_gotoRow));
    gotoLayout->addWidget(m_gotoRoom);
    gotoLayout->addWidget(m_goto);
    gotoLayout->addStretch(1);
    connect(m_goto, &QPushButton::clicked, this, [this] {
        RoomEditorHost* h = host();
        // Both numbers are read inside the guard, so if either can't be read, no room is opened.
        // The exits are redrawn in every case, which also covers a Room editor that isn't open.
        guarded(m_game.prompter(), [&] {
            const std::int32_t map = leadingInt32(m_gotoMap->text().toStdString());
            const std::int32_t room = leadingInt32(m_gotoRoom->text().toStdString());
            if (h)
                h->gotoRoom(map, room);
        });
        loadExits();
    });

    m_keypadButton = new QPushButton(this);
    m_keypadButton->setObjectName(QStringLiteral("cmdKeypad"));
    connect(m_keypadButton, &QPushButton::clicked, this, [this] {
        // The focus goes to the button as well, because eventFilter() leaves keys alone while a
        // number box has it.
        setKeypad(true);
        m_keypadButton->setFocus();
    });

    auto* move = new QGroupBox(tr("Move"), this);
    move->setObjectName(QStringLiteral("framMove"));
    auto* moveGrid = new QGridLayout(move);
    for (int d = 0; d < mapdir::Count; ++d) {
        auto* b = new QPushButton(QString::fromStdString(mapdir::name(d, false)), move);
        b->setObjectName(QString::fromLatin1(kButtons[d]));
        b->setFixedSize(40, 30);
        b->setAutoDefault(false);
        const int col = d >= 8 ? 3 : kCol[d];
        // Up and down take the top and bottom rows here, unlike the mini map, where they are in
        // rows 1 and 2.
        const int row = d == 8 ? 0 : d == 9 ? 2 : kRowOf[d];
        moveGrid->addWidget(b, row, col);
        connect(b, &QPushButton::clicked, this, [this, d] { moveTo(d); });
    }
    moveGrid->setColumnMinimumWidth(3, 50);

    auto* keys = new QHBoxLayout;
    keys->addWidget(m_keypadButton);
    keys->addWidget(move);
    m_markers = buildMarkers();
    keys->addWidget(m_markers);
    keys->addStretch(1);

    m_miniMap = new QGroupBox(tr("Mini Map"), this);
    m_miniMap->setObjectName(QStringLiteral("framExits"));
    auto* miniLayout = new QVBoxLayout(m_miniMap);
    miniLayout->addWidget(buildMiniMap());

    auto* column = new QVBoxLayout(this);
    column->addLayout(top);
    column->addLayout(switches);
    column->addWidget(m_gotoRow);
    column->addLayout(keys);
    column->addWidget(m_miniMap);
    // Ties the window to its size hint, so it shrinks and grows when setSmallForm() hides or shows
    // its parts.
    column->setSizeConstraint(QLayout::SetFixedSize);
    m_markers->hide();

    // Keys typed anywhere in the window reach it first.
    installEventFilter(this);
    // This reaches only widgets that exist by now, so any new one must be created above this loop
    // to have its keys filtered.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);

    // Opening: the mini map, the Room editor's moving buttons off, keypad
    // mode, then the switches and the next number from the settings.
    loadExits();
    if (RoomEditorHost* h = host())
        h->setMapEditorOpen(true);
    setKeypad(true);
    Settings& s = m_game.settings();
    for (const auto& [which, names] : kSwitches)
        m_editing->switches.checked[static_cast<std::size_t>(which)] =
            s.read("Options", mapSwitchSetting(which)) == "1";
    // The loop above writes the flags directly and not through set(), so the switches are settled
    // before showSwitches() reads their checked and enabled states.
    m_editing->switches.settle();
    showSwitches();
    m_next->setText(QString::fromStdString(s.read("Options", "MapEditorNextNewRoom")));
    // Sets off the toggled signal and with it setSmallForm(true); a later clicked handler isn't
    // involved.
    if (s.read("Windows", "MapEditorSmall") == "1")
        m_small->setChecked(true);
    // Only a real click arrives here, so a form picked by the person counts as a choice and
    // closeEvent() saves it, even after the window had gone small by itself.
    for (QRadioButton* form : {m_small, m_big})
        connect(form, &QRadioButton::clicked, this, [this] { m_smallToFit = false; });
}

// Compares the height the window needs with the work area's. Inside a frame, the frame's own
// height is used as it stands. Without one, the title bar and both borders are added to the size
// hint: 700 + 24 + 2 * 4 = 732 wouldn't fit into 720.
bool MapEditorWindow::bigFormFits() const
{
    const QMdiArea& work = m_main.workArea();
    const QWidget* area = work.viewport();
    if (!work.isVisible() || area->height() < 100)
        return true; // no work area yet to measure against
    const int frame = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
    const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const QWidget* shown = parentWidget() ? parentWidget() : this;
    return shown == this ? sizeHint().height() + title + 2 * frame <= area->height()
                         : shown->height() <= area->height();
}

MapEditorWindow::~MapEditorWindow() = default;

QWidget* MapEditorWindow::buildMiniMap()
{
    auto* area = new MiniMapArea(this);
    // Four columns with three gaps and three rows with two: 586 by 435 pixels. The panels are
    // placed by hand in it, so the size must follow the same constants.
    area->setFixedSize(4 * kPanel + 3 * kGap, 3 * kPanel + 2 * kGap);
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    for (int k = 0; k <= 10; ++k) {
        auto* panel = new QFrame(area);
        panel->setObjectName(QStringLiteral("Picture1_%1").arg(k));
        panel->setGeometry(kCol[k] * (kPanel + kGap), kRowOf[k] * (kPanel + kGap), kPanel, kPanel);
        panel->setFrameShape(QFrame::Box);
        paint(panel, k == 10 ? "black" : "white");
        auto* layout = new QVBoxLayout(panel);
        layout->setContentsMargins(4, 4, 4, 4);
        layout->setSpacing(2);
        m_panels[static_cast<std::size_t>(k)] = panel;
        // These two sit outside the compass, so their place alone doesn't tell the direction and a
        // letter does.
        if (k == mapdir::Up || k == mapdir::Down) {
            auto* letter = new QLabel(k == mapdir::Up ? QStringLiteral("U") : QStringLiteral("D"), panel);
            QFont big = font();
            big.setBold(true);
            big.setPointSizeF(big.pointSizeF() * 1.6);
            letter->setFont(big);
            colour(letter, "grey");
            layout->addWidget(letter);
        }
        // Captures by reference the panel and layout of the current pass, so it may only be used
        // within that pass.
        auto label = [&](const QString& name, const char* fg) {
            auto* l = new QLabel(panel);
            l->setObjectName(name);
            // Room names are the game's text, never markup.
            l->setTextFormat(Qt::PlainText);
            l->setWordWrap(true);
            l->setFont(small);
            colour(l, fg);
            layout->addWidget(l);
            return l;
        };
        // The middle panel shows the room itself and its labels have members of their own; the
        // others are kept in arrays at the direction's index, where loadExits() finds them.
        if (k == 10) {
            m_centreInfo = label(QStringLiteral("info"), "white");
            m_centreName = label(QStringLiteral("rname"), "cyan");
            m_exits = label(QStringLiteral("exits"), "lime");
        } else {
            const auto i = static_cast<std::size_t>(k);
            m_info[i] = label(QStringLiteral("info2_%1").arg(k), "white");
            m_names[i] = label(QStringLiteral("rname2_%1").arg(k), "cyan");
            m_types[i] = label(QStringLiteral("etype_%1").arg(k), "white");
        }
        layout->addStretch(1);
    }
    return area;
}

// A small compass for the small form, on the same tables with a step of 14 + 4 = 18 pixels.
// loadExits() colours the ten directions, while the middle one stays black.
QWidget* MapEditorWindow::buildMarkers()
{
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("markers"));
    box->setFixedSize(4 * (kMark + 4), 3 * (kMark + 4));
    for (int k = 0; k <= 10; ++k) {
        auto* mark = new QFrame(box);
        mark->setObjectName(QStringLiteral("chkDir_%1").arg(k));
        mark->setGeometry(kCol[k] * (kMark + 4), kRowOf[k] * (kMark + 4), kMark, kMark);
        mark->setFrameShape(QFrame::Box);
        paint(mark, k == 10 ? "black" : "white");
        m_marks[static_cast<std::size_t>(k)] = mark;
    }
    return box;
}

// Looked up afresh on every call because the Room editor can be opened or closed while this window
// is up. It gives null when that window isn't there or has another type, and each caller checks
// for it.
RoomEditorHost* MapEditorWindow::host() const
{
    return dynamic_cast<RoomEditorHost*>(m_main.window(QString::fromLatin1(RoomEditorForm)));
}

std::int32_t MapEditorWindow::shownMap() const
{
    const RoomEditorHost* h = host();
    // Without a Room editor the map is 0, and so is the room in shownRoom(); loadExits() then
    // describes 0/0.
    return h ? h->shownMap() : 0;
}

std::int32_t MapEditorWindow::shownRoom() const
{
    const RoomEditorHost* h = host();
    return h ? h->shownRoom() : 0;
}

bool MapEditorWindow::saveShown()
{
    RoomEditorHost* h = host();
    // No Room editor counts as not saved.
    return h && h->saveShownRoom();
}

void MapEditorWindow::showRoom(std::int32_t map, std::int32_t room)
{
    if (RoomEditorHost* h = host())
        h->showStoredRoom(map, room);
}

// Redraws panels, markers and labels for the shown room. A present exit turns its panel black. Its
// marker is black too if the exit's room exists and red if not, while white means no exit; the
// name turns red in the same case, which is how a dangling exit is spotted in either form.
void MapEditorWindow::loadExits()
{
    const RoomEditorHost* h = host();
    const MiniMap m = describeRoom(m_game, shownMap(), shownRoom());
    for (std::size_t k = 0; k < 10; ++k) {
        const MiniMapExit& e = m.exits[k];
        paint(m_panels[k], e.present ? "black" : "white");
        paint(m_marks[k], !e.present ? "white" : e.exists ? "black" : "red");
        m_info[k]->setText(QString::fromStdString(e.info));
        m_names[k]->setText(QString::fromStdString(e.name));
        colour(m_names[k], e.present && !e.exists ? "red" : "cyan");
        m_types[k]->setText(QString::fromStdString(e.type));
    }
    m_centreInfo->setText(QString::fromStdString(m.info));
    // Taken from the Room editor while it is open, so a name not yet stored is shown as it stands
    // there.
    m_centreName->setText(h ? h->shownName() : QString::fromStdString(m.name));
    m_exits->setText(QString::fromStdString(m.exitsText));
}

// Sets the flag eventFilter() tests before it treats a key as a move; the button's caption is the
// visible sign of it.
void MapEditorWindow::setKeypad(bool on)
{
    m_keypad = on;
    m_keypadButton->setText(on ? tr("Keypad Movement Enabled") : tr("Enable Keypad Movement"));
}

void MapEditorWindow::setSmallForm(bool small)
{
    m_miniMap->setVisible(!small);
    m_gotoRow->setVisible(!small);
    m_markers->setVisible(small);
    // The window is resized before its frame, since the frame takes its size from the window
    // inside.
    adjustSize();
    if (QWidget* frame = parentWidget())
        frame->adjustSize();
}

void MapEditorWindow::showSwitches()
{
    for (std::size_t i = 0; i < m_switches.size(); ++i) {
        // Keeps setChecked() from sending signals, as this only copies the state held by m_editing
        // into the boxes.
        const QSignalBlocker block(m_switches[i]);
        m_switches[i]->setChecked(m_editing->switches.checked[i]);
        m_switches[i]->setEnabled(m_editing->switches.enabled[i]);
    }
}

// Every move, by button or key, passes through here. The typed next room number is handed to
// MapEditing first, and if it can't be read, nothing moves.
void MapEditorWindow::moveTo(int direction)
{
    bool read = false;
    guarded(m_game.prompter(), [&] {
        m_editing->nextNewRoom = leadingInt32(m_next->text().toStdString());
        read = true;
    });
    if (!read)
        return;
    const std::int64_t before = m_editing->nextNewRoom;
    m_editing->move(direction);
    // The box is rewritten only when the move used up the number: 250 becoming 251 shows 251,
    // while an unchanged number leaves the typed text alone.
    if (m_editing->nextNewRoom != before)
        m_next->setText(QString::number(m_editing->nextNewRoom));
}

bool MapEditorWindow::eventFilter(QObject* watched, QEvent* event)
{
    // In these three boxes digits must stay digits: the keypad mode goes off when one gains the
    // focus and back on when it loses it.
    const bool numberBox = watched == m_next || watched == m_gotoMap || watched == m_gotoRoom;
    switch (event->type()) {
    case QEvent::FocusIn:
        if (numberBox)
            setKeypad(false);
        break;
    case QEvent::FocusOut:
        if (numberBox)
            setKeypad(true);
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Tested before the number boxes are let through, so Escape closes the window from them
        // too.
        if (event->type() == QEvent::KeyPress && key->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        if (!m_keypad || numberBox)
            break;
        // Keys that stand for no direction go on to their widget as usual. For the others both
        // press and release are taken, and repeats sent by a held key move nothing, so one stroke
        // is one step.
        const int d = directionOfKey(*key);
        if (d < 0)
            break;
        // The press is taken so that it moves no focus; the move comes
        // with the release.
        if (event->type() == QEvent::KeyRelease && !key->isAutoRepeat())
            moveTo(d);
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool MapEditorWindow::event(QEvent* event)
{
    keepFixedEditorFrame(*this, *event);
    return QWidget::event(event);
}

void MapEditorWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The steps below run on the first show only; showing the window again keeps the form and
    // focus the person left. They wait for this moment because bigFormFits() measures the real
    // frame.
    if (m_placed)
        return;
    m_placed = true;
    if (m_big->isChecked() && !bigFormFits()) {
        // Cut off at the bottom, the big form would hide the mini map's
        // lower row: the small form it is, until the person picks one.
        m_small->setChecked(true);
        // Remembers that the window chose this form by itself, so that closing doesn't save it as
        // the person's setting.
        m_smallToFit = true;
    }
    m_keypadButton->setFocus();
    setKeypad(true);
}

void MapEditorWindow::closeEvent(QCloseEvent* event)
{
    // The frame and the window both pass the close on: the steps run once.
    if (m_closed) {
        event->accept();
        return;
    }
    // Set before the steps, so a second close arriving during them is simply accepted.
    m_closed = true;
    if (RoomEditorHost* h = host()) {
        h->setMapEditorOpen(false);
        // Values typed into the Room editor since the last move stay there,
        // for its next save (or its close) to write or refuse as usual:
        // showing the stored room over them would lose them.
        if (!h->hasTypedValues())
            h->showStoredRoom(h->shownMap(), h->shownRoom());
    }
    Settings& s = m_game.settings();
    for (const auto& [which, names] : kSwitches)
        s.write("Options", mapSwitchSetting(which), m_editing->switches.on(which) ? "1" : "0");
    // Saved as typed, without turning it into a number; the text is read again when a move needs
    // it.
    s.write("Options", "MapEditorNextNewRoom", m_next->text().toStdString());
    // When the small form came only from a lack of room, the stored setting is left alone and the
    // big form is tried again next time.
    if (!m_smallToFit)
        s.write("Windows", "MapEditorSmall", m_small->isChecked() ? "1" : "0");
    event->accept();
}

} // namespace gvt
