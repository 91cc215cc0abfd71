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

#include <cstdio>
#include <filesystem>
#include <optional>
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

// What the command line asks for. Help, the version and a wrong command
// line are answered in the terminal, before any window or display is needed.
struct StartOptions {
    bool explicitSettings = false;
    fs::path settingsFile;
};

std::optional<int> parseCommandLine(int argc, char** argv, StartOptions& options)
{
    QCoreApplication core(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("gvt"));
    QCoreApplication::setApplicationVersion(gvt::programVersion());
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Gloomvane Vorth, an editor for MajorMUD game data"));
    const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Show this text."));
    const QCommandLineOption versionOption(QStringLiteral("version"), QStringLiteral("Show the version."));
    const QCommandLineOption settingsOption(
        QStringLiteral("settings"),
        QStringLiteral("Use FILE as the settings file; its folder holds the "
                       "ability database and the demo game."),
        QStringLiteral("FILE"));
    parser.addOption(helpOption);
    parser.addOption(versionOption);
    parser.addOption(settingsOption);
    const auto fail = [&](const QString& error) {
        std::fprintf(stderr, "gvt: %s\n\n%s", qPrintable(error), qPrintable(parser.helpText()));
        return 2;
    };
    if (!parser.parse(QCoreApplication::arguments()))
        return fail(parser.errorText());
    if (parser.isSet(helpOption)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    if (parser.isSet(versionOption)) {
        std::printf("gvt (Gloomvane Vorth) %s\n", qPrintable(gvt::programVersion()));
        return 0;
    }
    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first()));
    if (parser.values(settingsOption).size() > 1)
        return fail(QStringLiteral("option --settings is given twice"));
    if (parser.isSet(settingsOption)) {
        const QString value = parser.value(settingsOption);
        if (value.isEmpty())
            return fail(QStringLiteral("option --settings needs a value"));
        options.explicitSettings = true;
        options.settingsFile = fs::absolute(fs::path(value.toStdString())).lexically_normal();
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv)
{
    StartOptions options;
    if (const auto exitCode = parseCommandLine(argc, argv, options))
        return *exitCode;

    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("gloomvane-vorth"));
    QCoreApplication::setApplicationVersion(gvt::programVersion());
    QApplication::setWindowIcon(gvt::vaneIcon());
    app.setQuitOnLastWindowClosed(false);

    fs::path settingsFile;
    fs::path programFolder;
    std::error_code ec;
    if (options.explicitSettings) {
        settingsFile = options.settingsFile;
        programFolder = settingsFile.parent_path();
        // A folder the person named is used as it is, never made.
        if (!fs::is_directory(programFolder, ec)) {
            const std::string error =
                "The folder of the settings file does not exist: " + programFolder.string();
            std::fprintf(stderr, "gvt: %s\n", error.c_str());
            gvt::GuiPrompter().message(error, gvt::MessageIcon::Critical);
            return 1;
        }
    } else {
        programFolder = gvt::defaultConfigFolder();
        settingsFile = programFolder / "settings.ini";
        fs::create_directories(programFolder, ec);
    }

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
    if (const auto problem = settings.problem()) {
        std::fprintf(stderr, "gvt: %s\n", problem->c_str());
        prompter.message(*problem, gvt::MessageIcon::Warning);
    }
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
