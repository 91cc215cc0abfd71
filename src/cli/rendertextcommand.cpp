// render-text: a textblock or an ANSI file drawn as the preview draws it.
#include "cli/commands.h"

#include "core/editing/textblockrecord.h"
#include "core/game/game.h"
#include "core/records/textblockcodec.h"
#include "core/settings/settings.h"
#include "core/storage/status.h"
#include "core/text/ansiscreen.h"
#include "core/text/cp437glyphs.h"

#ifdef GVT_CLI_PNG
#include "gui/text/ansipainter.h"

#include <QGuiApplication>
#include <QImage>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gvt::cli {

namespace {

// An ANSI screen of the game is a few kilobytes; more is not a screen.
constexpr off_t MaxFileBytes = 16 * 1024 * 1024;

// std::to_string writes each component as a decimal number, so red 170 with no green or blue gives
// [170, 0, 0].
std::string rgbJson(Rgb c)
{
    return "[" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + "]";
}

// Only the quote and the backslash are escaped; every other glyph goes out as its UTF-8 text. Code
// 0x22 becomes "\"", while a letter is simply put between quotes.
std::string charJson(std::uint8_t code)
{
    const std::string u = utf8Of(cp437Glyph(code));
    if (u == "\"" || u == "\\")
        return "\"\\" + u + "\"";
    return "\"" + u + "\"";
}

// Walks the screen row by row and lists only the filled cells, so a reader must take a missing
// position as never drawn. The cursor follows the list even when no cell was filled.
std::string screenJson(const AnsiScreen& s)
{
    std::string out = "{\n  \"cells\": [";
    bool first = true;
    for (int y = 0; y < s.rowCount(); ++y)
        for (int x = 0; x < AnsiScreen::Columns; ++x) {
            const AnsiCell& c = s.cell(x, y);
            if (!c.filled)
                continue;
            out += first ? "\n    " : ",\n    ";
            first = false;
            out += "{\"column\": " + std::to_string(x) + ", \"row\": " + std::to_string(y) +
                   ", \"char\": " + charJson(c.code) + ", \"fg\": " + rgbJson(c.fg) +
                   ", \"bg\": " + rgbJson(c.bg) + "}";
        }
    // When first is still true no cell was written, and the bracket closes on the same line as an
    // empty list.
    out += first ? "],\n" : "\n  ],\n";
    out += "  \"cursor\": {\"column\": " + std::to_string(s.cursorX()) +
           ", \"row\": " + std::to_string(s.cursorY()) + "}\n}\n";
    return out;
}

// Reads at most the cap and one byte more, from a regular file only: a
// device never ends and a pipe may never answer.
std::optional<std::string> readAnsiFile(const std::string& path)
{
    // O_NONBLOCK lets the open of a pipe return without waiting for a writer, so that the type
    // check below gets the chance to refuse it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        std::cerr << "gvt-cli: " << path << " could not be read: " << std::strerror(errno) << "\n";
        return std::nullopt;
    }
    // Closes the descriptor on every return below. It is set up only after the open has succeeded,
    // so it never holds -1.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st{};
    // The check is made on the open descriptor, not on the path, so it describes the very file
    // that is read afterwards.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        std::cerr << "gvt-cli: " << path << " is not a regular file\n";
        return std::nullopt;
    }
    std::string all;
    // One byte more than the reported size leaves room to notice the end: a file of 4000 bytes
    // gets a buffer of 4001, the first read may fill 4000 and the next one returns 0.
    all.resize(static_cast<std::size_t>(std::min<off_t>(st.st_size, MaxFileBytes) + 1));
    std::size_t got = 0;
    while (got < all.size()) {
        const ssize_t n = ::read(fd, all.data() + got, all.size() - got);
        // A signal interrupted the read before any data came; nothing is lost and the read is
        // tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            std::cerr << "gvt-cli: " << path << " could not be read: " << std::strerror(errno) << "\n";
            return std::nullopt;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
        // The buffer is full but no end was seen, as when the file grew or reported size 0. It
        // doubles, up to one byte above the cap; at that size the loop ends by itself.
        if (got == all.size() && got <= static_cast<std::size_t>(MaxFileBytes))
            all.resize(std::min<std::size_t>(got * 2, MaxFileBytes + 1));
    }
    // That extra byte tells a file of exactly 16777216 bytes, which is accepted, from a longer
    // one.
    if (got > static_cast<std::size_t>(MaxFileBytes)) {
        std::cerr << "gvt-cli: " << path << " is larger than 16 MB; an ANSI screen is far smaller\n";
        return std::nullopt;
    }
    all.resize(got);
    return all;
}

