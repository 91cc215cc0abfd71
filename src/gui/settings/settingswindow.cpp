/*
 * Lets the user choose the game folder, the call letters and the compile-at-exit switch, and
 * stores them in the settings file. m_folder holds the chosen folder; typing, picking in the tree,
 * loading and saving all go through setFolder, which brings the path box, tree and file list into
 * line with it. showSettings fills the controls from the stored values. save checks the controls
 * and hands the writing to the window host as a callback that belongs to re-opening the game.
 * recreate puts the defaults in the file and loads the controls again.
 */
#include "gui/settings/settingswindow.h"

#include "core/base/codecs.h"
#include "core/base/prompter.h"
#include "core/base/runtimeerror.h"
#include "core/game/game.h"
#include "core/settings/inifile.h"
#include "core/settings/settings.h"
#include "gui/editors/form/typinglimit.h"
#include "gui/shell/twips.h"
#include "gui/shell/windowhost.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <filesystem>

namespace gvt {

namespace {

// A twip is 1/1440 inch, so at 96 dots per inch 5940 by 4755 twips come to 396 by 317 pixels. The
// constructor takes this as the least size.
constexpr double WidthTwips = 5940;
constexpr double HeightTwips = 4755;

QString withoutTrailingSeparator(QString path)
{
    // Stops at one character so that the root "/" is kept, while "/games/wg/" becomes "/games/wg".
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

} // namespace

SettingsWindow::SettingsWindow(Game& game, WindowHost& main, QWidget* parent)
    : QWidget(parent), m_game(game), m_main(main)
{
    setObjectName(QStringLiteral("frmSettings"));
    setWindowTitle(QStringLiteral("Settings"));

    m_path = new QLineEdit(this);
    m_path->setObjectName(QStringLiteral("txtFolder"));
    m_path->setToolTip(
        QStringLiteral("The folder of the game files; type a path and press Enter, or pick it below"));
    m_model = new QFileSystemModel(this);
    // Folders and drives only: the files of the chosen folder have their own list, filled by
    // fillFiles.
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_model->setRootPath(QDir::rootPath());
    m_dirs = new QTreeView(this);
    m_dirs->setObjectName(QStringLiteral("Dir1"));
    m_dirs->setModel(m_model);
    // Column 0 is the name; the size, type and date columns that the model also offers are hidden.
    for (int c = 1; c < m_model->columnCount(); ++c)
        m_dirs->hideColumn(c);
    m_dirs->setHeaderHidden(true);
    m_dirs->setMinimumSize(240, 180);
    m_files = new QListWidget(this);
    m_files->setObjectName(QStringLiteral("File1"));
    m_files->setSelectionMode(QAbstractItemView::NoSelection);
    m_files->setMinimumWidth(130);

    auto* pathBox = new QGroupBox(QStringLiteral("Datfile Path"), this);
    auto* pathLayout = new QVBoxLayout(pathBox);
    pathLayout->addWidget(m_path);
    auto* lists = new QHBoxLayout;
    lists->addWidget(m_dirs, 3);
    lists->addWidget(m_files, 2);
    pathLayout->addLayout(lists, 1);

    m_letters = new QLineEdit(this);
    m_letters->setObjectName(QStringLiteral("txtDatCallLetters"));
    setTypingLimit(m_letters, 2);
    // Wide enough for three of the widest letters and some room for the frame, though only two are
    // typed.
    m_letters->setFixedWidth(m_letters->fontMetrics().horizontalAdvance(QStringLiteral("WWW")) + 12);
    m_autoCompile = new QCheckBox(QStringLiteral("AutoCompile Update on exit:"), this);
    m_autoCompile->setObjectName(QStringLiteral("chkAutoCompile"));
    // Right-to-left layout puts the box after its caption instead of before it.
    m_autoCompile->setLayoutDirection(Qt::RightToLeft);

    auto* misc = new QGroupBox(QStringLiteral("Misc Settings"), this);
    auto* miscLayout = new QVBoxLayout(misc);
    auto* lettersRow = new QHBoxLayout;
    lettersRow->addWidget(new QLabel(QStringLiteral("Datfile Call Letters:"), misc));
    lettersRow->addSpacing(8);
    // The labels on both sides spell out a file name around the box: typing "ab" reads as
    // wabitem2.dat.
    lettersRow->addWidget(new QLabel(QStringLiteral("w"), misc));
    lettersRow->addWidget(m_letters);
    lettersRow->addWidget(new QLabel(QStringLiteral("item2.dat"), misc));
    lettersRow->addStretch(1);
    miscLayout->addLayout(lettersRow);
    auto* compileRow = new QHBoxLayout;
    compileRow->addWidget(m_autoCompile);
    compileRow->addStretch(1);
    miscLayout->addLayout(compileRow);

    m_recreate = new QPushButton(QStringLiteral("Recreate settings.ini"), this);
    m_recreate->setObjectName(QStringLiteral("cmdRecreateINI"));
    m_save = new QPushButton(QStringLiteral("&Save"), this);
    m_save->setObjectName(QStringLiteral("cmdSave"));
    m_save->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_recreate);
    buttons->addStretch(1);
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pathBox, 1);
    layout->addWidget(misc);
    layout->addLayout(buttons);

