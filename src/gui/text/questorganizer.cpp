/*
 * Shows a quest text file as a tree, with the numbers and description of the selected line beside
 * it, and opens the textblock editor on those numbers. fill() parses the file into nodes and
 * stores each node's line on its tree item; select() uses that line to look up the details in a
 * fresh reading of the file. The edit buttons take their block and part from the labels as they
 * stand at the click. Reload does not refill the tree but has the shell open the window anew.
 */
#include "gui/text/questorganizer.h"

#include "core/base/prompter.h"
#include "core/game/game.h"
#include "core/settings/settings.h"
#include "core/text/questfile.h"
#include "gui/editors/editorframe.h"
#include "gui/editors/form/storedtext.h"
#include "gui/editors/form/typinglimit.h"
#include "gui/shell/desktopfile.h"
#include "gui/shell/windowhost.h"
#include "gui/text/textblockeditor.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <optional>
#include <sstream>

namespace gvt {

namespace {

const QString kCaption = QStringLiteral("Quest Organizer -- ");
constexpr int KeyRole = Qt::UserRole;
constexpr int LineRole = Qt::UserRole + 1;

// Gives nullopt when the path is missing, is no regular file or cannot be opened; an empty file
// gives an empty string instead. The error_code form makes a failed check count as "no file"
// rather than throw, and binary mode keeps line endings as they are on disk.
std::optional<std::string> readAll(const std::string& path)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

QIcon icon(QuestNode::Kind kind)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    switch (kind) {
    case QuestNode::Kind::Root:
    case QuestNode::Kind::Quest: { // STAR
        QPainterPath star;
        // Ten corners, 36 degrees apart, alternate between the tips at radius 7.5 and the notches
        // at 3.2. As y grows downwards, starting at -pi/2 puts the first tip at the top: i = 0
        // gives (8, 1).
        for (int i = 0; i < 10; ++i) {
            const double r = i % 2 ? 3.2 : 7.5;
            const double a = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
            const QPointF pt(8 + r * std::cos(a), 8.5 + r * std::sin(a));
            if (i == 0)
                star.moveTo(pt);
            else
                star.lineTo(pt);
        }
        star.closeSubpath();
        p.setPen(QColor(150, 110, 0));
        p.setBrush(QColor(255, 200, 0));
        p.drawPath(star);
        break;
    }
    case QuestNode::Kind::Group: { // ARROW
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 90, 200));
        // The corners run clockwise from the upper left of the shaft, with the point at (14, 8).
        const QPointF arrow[] = {{2, 6}, {8, 6}, {8, 2}, {14, 8}, {8, 14}, {8, 10}, {2, 10}};
        p.drawPolygon(arrow, 7);
        break;
    }
    case QuestNode::Kind::Entry:
    case QuestNode::Kind::Comment: // PAPER
        p.setPen(QColor(90, 90, 90));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3.5, 1.5, 9, 13));
        for (int y = 5; y <= 11; y += 3)
            p.drawLine(QPointF(5.5, y), QPointF(10.5, y));
        break;
    }
    return QIcon(pm);
}

} // namespace

// The file name is joined straight onto programFolder(), so the folder has to end with its
// separator.
QuestOrganizer::QuestOrganizer(Game& game, WindowHost& main, QWidget* parent)
    : QWidget(parent), m_game(game), m_main(main), m_path(game.settings().programFolder() + "GVT-Quests.txt")
{
    setObjectName(QStringLiteral("frmQuests"));
    setWindowTitle(kCaption + QStringLiteral("Quests"));

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("tvwQuests"));
    m_tree->setHeaderHidden(true);
    m_tree->setFixedSize(330, 380);
    // Connected before the labels that select() writes to exist. That holds because items are
    // first added by fill(), the constructor's last step; filling the tree sooner could run
    // select() on unset pointers.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { select(item); });

    auto value = [this](const char* name) {
        auto* l = new QLabel(QStringLiteral("0"), this);
        l->setObjectName(QString::fromLatin1(name));
        l->setMinimumWidth(60);
        l->setFrameShape(QFrame::StyledPanel);
        return l;
    };
    auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    m_number = value("lblTextNum");
    m_part = value("lblPartNum");
    m_link = value("lblLinksTo");
    QPushButton* edit = button("cmdEdit", QStringLiteral("E&dit"));
    QPushButton* editLink = button("cmdEditLink2", QStringLiteral("Edit"));
    m_description = new QPlainTextEdit(this);
    m_description->setObjectName(QStringLiteral("txtDescription"));
    m_description->setReadOnly(true);
    m_description->setFixedWidth(260);
    QPushButton* reload = button("cmdReload", QStringLiteral("&Reload"));
    QPushButton* editFile = button("cmdEditFile", QStringLiteral("Edit F&ile"));

    auto* right = new QGridLayout;
    right->addWidget(new QLabel(QStringLiteral("Textblock number:"), this), 0, 0);
    right->addWidget(m_number, 0, 1);
    right->addWidget(edit, 0, 2);
    right->addWidget(new QLabel(QStringLiteral("Part Number:"), this), 1, 0);
    right->addWidget(m_part, 1, 1);
    right->addWidget(new QLabel(QStringLiteral("Links To:"), this), 2, 0);
    right->addWidget(m_link, 2, 1);
    right->addWidget(editLink, 2, 2);
    right->addWidget(m_description, 3, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(reload);
    buttons->addWidget(editFile);
    right->addLayout(buttons, 4, 0, 1, 3);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_tree);
    layout->addLayout(right);
    // The window takes the size its layout asks for and cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(edit, &QPushButton::clicked, this, [this] { editBlock(m_number->text(), m_part->text()); });
    // A link gives a block number only, so the jump goes to part 0 of that block.
    connect(editLink, &QPushButton::clicked, this,
            [this] { editBlock(m_link->text(), QStringLiteral("0")); });
    connect(editFile, &QPushButton::clicked, this, [this] {
        // The contents are thrown away; the reading only tells whether the file can be opened, so
        // that a missing one gets a message and not a failed launch.
        if (!readAll(m_path)) {
            m_game.prompter().message(m_path + " was not found.", MessageIcon::Information);
            return;
        }
        openWithDesktop(m_game.prompter(), m_path);
    });
    connect(reload, &QPushButton::clicked, this, [this] {
        // Opened afresh once this window's click has returned: the opening
        // closes this one first. The work area outlives both.
        WindowHost& shell = m_main;
        // The queued call captures the shell and not `this`, because this window may be gone by
        // the time it runs.
        QMetaObject::invokeMethod(
            &shell.workArea(), [&shell] { shell.openWindow(QStringLiteral("frmQuests")); },
            Qt::QueuedConnection);
    });
    fill();
}

