/*
 * Checks the references of the open game and lists the problems in a table that can be filtered,
 * sorted, copied, saved and used to open the record at fault. refresh() reads the game and
 * replaces m_problems, fill() builds one model row per problem, and applyFilter() marks the rows
 * that the proxy lets through. Each row carries its problem's index in m_problems, which is how
 * copying, saving and opening find the problem again whatever the sort order. The list and the
 * rows must therefore be replaced together. A change in the game restarts a short timer, and its
 * timeout calls refresh().
 */
#include "gui/tools/checkreferenceswindow.h"

#include "core/base/prompter.h"
#include "core/game/game.h"
#include "gui/rooms/roomwindows.h"
#include "gui/shell/navigator.h"
#include "gui/shell/windowhost.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace gvt {

namespace {

// The model's column order. The header labels and the texts array in fill() must list their
// entries in this same order; ColumnCount is only the size.
enum Column { Kind, Record, Field, Target, Problem, Severity, ColumnCount };

// The property the form builder gives each bound control: its field's name.
constexpr const char* FieldProperty = "gvtField";

// applyFilter() compares cells with these exact words, so a change here has to be made there too.
QString severityText(RefSeverity s)
{
    return s == RefSeverity::Error ? QStringLiteral("error") : QStringLiteral("warning");
}

// Brings the control of `field` into view in `editor` (its tab chosen) and
// gives it the focus.
void focusField(QWidget& editor, const QString& field)
{
    for (QWidget* w : editor.findChildren<QWidget*>()) {
        if (w->property(FieldProperty).toString() != field)
            continue;
        // A QTabWidget keeps its pages in an inner stack, so the tab widget is the page's
        // grandparent. The climb goes on up to the editor, which also turns the outer tabs when
        // tab widgets are nested.
        for (QWidget* page = w; page && page != &editor; page = page->parentWidget()) {
            QWidget* stack = page->parentWidget();
            if (auto* tabs = qobject_cast<QTabWidget*>(stack ? stack->parentWidget() : nullptr)) {
                const int i = tabs->indexOf(page);
                // The index is -1 when this ancestor is not itself a page of that tab widget.
                if (i >= 0)
                    tabs->setCurrentIndex(i);
            }
        }
        w->setFocus(Qt::OtherFocusReason);
        return;
    }
}

// Users and bankbooks have no number: their editors' lists are searched for
// the name.
void selectNamed(QWidget& editor, const QString& name)
{
    for (QListWidget* list : editor.findChildren<QListWidget*>()) {
        // The match ignores case. The first list with a match wins, and with no match anywhere the
        // selection stays as it was.
        const auto found = list->findItems(name, Qt::MatchStartsWith);
        if (!found.isEmpty()) {
            list->setCurrentItem(found.front());
            return;
        }
    }
}

// Names the window for files that openLine() opens by form; a null result sends it to the
// navigator, which opens by record number.
const char* formOf(FileId id)
{
    switch (id) {
    case FileId::Bank:
        return "frmBank";
    case FileId::Action:
        return "frmAction";
    default:
        return nullptr;
    }
}

} // namespace