    // Must come after setModel, which gives the view the selection model that is connected here.
    connect(m_dirs->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    setFolder(m_model->filePath(current));
            });
    // The folder model fills in as folders are read: keep the chosen one in view.
    connect(m_model, &QFileSystemModel::directoryLoaded, this,
            [this](const QString&) { showFolderInTree(); });
    // A path that setFolder refuses is replaced by the folder still in force, so the box does not
    // go on showing a rejected one.
    connect(m_path, &QLineEdit::returnPressed, this, [this] {
        if (!setFolder(m_path->text()))
            m_path->setText(QDir::toNativeSeparators(m_folder));
    });
    connect(m_save, &QPushButton::clicked, this, &SettingsWindow::save);
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(m_recreate, &QPushButton::clicked, this, &SettingsWindow::recreate);

    // Comes after the controls are built, because setFolder writes to the path box, the tree and
    // the file list.
    showSettings();
    const int w = twipsToPixels(WidthTwips, logicalDpiX());
    const int h = twipsToPixels(HeightTwips, logicalDpiY());
    const QSize hint = sizeHint();
    // The larger of the two sizes is taken for each side, so a big font widens the window instead
    // of cutting off its controls.
    setFixedSize(std::max(w, hint.width()), std::max(h, hint.height()));
}

void SettingsWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The parent changes when the window is put into its MDI frame, and only then is there a frame
    // whose flags can be set. With another kind of parent the cast gives null and nothing is done.
    if (event->type() != QEvent::ParentChange)
        return;
    // A fixed frame with a close box only.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                              Qt::MSWindowsFixedSizeDialogHint);
}

void SettingsWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A tree scrolled before it had a size keeps its top row in view: scroll
    // again once it is laid out.
    QTimer::singleShot(0, this, [this] { showFolderInTree(); });
}

void SettingsWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

QString SettingsWindow::callLettersProblem(const QString& letters)
{
    // The length is also counted in UTF-8 bytes: "é" is one character of two bytes and passes,
    // "éa" has three bytes and is refused.
    bool bad = letters.size() > 2 || letters.toUtf8().size() > 2;
    for (const QChar c : letters)
        bad = bad || c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char('.') ||
              c.unicode() < 32 || c.unicode() == 127;
    if (!bad)
        return {};
    return QStringLiteral(
        "The call letters must be one or two characters, none of them \"/\", \"\\\", \".\" or a "
        "control character: they become part of the game files' names (w + call letters + "
        "item2.dat). Nothing was saved.");
}

bool SettingsWindow::setFolder(const QString& path)
{
    // Brings the different spellings of a path to one form, with forward slashes and no trailing
    // one, so that the comparison with m_folder below works.
    const QString clean =
        withoutTrailingSeparator(QDir::cleanPath(QDir::fromNativeSeparators(path.trimmed())));
    // The empty path needs its own test, because QDir takes it for the current folder, which would
    // pass as existing.
    if (clean.isEmpty() || !QDir(clean).exists())
        return false;
    // Also ends the round trip through the tree: showFolderInTree moves the current row, whose
    // signal calls this method again with the same path.
    if (clean == m_folder)
        return true;
    // Set before the tree is moved, so that the nested call finds the folder already in place.
    m_folder = clean;
    m_path->setText(QDir::toNativeSeparators(m_folder));
    showFolderInTree();
    fillFiles();
    return true;
}

