/*
 * Builds the export form and turns it into an ExportOptions for runExport(). The constructor makes
 * one Row per entry of RowOrder and fills the range boxes and the folder from the settings; the
 * click handlers, go() and saveSettings() then work on those rows through m_rows. allClicked()
 * decides which range boxes can be edited, formatChanged() which kinds can be ticked. go() checks
 * the form before it starts a run, and closeEvent() saves folder and ranges once no run is going
 * on.
 */
#include "gui/exchange/exportwindow.h"

#include "core/base/codecs.h"
#include "core/base/runtimeerror.h"
#include "core/exchange/exporter.h"
#include "core/game/game.h"
#include "core/settings/settings.h"
#include "gui/shell/windowhost.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace gvt {

namespace {

using K = ExchangeKind;

// The window's rows, top to bottom.
const K RowOrder[] = {K::Items,    K::Monsters,   K::Spells, K::Shops,   K::Races, K::Classes,
                      K::Messages, K::Textblocks, K::Rooms,  K::Actions, K::Users, K::Bankbooks};

// Setting name of one value of a kind: a kind whose word is "Rooms" gives "ExportRoomsFrom" for
// "From". The constructor and saveSettings() both build names here, so what one writes the other
// finds.
std::string key(K k, const char* what)
{
    return std::string("Export") + exchangeInfo(k).word + what;
}

} // namespace

ExportWindow::ExportWindow(WindowHost& main)
    : ExchangeWindow(main, "frmDatabaseExport", tr("Database Exporter"))
{
    Settings& settings = main.game().settings();
    auto* layout = new QVBoxLayout(this);

    auto* kinds = new QGroupBox(tr("Databases to Export"), this);
    auto* grid = new QGridLayout(kinds);
    int col = 0;
    // The headings fix the columns used below: 0 the kind, 1 All, 2 Map, 3 From, 4 To.
    for (const char* heading : {"", "All", "Map", "From", "To"})
        grid->addWidget(new QLabel(tr(heading), kinds), 0, col++);
    // Row 0 holds the headings. The twelve kinds take rows 1 to 12, which leaves r at 13 for the
    // All and None buttons.
    int r = 1;
    for (K k : RowOrder) {
        const ExchangeKindInfo& info = exchangeInfo(k);
        const QString word = QString::fromLatin1(info.word);
        Row row{k};
        row.check = new QCheckBox(word, kinds);
        row.check->setObjectName("chk" + word);
        row.all = new QCheckBox(kinds);
        row.all->setObjectName("chk" + word + "All");
        grid->addWidget(row.check, r, 0);
        grid->addWidget(row.all, r, 1, Qt::AlignHCenter);
        if (info.hasRange) {
            // `name` goes into the object name and `what` into the setting name; the box starts
            // with the remembered text.
            auto box = [&](const QString& name, const char* what) {
                auto* e = new QLineEdit(kinds);
                e->setObjectName("txt" + word + name);
                e->setMaximumWidth(80);
                e->setText(QString::fromStdString(settings.read("Options", key(k, what))));
                return e;
            };
            row.from = box("From", "From");
            row.to = box("To", "To");
            grid->addWidget(row.from, r, 3);
            grid->addWidget(row.to, r, 4);
            // Rooms alone gets a map box; in the other rows `map` stays null, which allClicked(),
            // go() and saveSettings() test for.
            if (k == K::Rooms) {
                row.map = new QLineEdit(kinds);
                row.map->setObjectName("txtRoomsMap");
                row.map->setMaximumWidth(60);
                row.map->setText(QString::fromStdString(settings.read("Options", "ExportRoomsMap")));
                grid->addWidget(row.map, r, 2);
            }
            // Anything but a stored "0" ticks the box, so a range applies only if it was switched
            // on explicitly.
            row.all->setChecked(settings.read("Options", key(k, "All")) != "0");
        } else {
            // A kind without a range is fixed at All, so go() passes it on as a whole. Its box
            // pointers stay null.
            row.all->setChecked(true);
            row.all->setEnabled(false);
        }
        m_rows.push_back(row);
        ++r;
    }
    // clicked() is sent for the user's clicks and not for setChecked(), so each row is brought
    // into line once here. The handler keeps the kind and looks the row up again instead of
    // holding a reference into m_rows.
    for (Row& row : m_rows) {
        allClicked(row);
        connect(row.all, &QCheckBox::clicked, this, [this, k = row.kind] {
            for (Row& x : m_rows)
                if (x.kind == k)
                    allClicked(x);
        });
    }
    auto* allNone = new QWidget(kinds);
    auto* an = new QHBoxLayout(allNone);
    an->setContentsMargins(0, 0, 0, 0);
    auto* cmdAll = new QPushButton(tr("All"), allNone);
    cmdAll->setObjectName("cmdAll");
    auto* cmdNone = new QPushButton(tr("None"), allNone);
    cmdNone->setObjectName("cmdNone");
    an->addWidget(cmdAll);
    an->addWidget(cmdNone);
    an->addStretch(1);
    grid->addWidget(allNone, r, 0, 1, 5);
    // Skips disabled boxes: with the database format chosen, those are the kinds without a table,
    // which must stay unticked.
    connect(cmdAll, &QPushButton::clicked, this, [this] {
        for (Row& row : m_rows)
            if (row.check->isEnabled())
                row.check->setChecked(true);
    });
    connect(cmdNone, &QPushButton::clicked, this, [this] {
        for (Row& row : m_rows)
            row.check->setChecked(false);
    });

    auto* right = new QVBoxLayout;
    auto* format = new QGroupBox(tr("File Format"), this);
    auto* fl = new QVBoxLayout(format);
    m_text = new QRadioButton(tr("Textfiles"), format);
    m_text->setObjectName("optTextfile");
    m_database = new QRadioButton(tr("SQLite Database"), format);
    m_database->setObjectName("optAccessDB");
    m_text->setChecked(true);
    m_note = new QLabel(format);
    m_note->setObjectName("lblFormatNote");
    m_note->setWordWrap(true);
    fl->addWidget(m_text);
    fl->addWidget(m_database);
    fl->addWidget(m_note);
    // The two buttons share a parent and so exclude each other; each switch toggles m_text once,
    // in either direction, and one connection is enough. It is made after the first setChecked(),
    // so the constructor calls updateNote() itself.
    connect(m_text, &QRadioButton::toggled, this, [this] { formatChanged(); });

    auto* where = new QGroupBox(tr("Export Location"), this);
    auto* wl = new QVBoxLayout(where);
    wl->addWidget(makeFolderChooser("Dir1"));
    folderBox()->setText(startFolder(settings.read("Options", "ExportPath")));

    right->addWidget(format);
    right->addWidget(where);
    right->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(kinds);
    top->addLayout(right, 1);
    layout->addLayout(top, 1);
    layout->addWidget(makeButtons());
    addRunWidgets(layout);
    updateNote();
}