// The controls get their starting values before any signal is connected, so setting them up runs
// no check; the refresh() at the end runs the first one.
CheckReferencesWindow::CheckReferencesWindow(Game& game, WindowHost& main)
    : m_game(game), m_main(main), m_filter(new QLineEdit(this)), m_severity(new QComboBox(this)),
      m_oneWay(new QCheckBox(QStringLiteral("One-way exits"), this)),
      m_unreachable(new QCheckBox(QStringLiteral("Rooms no exit leads to"), this)),
      m_summary(new QLabel(this)), m_table(new QTableView(this)),
      m_model(new QStandardItemModel(0, ColumnCount, this)), m_proxy(new QSortFilterProxyModel(this)),
      m_again(new QTimer(this))
{
    setObjectName(QStringLiteral("frmCheckReferences"));
    setWindowTitle(QStringLiteral("Check References"));

    m_filter->setObjectName(QStringLiteral("txtFilter"));
    m_filter->setPlaceholderText(QStringLiteral("Filter"));
    m_filter->setClearButtonEnabled(true);
    m_severity->setObjectName(QStringLiteral("cmbSeverity"));
    m_severity->addItems(
        {QStringLiteral("Errors and warnings"), QStringLiteral("Errors"), QStringLiteral("Warnings")});
    m_oneWay->setObjectName(QStringLiteral("chkOneWay"));
    m_unreachable->setObjectName(QStringLiteral("chkUnreachable"));
    m_oneWay->setChecked(true);
    m_unreachable->setChecked(true);
    m_summary->setObjectName(QStringLiteral("lblSummary"));
    // The summary may hold problem texts from the file reader, which Qt could otherwise take for
    // rich text.
    m_summary->setTextFormat(Qt::PlainText);

    m_model->setHorizontalHeaderLabels({QStringLiteral("Kind"), QStringLiteral("Record"),
                                        QStringLiteral("Field"), QStringLiteral("Target"),
                                        QStringLiteral("Problem"), QStringLiteral("Severity")});
    m_proxy->setSourceModel(m_model);
    m_proxy->setFilterKeyColumn(-1);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    // Sorting compares the values fill() stores under this role, not the displayed text.
    m_proxy->setSortRole(Qt::UserRole);
    m_table->setObjectName(QStringLiteral("grdProblems"));
    m_table->setModel(m_proxy);
    m_table->setSortingEnabled(true);
    // Column -1 means no sorting, so the lines start in the check's own order until a header is
    // clicked.
    m_table->sortByColumn(-1, Qt::AscendingOrder);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(false);
    m_table->horizontalHeader()->setSectionResizeMode(Problem, QHeaderView::Stretch);
    m_table->setToolTip(QStringLiteral("Double-click a line, or press Enter, to open the record"));

    auto* refreshButton = new QPushButton(QStringLiteral("&Refresh"), this);
    refreshButton->setObjectName(QStringLiteral("cmdRefresh"));
    auto* copyButton = new QPushButton(QStringLiteral("&Copy"), this);
    copyButton->setObjectName(QStringLiteral("cmdCopy"));
    auto* saveButton = new QPushButton(QStringLiteral("&Save As..."), this);
    saveButton->setObjectName(QStringLiteral("cmdSave"));
    auto* close = new QPushButton(QStringLiteral("C&lose"), this);
    close->setObjectName(QStringLiteral("cmdClose"));

    auto* top = new QHBoxLayout;
    auto* show = new QLabel(QStringLiteral("Sh&ow:"), this);
    show->setBuddy(m_filter);
    top->addWidget(show);
    top->addWidget(m_filter, 1);
    top->addWidget(m_severity);
    top->addWidget(m_oneWay);
    top->addWidget(m_unreachable);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_summary, 1);
    bottom->addWidget(refreshButton);
    bottom->addWidget(copyButton);
    bottom->addWidget(saveButton);
    bottom->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_table, 1);
    layout->addLayout(bottom);
    resize(900, 420);

    // The filter text and severity only hide or show lines already found. The two check boxes are
    // options of the check itself, so they need a new run.
    connect(m_filter, &QLineEdit::textChanged, this, [this] { applyFilter(); });
    connect(m_severity, &QComboBox::currentIndexChanged, this, [this] { applyFilter(); });
    connect(m_oneWay, &QCheckBox::toggled, this, [this] { refresh(); });
    connect(m_unreachable, &QCheckBox::toggled, this, [this] { refresh(); });
    connect(m_table, &QTableView::activated, this, [this](const QModelIndex& i) { openLine(i); });
    connect(refreshButton, &QPushButton::clicked, this, [this] { refresh(); });
    connect(copyButton, &QPushButton::clicked, this, [this] { copy(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    // Inside a parent widget it is the parent that closes; without one the window closes itself.
    connect(close, &QPushButton::clicked, this, [this] {
        if (QWidget* frame = parentWidget())
            frame->close();
        else
            this->close();
    });

    // Writes come in bursts (a save, a bulk run): one check after the last.
    m_again->setSingleShot(true);
    m_again->setInterval(150);
    connect(m_again, &QTimer::timeout, this, [this] { refresh(); });
    // Each start() begins the wait again: writes at 0, 100 and 200 ms lead to one check at about
    // 350 ms.
    m_changes = m_game.notifier().subscribe([this](const RecordChange&) { m_again->start(); });

    refresh();
}

// Sets just the two checks that have a box; the others keep the defaults of ReferenceCheckOptions.
ReferenceCheckOptions CheckReferencesWindow::options() const
{
    ReferenceCheckOptions o;
    o.checks[static_cast<std::size_t>(RefCheck::OneWayExit)] = m_oneWay->isChecked();
    o.checks[static_cast<std::size_t>(RefCheck::UnreachableRoom)] = m_unreachable->isChecked();
    return o;
}

void CheckReferencesWindow::refresh()
{
    // A waiting timer is dropped, since this run already covers the change that started it.
    m_again->stop();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const WorldRows world = readGameRows(m_game, allFiles());
    m_problems = checkReferences(world, options());
    QApplication::restoreOverrideCursor();
    // A file that could not be read does not stop the check; its problem is added to the summary,
    // so an incomplete result can be told from a full one.
    QStringList unread;
    for (const FileRows& rows : world.files)
        if (!rows.read)
            unread << QString::fromStdString(rows.problem);
    fill();
    // Counts cover the whole list, not just the lines the filter shows. Whatever is not an error
    // counts as a warning: 4 problems with 1 error give "1 error and 3 warnings found in the
    // references."
    std::size_t errors = 0;
    for (const auto& p : m_problems)
        errors += p.severity == RefSeverity::Error;
    const std::size_t warnings = m_problems.size() - errors;
    QString summary = m_problems.empty()
                          ? QStringLiteral("No problems found in the references.")
                          : QStringLiteral("%1 %2 and %3 %4 found in the references.")
                                .arg(errors)
                                .arg(errors == 1 ? QStringLiteral("error") : QStringLiteral("errors"))
                                .arg(warnings)
                                .arg(warnings == 1 ? QStringLiteral("warning") : QStringLiteral("warnings"));
    if (!unread.isEmpty())
        summary += QStringLiteral(" Not read: ") + unread.join(QStringLiteral("; "));
    m_summary->setText(summary);
}

// Rebuilds the rows from m_problems. Under Qt::UserRole each cell holds its sort key, and the Kind
// cell also holds the problem's index at +1 and, from applyFilter(), the shown mark at +2.
// Painting is off until the filter has run, so no half-built table appears.
void CheckReferencesWindow::fill()
{
    m_table->setUpdatesEnabled(false);
    m_model->removeRows(0, m_model->rowCount());
    m_model->setRowCount(static_cast<int>(m_problems.size()));
    for (std::size_t i = 0; i < m_problems.size(); ++i) {
        const ReferenceProblem& p = m_problems[i];
        const QString texts[ColumnCount] = {
            QString::fromLatin1(fileWord(p.file)), QString::fromStdString(p.record),
            QString::fromStdString(p.field),       QString::fromStdString(p.target),
            QString::fromStdString(p.problem),     severityText(p.severity)};
        for (int c = 0; c < ColumnCount; ++c) {
            auto* item = new QStandardItem(texts[c]);
            // Sorting by a column keeps the check's own order within equal values.
            item->setData(c == Record || c == Kind ? QVariant(static_cast<qulonglong>(i))
                                                   : QVariant(texts[c]),
                          Qt::UserRole);
            // Kept apart from the sort key, so that shownText() and openLine() do not depend on
            // how a column sorts.
            if (c == Kind)
                item->setData(static_cast<qulonglong>(i), Qt::UserRole + 1);
            m_model->setItem(static_cast<int>(i), c, item);
        }
    }
    m_table->resizeColumnsToContents();
    m_table->horizontalHeader()->setSectionResizeMode(Problem, QHeaderView::Stretch);
    applyFilter();
    m_table->setUpdatesEnabled(true);
}

// The proxy can test one expression only, so both conditions are worked out here and stored as a
// single true or false on the Kind cell, which the proxy then filters on.
void CheckReferencesWindow::applyFilter()
{
    const int severity = m_severity->currentIndex();
    const QString text = m_filter->text();
    // One expression over every column, and the severity column alone.
    for (int row = 0; row < m_model->rowCount(); ++row) {
        // The numbers follow the order of the combo box entries: 0 lets both severities through, 1
        // keeps errors, 2 keeps warnings.
        bool shown =
            severity == 0 || m_model->item(row, Severity)->text() ==
                                 (severity == 1 ? QStringLiteral("error") : QStringLiteral("warning"));
        // One matching column is enough, and the severity word counts too: typing "warn" keeps
        // every warning line.
        if (shown && !text.isEmpty()) {
            shown = false;
            for (int c = 0; c < ColumnCount && !shown; ++c)
                shown = m_model->item(row, c)->text().contains(text, Qt::CaseInsensitive);
        }
        m_model->item(row, Kind)->setData(shown, Qt::UserRole + 2);
    }
    // These replace the constructor's filter column. The stored bool is compared as text, "true"
    // or "false".
    m_proxy->setFilterRole(Qt::UserRole + 2);
    m_proxy->setFilterKeyColumn(Kind);
    m_proxy->setFilterFixedString(QStringLiteral("true"));
}

// Walks the proxy, not m_problems, so hidden lines are left out and the table's order is kept.
// Each line ends in a newline; with nothing shown the text is empty.
QString CheckReferencesWindow::shownText() const
{
    QString out;
    for (int row = 0; row < m_proxy->rowCount(); ++row) {
        const auto i = m_proxy->index(row, Kind).data(Qt::UserRole + 1).toULongLong();
        out +=
            QString::fromStdString(problemLine(m_problems[static_cast<std::size_t>(i)])) + QLatin1Char('\n');
    }
    return out;
}

void CheckReferencesWindow::copy()
{
    QApplication::clipboard()->setText(shownText());
}

void CheckReferencesWindow::save()
{
    const QString file = m_chooseFile ? m_chooseFile()
                                      : QFileDialog::getSaveFileName(this, QStringLiteral("Save the List As"),
                                                                     QStringLiteral("references.txt"),
                                                                     QStringLiteral("Text files (*.txt)"));
    // An empty name means the choice was cancelled.
    if (file.isEmpty())
        return;
    QFile out(file);
    // write() may only fill the buffer, so a full disk can first show up in flush(); both results
    // are tested.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(shownText().toUtf8()) < 0 ||
        !out.flush()) {
        m_main.prompter().message("Could not write " + file.toStdString() + ": " +
                                  out.errorString().toStdString());
        return;
    }
}

// The index belongs to the proxy and may lie in any column, so the problem's index is read from
// the Kind cell of the same row.
void CheckReferencesWindow::openLine(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    const auto i = m_proxy->index(index.row(), Kind).data(Qt::UserRole + 1).toULongLong();
    // A copy, because a refresh() while the editor opens would replace m_problems and leave a
    // reference dangling.
    const ReferenceProblem p = m_problems[static_cast<std::size_t>(i)];
    Navigator& navigator = m_main.navigator();
    QWidget* editor = nullptr;
    if (const char* form = formOf(p.file)) {
        editor = m_main.openWindow(QString::fromLatin1(form));
    } else if (navigator.open(p.file, static_cast<double>(p.number))) {
        editor = navigator.openEditor(p.file);
    }
    if (!editor)
        return;
    // A room is found by map and number together, so the number given to the navigator is not
    // enough.
    if (p.file == FileId::Room) {
        if (auto* rooms = dynamic_cast<RoomEditorHost*>(editor))
            rooms->gotoRoom(p.map, static_cast<int>(p.number));
    } else if (p.file == FileId::User || p.file == FileId::Bank) {
        // Only the part before the first slash is searched for: "Bob/Main" looks for "Bob", and a
        // name without a slash is used whole.
        selectNamed(*editor, QString::fromStdString(p.record).section(QLatin1Char('/'), 0, 0));
    }
    // Comes last, once the record has been chosen; if no control carries the field's name, the
    // focus stays where it is.
    focusField(*editor, QString::fromStdString(p.field));
}

void registerCheckReferencesWindow(WindowRegistry& window)
{
    window.registerWindow(QStringLiteral("frmCheckReferences"),
                          [](Game& game, WindowHost& main) { return new CheckReferencesWindow(game, main); });
}

} // namespace gvt
