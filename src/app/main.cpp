// The editor: finds its configuration folder, makes the demo game on the
// first start, then hands over to the main window.

#include "core/abilities/abilitydatabase.h"
#include "core/abilities/abilitystartup.h"
#include "core/base/paths.h"
#include "core/demo/demoworld.h"
#include "core/game/game.h"
#include "core/settings/settings.h"
#include "docs/editorhelp.h"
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
#include <string_view>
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
    // Pending events are handled by hand because the event loop only starts at the end of main();
    // without this the note would stay unpainted while writeDemoWorld() holds the thread.
    QCoreApplication::processEvents();
    gvt::DemoOptions options;
    options.scale = gvt::DemoScale::Full;
    return gvt::writeDemoWorld(folder, options, error);
}

// The editor's command line. Qt's own options (-platform, -style, ...) are
// taken out by QApplication before it is read.
struct CommandLine {
    QCommandLineParser parser;
    // Members are initialised in the order they are declared, so the options exist before the
    // constructor body adds them to the parser.
    QCommandLineOption help = option(gvt::docs::EditorHelpOption);
    QCommandLineOption version = option(gvt::docs::EditorVersionOption);
    QCommandLineOption settings = option(gvt::docs::EditorSettingsOption);

    // Turns an entry of the option table into Qt's form. An empty short name is left out, since Qt
    // refuses empty option names. An empty arg gives an empty value name, which makes the option a
    // flag.
    static QCommandLineOption option(const gvt::docs::EditorOption& o)
    {
        QStringList names;
        if (*o.shortName)
            names << QString::fromUtf8(o.shortName);
        names << QString::fromUtf8(o.name);
        return {names, QString::fromUtf8(o.text), QString::fromUtf8(o.arg)};
    }

    CommandLine()
    {
        parser.setApplicationDescription(QString::fromUtf8(gvt::docs::EditorDescription));
        parser.addOption(help);
        parser.addOption(version);
        parser.addOption(settings);
    }

    // Help and the version are answered here, a wrong line is refused; an
    // exit status then, nothing to go on with.
    std::optional<int> answer(const QStringList& arguments)
    {
        // parse() only reports a bad line, where process() would print and exit by itself. The
        // result waits until help and version have been looked at, so --help beside an unknown
        // option still prints the help and returns 0.
        const bool parsed = parser.parse(arguments);
        if (parser.isSet(help)) {
            std::fputs(qPrintable(parser.helpText()), stdout);
            return 0;
        }
        if (parser.isSet(version)) {
            std::printf("gvt (Gloomvane Vorth) %s\n", qPrintable(gvt::programVersion()));
            return 0;
        }
        if (!parsed)
            return fail(parser.errorText());
        if (!parser.positionalArguments().isEmpty())
            return fail(QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first()));
        if (parser.values(settings).size() > 1)
            return fail(QStringLiteral("option --settings is given twice"));
        // An empty value, as in --settings=, parses without an error and is caught here; a missing
        // value has already failed in parse().
        if (parser.isSet(settings) && parser.value(settings).isEmpty())
            return fail(QStringLiteral("option --settings needs a value"));
        return std::nullopt;
    }

    int fail(const QString& error) const
    {
        std::fprintf(stderr, "gvt: %s\n\n%s", qPrintable(error), qPrintable(parser.helpText()));
        return 2;
    }
};

// --help and --version need no display: they are answered before the
// window system is reached.
std::optional<int> answerWithoutWindows(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--")
            break;
        // The word found may also be the value of --settings, as in --settings --help. The full
        // parser decides: answer() then returns nothing and main() goes on with the normal start.
        if (a == "-h" || a == "--help" || a == "--version") {
            // Qt allows one application object at a time; this one is gone when the function
            // returns, before main() makes the QApplication.
            QCoreApplication core(argc, argv);
            return CommandLine().answer(QCoreApplication::arguments());
        }
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv)
{
    if (const auto exitCode = answerWithoutWindows(argc, argv))
        return *exitCode;

    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("gloomvane-vorth"));
    QCoreApplication::setApplicationVersion(gvt::programVersion());
    // The desktop entry the package installs: its name and icon in the task bar.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.gloomvane.GloomvaneVorth"));
    QApplication::setWindowIcon(gvt::vaneIcon());
    // The program ends through shutdownFinished, connected below, and not when the last visible
    // window closes.
    app.setQuitOnLastWindowClosed(false);

    CommandLine commandLine;
    if (const auto exitCode = commandLine.answer(QCoreApplication::arguments()))
        return *exitCode;
    const bool explicitSettings = commandLine.parser.isSet(commandLine.settings);

    fs::path settingsFile;
    fs::path programFolder;
    std::error_code ec;
    if (explicitSettings) {
        // Made absolute first, so that a bare file name also has a parent folder. Run in /home/x,
        // mine/../s.ini becomes /home/x/s.ini, and the demo folder and ability.sqlite are then
        // looked for in /home/x.
        settingsFile = fs::absolute(fs::path(commandLine.parser.value(commandLine.settings).toStdString()))
                           .lexically_normal();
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
    // The demo is written only when both the settings file and the demo folder are absent. A demo
    // folder from an earlier start is kept as it is, and one deleted beside an existing settings
    // file does not come back.
    if (!gvt::fileCheck(settingsFile) && !fs::exists(demoFolder, ec)) {
        std::string error;
        if (!writeDemoGame(demoFolder, &error))
            prompter.message(error, gvt::MessageIcon::Warning);
    }
    // Checked at every start, whether or not there is a settings file: a missing database is
    // written again with the defaults, an existing one is left alone.
    if (const fs::path abilities = programFolder / "ability.sqlite"; !fs::exists(abilities, ec)) {
        std::string error;
        if (!gvt::writeDefaultAbilities(abilities, &error))
            prompter.message(error, gvt::MessageIcon::Warning);
    }

    gvt::Settings settings(settingsFile, gvt::withTrailingSlash(programFolder),
                           gvt::withTrailingSlash(demoFolder));
    if (const auto problem = settings.problem()) {
        std::fprintf(stderr, "gvt: %s\n", problem->c_str());
        prompter.message(*problem, gvt::MessageIcon::Warning);
    }
    // The ability database lives beside the game; the open sequence opens it.
    gvt::AbilityDatabase abilities;
    // Locals are destroyed in reverse order, so the window goes before the game it was given, and
    // the game before the abilities, settings and prompter it works with. Keep the declarations in
    // this order.
    gvt::Game game(settings, prompter);
    gvt::attachAbilityDatabase(game, abilities);
    gvt::MainWindow window(game, prompter);
    prompter.setHost(window.mdiArea());
    gvt::registerAllWindows(window);
    // Queued, so quit() runs from the event loop after the emitting code has returned. A signal
    // sent during startUp() is also kept until exec() runs, where a direct quit() before the loop
    // would do nothing.
    QObject::connect(&window, &gvt::MainWindow::shutdownFinished, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);

    window.startUp();
    return app.exec();
}
