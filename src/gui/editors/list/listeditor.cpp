#include "gui/editors/list/listeditor.h"

#include "gui/editors/editorframe.h"

#include "core/game/game.h"
#include "core/editing/listsearch.h"
#include "gui/editors/list/storedtext.h"
#include "gui/editors/list/typinglimit.h"
#include "gui/editors/storedtextguard.h"
#include "gui/shell/mainwindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace gvt {

namespace {
// Wide enough for a number and most of a 29-character name.
constexpr int kListChars = 24;
constexpr int kListMinHeight = 200;

int charWidth(const QWidget* w)
{
    return w->fontMetrics().horizontalAdvance(QLatin1Char('x'));
}
} // namespace

ListEditor::ListEditor(Game& game, MainWindow& main, const ListKind& kind, QWidget* parent)
    : QWidget(parent), m_game(game), m_main(main), m_session(game, kind, *this),
      m_bindings(game.record(fileDef(kind.file).record).layout()), m_search(new QLineEdit(this)),
      m_list(new QListWidget(this)), m_jumpLast(new QCheckBox(QStringLiteral("Jump to Last"), this))
{
    setObjectName(QString::fromLatin1(kind.formName));
    setWindowTitle(QString::fromLatin1(kind.caption));

    m_search->setObjectName(QStringLiteral("txtSearch"));
    m_search->installEventFilter(this);
    m_list->setObjectName(QStringLiteral("lstDatabase"));
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setMinimumWidth(kListChars * charWidth(m_list));
    m_list->setMinimumHeight(kListMinHeight);
    connect(m_list, &QListWidget::currentRowChanged, this, [this] {
        if (!m_settingSelection)
            m_session.listClick();
    });
    m_jumpLast->setObjectName(QStringLiteral("chkJumpLast"));

    auto button = [this](const char* name, const QString& caption, void (ListSession::*step)()) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, step] { (m_session.*step)(); });
        return b;
    };
    auto* buttons = new QGridLayout;
    buttons->addWidget(button("cmdInsert", QStringLiteral("&Insert"), &ListSession::insert), 0, 0);
    buttons->addWidget(button("cmdDelete", QStringLiteral("&Delete"), &ListSession::remove), 0, 1);
    buttons->addWidget(button("cmdSave", QStringLiteral("&Save"), &ListSession::save), 1, 0);
    buttons->addWidget(button("cmdDiscard", QStringLiteral("Dis&card"), &ListSession::discard), 1, 1);

    auto* left = new QVBoxLayout;
    left->addWidget(m_search);
    left->addWidget(m_list, 1);
    left->addWidget(m_jumpLast);
    left->addLayout(buttons);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

ListEditor::~ListEditor() = default;

void ListEditor::setFields(QWidget* fields)
{
    static_cast<QHBoxLayout*>(layout())->addWidget(fields, 1);
}

void ListEditor::load()
{
    m_session.load();
    m_search->setFocus();
}

void ListEditor::gotoNumber(std::int32_t number)
{
    m_session.gotoNumber(number);
}

ListEditor* ListEditor::jumpTo(MainWindow& main, const QString& formName, std::int32_t number)
{
    QWidget* w = main.window(formName);
    if (!w)
        w = main.openWindow(formName);
    auto* editor = qobject_cast<ListEditor*>(w);
    if (!editor)
        return nullptr;
    editor->gotoNumber(number);
    if (QMdiSubWindow* frame = main.subWindow(formName)) {
        if (frame->isMinimized())
            frame->showNormal();
        main.mdiArea()->setActiveSubWindow(frame);
    }
    editor->activateWindow();
    return editor;
}

void ListEditor::setEntries(const std::vector<ListEntry>& entries)
{
    m_settingSelection = true;
    m_list->setUpdatesEnabled(false);
    m_list->clear();
    m_searchNames.clear();
    m_searchNames.reserve(entries.size());
    for (const ListEntry& e : entries) {
        const QString text = QString::number(e.shownNumber) + QStringLiteral("   ") + shownText(e.name);
        auto* item = new QListWidgetItem(text);
        item->setData(Qt::UserRole, e.number);
        m_list->addItem(item);
        const QByteArray utf8 = text.toUtf8();
        m_searchNames.push_back(QString::fromUtf8(
            searchName(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())))));
    }
    m_list->setUpdatesEnabled(true);
    m_settingSelection = false;
}

int ListEditor::selectedIndex() const
{
    return m_list->currentRow();
}

void ListEditor::setSelectedIndex(int index)
{
    m_settingSelection = true;
    m_list->setCurrentRow(index);
    if (index >= 0)
        m_list->scrollToItem(m_list->item(index));
    m_settingSelection = false;
}

bool ListEditor::jumpToLast() const
{
    return m_jumpLast->isChecked();
}

void ListEditor::showRecord(const WorkingRecord& record)
{
    m_bindings.show(record);
    showExtras(record);
}

void ListEditor::showExtras(const WorkingRecord&) {}

void ListEditor::copyToRecord(WorkingRecord& record)
{
    m_bindings.store(record, m_game.prompter());
}

QLineEdit* ListEditor::textBox(const QString& name, int typingLimit, int shownChars)
{
    auto* box = new QLineEdit(this);
    box->setObjectName(name);
    if (typingLimit > 0)
        setTypingLimit(box, typingLimit);
    guardStoredText(box);
    // QLineEdit's own hint is 17 'x' wide plus its margins.
    const int x = charWidth(box);
    box->setMinimumWidth(box->sizeHint().width() - 17 * x + shownChars * x);
    return box;
}

QComboBox* ListEditor::choiceList(const QString& name, const QStringList& entries)
{
    auto* list = new QComboBox(this);
    list->setObjectName(name);
    list->addItems(entries);
    list->setMaxVisibleItems(20);
    return list;
}

QCheckBox* ListEditor::checkBox(const QString& name, const QString& caption)
{
    auto* box = new QCheckBox(caption, this);
    box->setObjectName(name);
    return box;
}

QLabel* ListEditor::label(const QString& text)
{
    return new QLabel(text, this);
}

QPushButton* ListEditor::smallButton(const QString& name)
{
    auto* b = new QPushButton(QStringLiteral(">"), this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::TabFocus);
    const int side = b->fontMetrics().height() + 6;
    b->setFixedSize(side, side);
    return b;
}

void ListEditor::closeEvent(QCloseEvent* event)
{
    if (m_session.close())
        event->accept();
    else
        event->ignore();
}

bool ListEditor::event(QEvent* event)
{
    keepFixedEditorFrame(*this, *event);
    return QWidget::event(event);
}

bool ListEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_search && event->type() == QEvent::KeyRelease)
        searchKeyReleased(*static_cast<QKeyEvent*>(event));
    return QWidget::eventFilter(watched, event);
}

void ListEditor::searchKeyReleased(const QKeyEvent& key)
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
    const bool next = code == Qt::Key_Right;
    const std::size_t start = next ? static_cast<std::size_t>(std::max(0, selectedIndex())) : 0;
    const auto picks = listSearch(m_searchNames.size(), start, next, [this](std::size_t i) {
        return m_searchNames[i].startsWith(m_prefix, Qt::CaseInsensitive);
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
