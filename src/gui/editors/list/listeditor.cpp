/*
 * Runs a window with a searchable record list on the left and the selected record's fields beside
 * it. List clicks, command buttons and search keys go to the session, which works through this
 * window to fill the list, move the selection and copy fields; the bindings carry values between
 * controls and working record. A derived editor calls buildForm() and then load(). List rows,
 * m_searchNames and the session's entries share one index, and m_settingSelection marks row
 * changes made by the program.
 */
#include "gui/editors/list/listeditor.h"

#include "core/base/codecs.h"
#include "core/editing/listsearch.h"
#include "core/game/game.h"
#include "gui/editors/form/formbuilder.h"
#include "gui/editors/form/storedtext.h"
#include "gui/editors/form/typinglimit.h"
#include "gui/shell/navigator.h"
#include "gui/shell/windowhost.h"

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

#include <utility>

namespace gvt {

namespace {
// Wide enough for a number and most of a 29-character name.
constexpr int kListChars = 24;
constexpr int kAccountListChars = 26;
constexpr int kListMinHeight = 200;

int charWidth(const QWidget* w)
{
    return w->fontMetrics().horizontalAdvance(QLatin1Char('x'));
}
} // namespace

// The session receives this window while it is still being constructed, so no records are loaded
// here; that waits for load(), when the form is in place.
ListEditor::ListEditor(Game& game, WindowHost& host, const ListKind& kind, QWidget* parent,
                       const SessionMaker& makeSession)
    : RecordEditorWindow(game, kind.file, parent), m_host(host),
      m_session(makeSession ? makeSession(game, *this) : std::make_unique<ListSession>(game, kind, *this)),
      m_bindings(game.record(fileDef(kind.file).record).layout()), m_search(new QLineEdit(this)),
      m_list(new QListWidget(this)), m_jumpLast(new QCheckBox(QStringLiteral("Jump to Last"), this)),
      m_buttons(new QGridLayout)
{
    setObjectName(QString::fromLatin1(kind.formName()));
    setWindowTitle(QString::fromLatin1(kind.caption));

    m_search->setObjectName(QStringLiteral("txtSearch"));
    m_search->installEventFilter(this);
    m_list->setObjectName(QStringLiteral("lstDatabase"));
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // An account name is wider than a number.
    m_list->setMinimumWidth((kind.keyField ? kAccountListChars : kListChars) * charWidth(m_list));
    m_list->setMinimumHeight(kListMinHeight);
    connect(m_list, &QListWidget::currentRowChanged, this, [this] {
        // setEntries() and setSelectedIndex() move the current row themselves; passing that on
        // would make the session treat its own update as a click.
        if (m_settingSelection)
            return;
        m_session->listClick();
        // A mouse press selects the item it hit after this signal: a click
        // the session refused must not leave that item highlighted.
        QMetaObject::invokeMethod(
            this,
            [this] {
                const int shown = m_session->shownIndex();
                if (shown >= 0 && (m_list->currentRow() != shown || !m_list->item(shown)->isSelected()))
                    setSelectedIndex(shown);
            },
            Qt::QueuedConnection);
    });
    m_jumpLast->setObjectName(QStringLiteral("chkJumpLast"));

    auto button = [this](const char* name, const QString& caption, int row, int column,
                         void (ListSession::*step)()) {
        connect(addButton(name, caption, row, column), &QPushButton::clicked, this,
                [this, step] { (m_session.get()->*step)(); });
    };
    // A kind without an insert prompt gets no Insert button, and its grid cell stays empty.
    if (kind.insertPrompt)
        button("cmdInsert", QStringLiteral("&Insert"), 0, 0, &ListSession::insert);
    button("cmdDelete", QStringLiteral("&Delete"), 0, 1, &ListSession::remove);
    button("cmdSave", QStringLiteral("&Save"), 1, 0, &ListSession::save);
    button("cmdDiscard", QStringLiteral("Dis&card"), 1, 1, &ListSession::discard);

    auto* left = new QVBoxLayout;
    left->addWidget(m_search);
    left->addWidget(m_list, 1);
    left->addWidget(m_jumpLast);
    left->addLayout(m_buttons);

    // The window may grow; the list takes what the fields leave.
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
}

ListEditor::~ListEditor() = default;

// Call before load(): followTyping() connects only to the controls that exist by then.
void ListEditor::buildForm(const FormTable& table, std::vector<std::string> storeOrder)
{
    FormBuilder builder(game(), *this, m_bindings, &m_host.navigator());
    builder.setStoreOrder(std::move(storeOrder));
    builder.onEdited([this] { setRecordModified(true); });
    addFields(builder.build(table));
    m_frames = builder.frames();
}

// Null when the form has no frame of that name.
QGroupBox* ListEditor::frame(const char* name) const
{
    const auto it = m_frames.find(QString::fromLatin1(name));
    return it == m_frames.end() ? nullptr : it->second;
}

void ListEditor::addFields(QWidget* fields)
{
    fields->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // The cast relies on the constructor having installed a QHBoxLayout. Stretch 0 here against 1
    // for the list side gives spare width to the list.
    static_cast<QHBoxLayout*>(layout())->addWidget(fields, 0, Qt::AlignTop);
}

QPushButton* ListEditor::addButton(const char* name, const QString& caption, int row, int column)
{
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    // Keeps Enter in a text box from pressing one of these buttons when the window sits in a
    // dialog.
    b->setAutoDefault(false);
    m_buttons->addWidget(b, row, column);
    return b;
}

// Call once, after the form is built. A second call would connect the typing signals again.
void ListEditor::load()
{
    m_session->load();
    m_search->setFocus();
    followTyping();
    followChanges();
}

bool ListEditor::recordShown() const
{
    return m_session->recordShown();
}

bool ListEditor::saveShown()
{
    return m_session->saveShown();
}

bool ListEditor::closeSession()
{
    return m_session->close();
}

// Uses signals that come from the user: textEdited, activated and clicked are not sent when the
// program sets a text, a choice or a check mark, so showing a record does not mark it modified.
// The search box and the "Jump to Last" check box are left out, as they belong to no record.
void ListEditor::followTyping()
{
    // Besides the bound controls, an ability chosen by name in its slot.
    const auto typed = [this] { setRecordModified(true); };
    for (QLineEdit* box : findChildren<QLineEdit*>())
        if (box != m_search)
            connect(box, &QLineEdit::textEdited, this, typed);
    for (QComboBox* list : findChildren<QComboBox*>())
        connect(list, &QComboBox::activated, this, typed);
    for (QCheckBox* box : findChildren<QCheckBox*>())
        if (box != m_jumpLast)
            connect(box, &QCheckBox::clicked, this, typed);
}

// Only notes what a change calls for; applyChanges() does the work. The flags add up over several
// notices, so an update of one entry after an insertion still leaves the reload pending. The
// result tells whether anything here needs applying.
bool ListEditor::noticed(const RecordChange& change)
{
    if (change.kind == ChangeKind::Updated)
        m_renamed.push_back(change);
    const int shown = m_session->shownIndex();
    const bool listChanged = change.kind != ChangeKind::Updated;
    // An update matters to the fields only if it hit the shown record; other kinds of change may
    // have moved the rows and count regardless.
    const bool shownChanged =
        listChanged ||
        (shown >= 0 && m_session->sameRecord(m_session->entries()[static_cast<std::size_t>(shown)], change));
    m_reloadList = m_reloadList || listChanged;
    m_reshow = m_reshow || shownChanged;
    return shownChanged || !m_renamed.empty();
}

// Refreshes renamed entries first, then shows the record again unless it has been modified, so
// unsaved typing is not overwritten. Each flag is cleared as it is read.
void ListEditor::applyChanges()
{
    const bool reload = std::exchange(m_reloadList, false);
    // Renamed entries first: the list shows each record's name as stored.
    if (!reload)
        for (const RecordChange& change : std::exchange(m_renamed, {}))
            m_session->refreshEntries(change);
    m_renamed.clear();
    if (!std::exchange(m_reshow, false) || recordModified() || !m_session->recordShown())
        return;
    // With the rows unchanged, discarding is enough to show the record again, and there are no
    // edits to lose.
    if (!reload) {
        m_session->discard();
        return;
    }
    // A copy, not a reference, because load() replaces the entries. The record is then found again
    // by identity, since its index may have shifted.
    const ListEntry shown = m_session->entries()[static_cast<std::size_t>(m_session->shownIndex())];
    m_session->load();
    m_session->selectSame(shown);
}

void ListEditor::gotoNumber(std::int32_t number)
{
    m_session->gotoNumber(number);
}

// A keyed record reads "Name - key", a numbered one "12   Name" with three spaces. searchText()
// works on this text, so a change of format affects searching too.
QString ListEditor::entryText(const ListEntry& e) const
{
    if (m_session->kind().keyField)
        return shownText(e.name) + QStringLiteral(" - ") + shownText(cutAtNul(e.key));
    return QString::number(e.shownNumber) + QStringLiteral("   ") + shownText(e.name);
}

QString ListEditor::searchText(const QString& text) const
{
    // A character is searched from the start of its entry, its first name;
    // a numbered record by the name after its number.
    if (m_session->kind().keyField)
        return text;
    // searchName() gets a view into this array, so it has to stay alive until the result has been
    // converted.
    const QByteArray utf8 = text.toUtf8();
    return QString::fromUtf8(
        searchName(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size()))));
}