// Errors are only printed and leave the text empty, so once the game has been opened every path
// reaches closeAll.
std::optional<std::string> readTextblock(const Options& opts, CliPrompter& prompter, long long number,
                                         long long part)
{
    auto settings = settingsFor(opts);
    if (!settings)
        return std::nullopt;
    Game game(*settings, prompter);
    // Has to be set before openAll, so that questions asked while the files open are answered Yes
    // and the command does not wait at the terminal.
    prompter.assumeYes = true;
    game.openAll();
    std::optional<std::string> text;
    if (!game.isOpen(FileId::Textblock)) {
        std::cerr << "gvt-cli: " << game.file(FileId::Textblock).path << " could not be opened\n";
    } else {
        DatFile& f = game.file(FileId::Textblock);
        const KeyBuffer key = textblockKey(game, part, number);
        const int st = f.call(game.recordManager(), op::GetEqual, key.data(), 255);
        if (st == status::Ok) {
            // The row just found must be moved into the record before its Data field can be read
            // and decoded.
            game.rowToRecord(FileId::Textblock);
            text = decodeTextblock(game.record(RecordKind::Textblock).text("Data"));
        } else {
            std::cerr << "gvt-cli: textblock " << number << " part " << part << ": " << statusText(st)
                      << "\n";
        }
    }
    game.closeAll();
    return text;
}

int writePng(const AnsiScreen& screen, const std::string& path)
{
#ifdef GVT_CLI_PNG
    // Fonts need an application; no display is needed to draw into a picture.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    // The application keeps using argc and argv while it lives, so both are locals that outlive
    // it, and the name is a writable array because argv takes char*.
    char name[] = "gvt-cli";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    const QImage img = AnsiPainter().image(screen);
    if (!img.save(QString::fromStdString(path), "PNG")) {
        std::cerr << "gvt-cli: " << path << " could not be written\n";
        return 1;
    }
    return 0;
#else
    (void)screen;
    (void)path;
    std::cerr << "gvt-cli: this build has no pictures (built without Qt); use --json\n";
    return 1;
#endif
}

} // namespace

int cmdRenderText(const Options& opts, CliPrompter& prompter)
{
    const auto block = opts.value("textblock");
    const auto file = opts.value("file");
    const auto png = opts.value("png");
    const bool json = opts.flag("json");
    // Exactly one source and exactly one output must be given: each comparison is true when both
    // or neither are present. --part belongs to a textblock, so it is refused together with
    // --file.
    if (block.has_value() == file.has_value() || json == png.has_value() || (file && opts.value("part"))) {
        std::cerr << "usage: gvt-cli " << findCommand("render-text")->usage << "\n";
        return 2;
    }
    std::optional<std::string> text;
    if (block) {
        const auto n = wholeNumber(*block, 0, 32767);
        // A missing --part means part 0. Both numbers are checked before the game is opened.
        const auto p = wholeNumber(opts.value("part").value_or("0"), 0, 32767);
        if (!n || !p) {
            std::cerr << "gvt-cli: --textblock and --part take a whole number from 0 to 32767\n";
            return 2;
        }
        text = readTextblock(opts, prompter, static_cast<long long>(*n), static_cast<long long>(*p));
    } else {
        text = readAnsiFile(*file);
    }
    // The reader has already printed the reason. Exit code 1 means the work failed, 2 that the
    // command line was wrong.
    if (!text)
        return 1;
    AnsiScreen screen;
    screen.render(*text);
    if (json) {
        std::cout << screenJson(screen);
        return 0;
    }
    return writePng(screen, *png);
}

} // namespace gvt::cli
