// The editor: finds its configuration folder, makes the demo game on the
// first start, then hands over to the main window.

#include "core/abilities/abilitydatabase.h"
#include "core/abilities/abilitystartup.h"
#include "core/game/game.h"
#include "core/base/paths.h"
#include "core/settings/settings.h"
#include "core/demo/demoworld.h"
#include "gui/registerwindows.h"
#include "gui/shell/guiprompter.h"
#include "gui/shell/mainwindow.h"
#include "gui/shell/programversion.h"
#include "gui/shell/vanepainter.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLabel>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Writing a full-size world takes a moment; say so instead of showing nothing.
bool writeDemoGame(const fs::path& folder, std::string* error)
{
    QLabel note(
        QStringLiteral("Preparing the demo game in\n%1 ...").arg(QString::fromStdString(folder.string())));
    note.setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    note.setMargin(24);
    note.setStyleSheet(QStringLiteral("background: #141018; color: #e8c880; border: 1px solid #5a4828;"));
    note.setCursor(Qt::WaitCursor);
    note.show();
    QCoreApplication::processEvents();
    gvt::DemoOptions options;
    options.scale = gvt::DemoScale::Full;
    return gvt::writeDemoWorld(folder, options, error);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("gloomvane-vorth"));
    QCoreApplication::setApplicationVersion(gvt::programVersion());
    QApplication::setWindowIcon(gvt::vaneIcon());
    app.setQuitOnLastWindowClosed(false);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Gloomvane Vorth, an editor for MajorMUD game data"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption settingsOption(
        QStringLiteral("settings"),
        QStringLiteral("Use FILE as the settings file; its folder holds the "
                       "ability database and the demo game."),
        QStringLiteral("FILE"));
    parser.addOption(settingsOption);
    parser.process(app);

    fs::path settingsFile;
    fs::path programFolder;
    if (parser.isSet(settingsOption)) {
        settingsFile = fs::absolute(fs::path(parser.value(settingsOption).toStdString()));
        programFolder = settingsFile.parent_path();
    } else {
        programFolder = gvt::defaultConfigFolder();
        settingsFile = programFolder / "settings.ini";
    }
    std::error_code ec;
    fs::create_directories(programFolder, ec);

    gvt::GuiPrompter prompter;
    const fs::path demoFolder = programFolder / "demo";
    if (!gvt::fileCheck(settingsFile) && !fs::exists(demoFolder, ec)) {
        std::string error;
        if (!writeDemoGame(demoFolder, &error))
            prompter.message(error, gvt::MessageIcon::Warning);
    }
    if (const fs::path abilities = programFolder / "ability.sqlite"; !fs::exists(abilities, ec)) {
        std::string error;
        if (!gvt::writeDefaultAbilities(abilities, &error))
            prompter.message(error, gvt::MessageIcon::Warning);
    }

    gvt::Settings settings(settingsFile, gvt::withTrailingSlash(programFolder), gvt::withTrailingSlash(demoFolder));
    // The ability database lives beside the game; the open sequence opens it.
    gvt::AbilityDatabase abilities;
    gvt::Game game(settings, prompter);
    gvt::attachAbilityDatabase(game, abilities);
    gvt::MainWindow window(game, prompter);
    prompter.setHost(window.mdiArea());
    gvt::registerAllWindows(window);
    QObject::connect(&window, &gvt::MainWindow::shutdownFinished, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);

    window.startUp();
    return app.exec();
}