void SettingsWindow::showFolderInTree()
{
    // With an empty m_folder, or one the model cannot find, the index is not valid and the tree
    // stays as it is.
    const QModelIndex index = m_model->index(m_folder);
    if (!index.isValid())
        return;
    // Opens each folder above the chosen one, up to the root; the chosen folder itself is not
    // expanded.
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        m_dirs->expand(p);
    if (m_dirs->currentIndex() != index)
        m_dirs->setCurrentIndex(index);
    m_dirs->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

void SettingsWindow::fillFiles()
{
    m_files->clear();
    QDir dir(m_folder);
    // QDir matches name filters without regard to case unless told otherwise, so WABITEM2.DAT is
    // listed too.
    dir.setNameFilters({QStringLiteral("w*.dat"), QStringLiteral("w*.db")});
    dir.setFilter(QDir::Files | QDir::Hidden);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    m_files->addItems(dir.entryList());
}

void SettingsWindow::showSettings()
{
    Settings& settings = m_game.settings();
    std::string path, letters, autoCompile;
    // The strings are declared outside the block: one that is not read stays empty, and an empty
    // path leads to the program folder below.
    guarded(m_game.prompter(), [&] {
        path = settings.read("Settings", "WGPath");
        letters = settings.read("Settings", "DatCallLetters");
        autoCompile = settings.read("Settings", "AutoCompile");
    });
    std::error_code ec;
    const QString start = QString::fromStdString(path);
    // The tests run from left to right, with setFolder last because it changes the window. The
    // error-code form of is_directory answers false for a path it cannot look up instead of
    // throwing.
    if (path.empty() || !std::filesystem::is_directory(path, ec) || !setFolder(start))
        setFolder(QString::fromStdString(settings.programFolder()));
    setShownText(m_letters, QString::fromStdString(letters));
    m_letters->setCursorPosition(0);
    // The check box takes 0, 1 or 2 (greyed); any other value is refused.
    guarded(m_game.prompter(), [&] {
        const double value = leadingValue(autoCompile);
        if (value != 0 && value != 1 && value != 2)
            throw RuntimeError(rterr::InvalidProperty);
        // Only 1 ticks the box. A stored 2 is accepted but shows as unticked, so the next save
        // writes 0.
        m_autoCompile->setChecked(value == 1);
    });
}

// Checks the folder, the call letters and the path's length in that order. Each failed check tells
// the user and returns before the host is asked to re-open the game, so the stored settings stay
// as they were.
void SettingsWindow::save()
{
    Prompter& prompter = m_game.prompter();
    // The folder the box shows is the one saved, Enter pressed or not.
    if (!setFolder(m_path->text())) {
        const QString typed = m_path->text().trimmed();
        prompter.message(typed.isEmpty()
                             ? std::string("Type or choose the folder of the game files. Nothing was "
                                           "saved.")
                             : "The folder " + typed.toStdString() + " does not exist. Nothing was saved.",
                         MessageIcon::Warning);
        m_path->setFocus();
        return;
    }
    const QString letters = m_letters->text();
    if (const QString problem = callLettersProblem(letters); !problem.isEmpty()) {
        prompter.message(problem.toStdString(), MessageIcon::Warning);
        m_letters->setFocus();
        return;
    }
    // The stored path ends in a slash, unlike m_folder: "/games/wg" is written as "/games/wg/",
    // while the root already has its slash and gets no second one.
    const std::string folder =
        (m_folder.endsWith(QLatin1Char('/')) ? m_folder : m_folder + QLatin1Char('/')).toStdString();
    // Measured on the text as it will be written: in UTF-8 bytes and with the added slash.
    if (folder.size() > IniFile::MaxValueLength) {
        prompter.message(
            "The folder's path is longer than the " + std::to_string(IniFile::MaxValueLength) +
                " characters the settings file keeps; choose a folder with a shorter path. Nothing "
                "was saved.",
            MessageIcon::Warning);
        return;
    }
    Settings& settings = m_game.settings();
    const std::string autoCompile = m_autoCompile->isChecked() ? "1" : "0";
    // The settings are written only once every other window has closed, so
    // that they never name a game other than the one open; the re-open
    // closes this window too: nothing of it is touched after.
    const bool reopened = m_main.reopenGame(
        [&settings, folder, calls = letters.toStdString(), autoCompile] {
            settings.write("Settings", "WGPath", folder);
            settings.write("Settings", "DatCallLetters", calls);
            settings.write("Settings", "AutoCompile", autoCompile);
        },
        objectName());
    // Only here, where the game was not opened again, may members such as m_game still be read.
    if (!reopened)
        prompter.message("Nothing was saved, and the open game is still the one in " + m_game.gamePath() +
                             ": a window keeps changes it could not save. Save or discard them there, then "
                             "save the settings again.",
                         MessageIcon::Warning);
}

void SettingsWindow::recreate()
{
    Settings& settings = m_game.settings();
    namespace fs = std::filesystem;
    std::error_code ec;
    // A read-only file is replaced too; the new one takes the place of the old
    // only once it is whole.
    const fs::path file = settings.path();
    // When there is no file yet, the permissions are left alone and the defaults are simply
    // created.
    if (fs::is_regular_file(file, ec)) {
        const auto perms = fs::status(file, ec).permissions();
        // Adds the owner's write bit only when it is missing and leaves the others: mode 0444
        // becomes 0644.
        if (!ec && (perms & fs::perms::owner_write) == fs::perms::none)
            fs::permissions(file, fs::perms::owner_write, fs::perm_options::add, ec);
    }
    settings.createDefaults();
    if (!settings.fileExists())
        m_game.prompter().message("The settings file " + file.string() + " could not be written.",
                                  MessageIcon::Warning);
    // Without this, setFolder would return early when the default folder is the one already
    // chosen, and a path typed but not entered would stay in the box.
    m_folder.clear();
    showSettings();
}

} // namespace gvt