void ListEditor::setEntries(const std::vector<ListEntry>& entries)
{
    // Clearing and filling the list moves its current row, which must not reach the session as
    // clicks.
    m_settingSelection = true;
    m_list->setUpdatesEnabled(false);
    m_list->clear();
    m_searchNames.clear();
    m_searchNames.reserve(entries.size());
    for (const ListEntry& e : entries) {
        const QString text = entryText(e);
        auto* item = new QListWidgetItem(text);
        item->setData(Qt::UserRole, e.number);
        m_list->addItem(item);
        m_searchNames.push_back(searchText(text));
    }
    m_list->setUpdatesEnabled(true);
    m_settingSelection = false;
}

void ListEditor::entryChanged(int index, const ListEntry& e)
{
    QListWidgetItem* item = m_list->item(index);
    if (!item)
        return;
    const QString text = entryText(e);
    item->setText(text);
    // Renewed along with the row's text; otherwise the search would still match the old name.
    m_searchNames[static_cast<std::size_t>(index)] = searchText(text);
}

int ListEditor::selectedIndex() const
{
    return m_list->currentRow();
}

// An index of -1 leaves no row current, and there is then nothing to scroll to.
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
    // Cleared last, so that nothing done while showing the record leaves it marked as modified.
    setRecordModified(false);
}