void QuestOrganizer::fill()
{
    // Without the file the window still opens, with an empty tree and zeros in the labels.
    const auto content = readAll(m_path);
    if (!content) {
        m_game.prompter().message(m_path + " was not found.", MessageIcon::Information);
        return;
    }
    const std::vector<QuestNode> nodes = parseQuestFile(*content);
    std::vector<QTreeWidgetItem*> items;
    items.reserve(nodes.size());
    for (const QuestNode& n : nodes) {
        // `items` runs parallel to `nodes`, so a parent's index finds its tree item directly: a
        // node with parent 0 hangs under items[0]. This needs each parent to come before its
        // children in the list. A negative parent makes a top-level item.
        auto* item = n.parent < 0 ? new QTreeWidgetItem(m_tree)
                                  : new QTreeWidgetItem(items[static_cast<std::size_t>(n.parent)]);
        item->setText(0, shownText(n.text));
        item->setIcon(0, icon(n.kind));
        item->setData(0, KeyRole, QString::fromStdString(n.key));
        // The line is what select() later passes to questDetails, with 0 standing for an item that
        // has no details to look up.
        item->setData(0, LineRole, n.line);
        items.push_back(item);
    }
    items.front()->setExpanded(true);
}

void QuestOrganizer::select(QTreeWidgetItem* item)
{
    // Qt reports a null item when the tree no longer has a current one, for instance while it is
    // being cleared.
    if (!item)
        return;
    const int line = item->data(0, LineRole).toInt();
    // No file access is needed here: the labels go back to zero, the description is emptied and
    // the item's text becomes the window's caption.
    if (line == 0) {
        m_number->setText(QStringLiteral("0"));
        m_part->setText(QStringLiteral("0"));
        m_link->setText(QStringLiteral("0"));
        m_description->clear();
        setWindowTitle(kCaption + item->text(0));
        // When the window sits in an MDI frame, the frame's title is set as well, so that both
        // read the same.
        if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
            frame->setWindowTitle(windowTitle());
        return;
    }
    // The text is not kept between selections; each one reads the file again.
    const auto content = readAll(m_path);
    if (!content)
        return;
    const auto details = questDetails(*content, line);
    if (!details)
        return;
    m_number->setText(QString::number(details->number));
    m_part->setText(QString::number(details->part));
    m_link->setText(QString::number(details->link));
    m_description->setPlainText(shownText(details->description));
}

void QuestOrganizer::editBlock(const QString& block, const QString& part)
{
    const QString form = QStringLiteral("frmTextblock");
    // An editor that is already open is used again; a new one is opened only when there is none,
    // and if that fails too the request is dropped.
    QWidget* editor = m_main.window(form);
    if (!editor)
        editor = m_main.openWindow(form);
    if (!editor)
        return;
    auto* blocks = qobject_cast<TextblockEditor*>(editor);
    if (!blocks)
        return;
    // The block is brought up first and the editor is made the active window afterwards.
    blocks->showBlock(block, part);
    m_main.makeActive(form);
}

bool QuestOrganizer::event(QEvent* event)
{
    // The frame helper sees each event first, and the event then goes on to QWidget whatever the
    // helper did with it.
    keepFixedEditorFrame(*this, *event);
    return QWidget::event(event);
}

} // namespace gvt
