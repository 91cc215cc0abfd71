/*
 * Builds the import form and hands its choices to runImport() as an ImportOptions. The folder box
 * is the centre of it: refreshFiles() lists the exchange files found there, showLog() looks for
 * the log there, go() imports from it and closeEvent() remembers it. m_kinds pairs each kind with
 * its check box for the All and None buttons and for go(). The radio buttons are read only when a
 * run starts.
 */
#include "gui/exchange/importwindow.h"

#include "core/exchange/importer.h"
#include "core/game/game.h"
#include "core/settings/settings.h"
#include "gui/shell/desktopfile.h"
#include "gui/shell/windowhost.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <filesystem>

namespace gvt {

namespace {

using K = ExchangeKind;

// The rows, top to bottom. Users and Bankbooks, which the exporter offers, have no row here.
const K RowOrder[] = {K::Items,   K::Monsters, K::Spells,  K::Shops,    K::Races,
                      K::Classes, K::Rooms,    K::Actions, K::Messages, K::Textblocks};

// The parent must already have a layout, as the button is added to it. Buttons with the same
// parent exclude each other, so each group box forms a choice of its own.
QRadioButton* option(QWidget* parent, const QString& text, const char* name)
{
    auto* b = new QRadioButton(text, parent);
    b->setObjectName(name);
    parent->layout()->addWidget(b);
    return b;
}

} // namespace

ImportWindow::ImportWindow(WindowHost& main)
    : ExchangeWindow(main, "frmDatabaseImport", tr("Database Importer"))
{
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;

    auto* kinds = new QGroupBox(tr("Databases to Import"), this);
    auto* kl = new QVBoxLayout(kinds);
    for (K k : RowOrder) {
        const QString word = QString::fromLatin1(exchangeInfo(k).word);
        auto* c = new QCheckBox(word, kinds);
        c->setObjectName("chk" + word);
        kl->addWidget(c);
        m_kinds.emplace_back(k, c);
    }
    auto* cmdAll = new QPushButton(tr("All"), kinds);
    cmdAll->setObjectName("cmdAll");
    auto* cmdNone = new QPushButton(tr("None"), kinds);
    cmdNone->setObjectName("cmdNone");
    auto* an = new QHBoxLayout;
    an->addWidget(cmdAll);
    an->addWidget(cmdNone);
    kl->addLayout(an);
    kl->addStretch(1);
    connect(cmdAll, &QPushButton::clicked, this, [this] {
        for (auto& [k, c] : m_kinds)
            c->setChecked(true);
    });
    connect(cmdNone, &QPushButton::clicked, this, [this] {
        for (auto& [k, c] : m_kinds)
            c->setChecked(false);
    });

    auto* right = new QVBoxLayout;
    auto* where = new QGroupBox(tr("Import Location"), this);
    auto* wl = new QVBoxLayout(where);
    wl->addWidget(makeFolderChooser("Dir1"));
    m_files = new QListWidget(where);
    m_files->setObjectName("filFileList");
    // For display only: the files can't be selected, and go() takes just the folder and the ticked
    // kinds.
    m_files->setEnabled(false);
    m_files->setMaximumHeight(110);
    wl->addWidget(m_files);
    auto* dbName = new QLabel(QString::fromLatin1(ExchangeDatabaseName), where);
    dbName->setObjectName("lblDatabase");
    wl->addWidget(dbName);
    folderBox()->setText(startFolder(main.game().settings().read("Options", "ImportPath")));
    // Connected after the first setText(), so the list is filled for the first time by the
    // refreshFiles() call at the end of the constructor. From then on it follows each change of
    // the text, typed or set.
    connect(folderBox(), &QLineEdit::textChanged, this, [this] { refreshFiles(); });

    auto* existing = new QGroupBox(tr("Existing Records"), this);
    existing->setLayout(new QHBoxLayout);
    m_skip = option(existing, tr("Skip"), "optSkip");
    m_update = option(existing, tr("Update"), "optUpdate");
    m_skip->setChecked(true);

    auto* log = new QGroupBox(tr("Log Options"), this);
    log->setLayout(new QHBoxLayout);
    m_logAll = option(log, tr("All"), "optAll");
    // The doubled ampersand shows as one; a single one would mark a shortcut letter, as in "&Log"
    // below.
    m_logErrorsAndSkips = option(log, tr("Errs. && Skips"), "optErrorsNSkips");
    m_logErrors = option(log, tr("Errors Only"), "optErrorsOnly");
    m_logAll->setChecked(true);

    right->addWidget(where);
    right->addWidget(existing);
    right->addWidget(log);
    right->addStretch(1);
    top->addWidget(kinds);
    top->addLayout(right, 1);
    layout->addLayout(top, 1);

    auto* cmdLog = new QPushButton(tr("&Log"), this);
    cmdLog->setObjectName("cmdLog");
    auto* cmdNotes = new QPushButton(tr("*READ!*"), this);
    cmdNotes->setObjectName("cmdNotes");
    layout->addWidget(makeButtons({cmdLog, cmdNotes}));
    addRunWidgets(layout);
    connect(cmdLog, &QPushButton::clicked, this, [this] { showLog(); });
    connect(cmdNotes, &QPushButton::clicked, this, [this] {
        message(
            "Notes on the Database Importer:\r\n"
            "------------------------------------------\r\n"
            "While GVT edits a lot, there are still values within the dats that are undiscovered.\r\n"
            "What this means is that you need to keep in mind that some exported records may be "
            "incomplete.\r\n"
            "This would really only be an issue when you were importing original records that didn't exist "
            "in your installation.",
            MessageIcon::Information, {});
    });
    refreshFiles();
}

void ImportWindow::refreshFiles()
{
    // Cleared first, so a folder that doesn't exist leaves an empty list and not the files of the
    // previous one.
    m_files->clear();
    const QDir dir(folderBox()->text());
    if (dir.exists())
        m_files->addItems(dir.entryList({"GVT-*.*"}, QDir::Files, QDir::Name));
}

void ImportWindow::showLog()
{
    const std::filesystem::path path =
        std::filesystem::path(folderBox()->text().toStdString()) / ImportLogName;
    // With an error code, a path that can't be examined counts as not found and ends in the
    // message, where the other overload would throw.
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec))
        openWithDesktop(prompter(), path.string());
    else
        message(path.string() + " was not found.", MessageIcon::Information, {});
}