// Range boxes are open only while All is unticked. Closing them keeps their text, so a range comes
// back when All is unticked again.
void ExportWindow::allClicked(Row& row)
{
    const bool range = !row.all->isChecked() && exchangeInfo(row.kind).hasRange;
    for (QLineEdit* e : {row.from, row.to, row.map})
        if (e)
            e->setEnabled(range);
}

void ExportWindow::formatChanged()
{
    const bool database = m_database->isChecked();
    for (Row& row : m_rows)
        if (!exchangeInfo(row.kind).table) {
            // The tick has to go as well as the enabled state, because go() looks only at
            // isChecked(). Switching back to text files enables the box again but leaves it
            // unticked.
            if (database)
                row.check->setChecked(false);
            row.check->setEnabled(!database);
        }
    updateNote();
}

void ExportWindow::updateNote()
{
    // One arg() call fills both %1 places with the file name.
    if (m_database->isChecked())
        m_note->setText(tr("Writes %1 in the folder (this will *delete* any existing '%1' file)")
                            .arg(QString::fromLatin1(ExchangeDatabaseName)));
    else
        m_note->setText(tr("Writes one GVT-<kind>.txt per kind in the folder, replacing those there"));
}

void ExportWindow::go()
{
    ExportOptions o;
    o.format = m_database->isChecked() ? ExportFormat::Database : ExportFormat::Text;
    o.folder = folderBox()->text().toStdString();
    bool any = false;
    for (const Row& row : m_rows) {
        put(o.kinds, row.kind, row.check->isChecked());
        any = any || row.check->isChecked();
        // A reference into o.ranges: the assignments below, also those inside the lambda, write
        // straight into the options.
        KindRange& r = rangeOf(o.ranges, row.kind);
        r.all = row.all->isChecked();
        if (row.from) {
            // The boxes are read for each row that has them, whether or not its kind or its All is
            // ticked. The first failure ends go() before anything is exported.
            const bool ok = guarded(prompter(), [&] {
                r.from = boxNumber(row.from);
                r.to = boxNumber(row.to);
                if (row.map)
                    r.map = boxNumber(row.map);
            });
            if (!ok)
                return;
        }
    }
    // With no kind ticked the button does nothing, without a message.
    if (!any)
        return;
    if (!std::filesystem::is_directory(o.folder)) {
        message("The folder " + o.folder.string() + " does not exist.", MessageIcon::Warning, {});
        return;
    }
    runGuarded([&] { runExport(main().game(), prompter(), hooks(), o); });
}

void ExportWindow::saveSettings()
{
    Settings& settings = main().game().settings();
    settings.write("Options", "ExportPath", folderBox()->text().toStdString());
    for (const Row& row : m_rows) {
        // Rows without range boxes have a fixed All, so there is nothing to remember.
        if (!row.from)
            continue;
        settings.write("Options", key(row.kind, "All"), row.all->isChecked() ? "1" : "0");
        // A text that boxNumber() refuses with a RuntimeError is saved as 0, since v keeps its
        // first value; a bad entry therefore doesn't stop the window from closing.
        auto number = [](QLineEdit* e) {
            std::int64_t v = 0;
            try {
                v = boxNumber(e);
            } catch (const RuntimeError&) {
            }
            return std::to_string(v);
        };
        settings.write("Options", key(row.kind, "From"), number(row.from));
        settings.write("Options", key(row.kind, "To"), number(row.to));
        if (row.map)
            settings.write("Options", "ExportRoomsMap", number(row.map));
    }
}

void ExportWindow::closeEvent(QCloseEvent* event)
{
    // A close during a run is refused and saves nothing; the window stays open until the run is
    // over.
    if (running()) {
        event->ignore();
        return;
    }
    saveSettings();
    ExchangeWindow::closeEvent(event);
}

} // namespace gvt