void ListEditor::showExtras(const WorkingRecord&) {}

void ListEditor::copyToRecord(WorkingRecord& record)
{
    m_bindings.store(record, game().prompter());
}

void ListEditor::copyShownToRecord(WorkingRecord& record)
{
    m_bindings.storeShown(record, game().prompter());
}

bool ListEditor::eventFilter(QObject* watched, QEvent* event)
{
    // Acts on the release, when the box already holds the typed character, and passes the event on
    // as usual.
    if (watched == m_search && event->type() == QEvent::KeyRelease)
        searchKeyReleased(*static_cast<QKeyEvent*>(event));
    return QWidget::eventFilter(watched, event);
}

// Searches for the typed prefix, which is the box's text without its selected tail: "sword" with
// "word" selected searches for "s". Down and Right search even if the text is unchanged; Down also
// moves the focus to the list.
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
    // Releasing a key that typed nothing, such as Shift, must not start a new search.
    if (!command && m_search->text() == m_searchedText)
        return;
    // Backspace over a selected tail removes only the tail, so the text would still give the old
    // prefix. Shortening m_prefix itself takes one letter off the search.
    if (code == Qt::Key_Backspace) {
        if (!m_prefix.isEmpty())
            m_prefix.chop(1);
    } else {
        const QString text = m_search->text();
        m_prefix = text.left(text.size() - m_search->selectedText().size());
    }
    const bool next = code == Qt::Key_Right;
    // Right searches on from the current row, with -1 for no row raised to 0; other keys start at
    // the top.
    const std::size_t start = next ? static_cast<std::size_t>(std::max(0, selectedIndex())) : 0;
    const auto picks = listSearch(m_searchNames.size(), start, next, [this](std::size_t i) {
        return m_searchNames[i].startsWith(m_prefix, Qt::CaseInsensitive);
    });
    // The current row is read again for each pick, as the session may refuse a selection or move
    // it.
    for (std::size_t pick : picks)
        if (static_cast<int>(pick) != selectedIndex())
            m_session->select(static_cast<int>(pick));
    const int selected = selectedIndex();
    const int length = selected >= 0 ? static_cast<int>(m_list->item(selected)->text().size()) : 0;
    // The start is held within the text because Qt rejects one past its end, while a length that
    // runs over is cut to fit.
    m_search->setSelection(static_cast<int>(std::min(m_prefix.size(), m_search->text().size())), length);
    // Taken last, so changes made to the box during the search are not mistaken for typing at the
    // next key.
    m_searchedText = m_search->text();
}

} // namespace gvt