// Passes the form on as it stands: ticked kinds and folder are not checked here before runImport()
// gets them.
void ImportWindow::go()
{
    ImportOptions o;
    for (auto& [k, c] : m_kinds)
        put(o.kinds, k, c->isChecked());
    o.folder = folderBox()->text().toStdString();
    o.existing = m_update->isChecked() ? ExistingRecords::Update : ExistingRecords::Skip;
    // Exactly one of the three is on, so when the first two are off it must be Errors Only;
    // m_logErrors needs no test. Update and Skip are told apart the same way.
    o.logging = m_logAll->isChecked()              ? ImportLogging::All
                : m_logErrorsAndSkips->isChecked() ? ImportLogging::ErrorsAndSkips
                                                   : ImportLogging::ErrorsOnly;
    // The path given to the callback is not used: showLog() builds it from the folder box, so the
    // Log button and the importer open the log the same way.
    o.showLog = [this](const std::filesystem::path&) { showLog(); };
    runGuarded([&] { runImport(main().game(), prompter(), hooks(), o); });
    refreshFiles();
}

void ImportWindow::closeEvent(QCloseEvent* event)
{
    // As in the exporter, a close during a run is refused, and the folder is saved only when the
    // window really goes on to close.
    if (running()) {
        event->ignore();
        return;
    }
    main().game().settings().write("Options", "ImportPath", folderBox()->text().toStdString());
    ExchangeWindow::closeEvent(event);
}

} // namespace gvt
