/*
 * Reads and changes INI text line by line and swaps the whole file on disk when something changed.
 * A read loads the file into a Document, finds the section header, then the key below it, and
 * hands out a cleaned copy of the value. A write loads the same way, alters or inserts a line,
 * joins the lines again and passes the bytes to replaceFile, which fills a temporary file and
 * renames it over the target. No content is kept between calls, so changes made by other programs
 * are seen at the next call.
 */
#include "core/settings/inifile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace gvt {

namespace fs = std::filesystem;

namespace {

// The UTF-8 byte order mark. It is taken off while loading, or a header on the first line would
// not start with '['; text() puts it back.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// A line feed is not listed because lines are already split at it. A carriage return is, so a
// stray one at the end of a line does not become part of a value.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The result is a view into the caller's characters and lives no longer than they do. Text made
// only of blanks gives an empty view.
std::string_view trim(std::string_view s)
{
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

// Independent of the locale: bytes outside A to Z, including those of UTF-8 characters, come back
// unchanged.
char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameName(std::string_view a, std::string_view b)
{
    return iniNamesEqual(a, b);
}

// The text excludes the line end, so joining text and eol of each line in order gives back the
// loaded bytes after the mark.
struct Line {
    std::string text;
    std::string eol; // "\r\n", "\n", or empty on a last line without one
};

enum class LineKind { Blank, Comment, Section, Key };

// Both views point into the text given to parseLine, so they must not be used after that line is
// changed or moved.
struct Parsed {
    LineKind kind = LineKind::Blank;
    std::string_view name;  // section or key name
    std::string_view value; // trimmed; empty for a key line without '='
};

// Splits at the first '=', so " Path = a=b " gives the name "Path" and the value "a=b".
Parsed parseLine(std::string_view text)
{
    const std::string_view t = trim(text);
    if (t.empty())
        return {};
    if (t.front() == ';')
        return {LineKind::Comment, {}, {}};
    if (t.front() == '[') {
        // The last ']' closes the name and what follows it is ignored: "[a]b] x" names the section
        // "a]b". A line with '[' but no ']' falls through and is taken as a key line.
        const auto close = t.rfind(']');
        if (close != std::string_view::npos)
            return {LineKind::Section, t.substr(1, close - 1), {}};
    }
    const auto eq = t.find('=');
    if (eq == std::string_view::npos)
        return {LineKind::Key, t, {}};
    return {LineKind::Key, trim(t.substr(0, eq)), trim(t.substr(eq + 1))};
}

// The whole of a regular file. Anything else is not read: opening without
// blocking and checking the opened file means a pipe is never waited on.
bool readRegularFile(const fs::path& path, std::string& data)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    char buffer[65536];
    while (ok) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero is the end of the file and counts as success; a negative count is a read error, and
        // the caller then discards what was read so far.
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        data.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ok;
}

IniPathKind kindOf(const fs::path& path)
{
    // lstat comes first because it sees the link itself: a link to nothing must be told apart from
    // a path where nothing exists. Errors other than a missing name or folder count as not
    // regular, so nothing is written there.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? IniPathKind::Missing : IniPathKind::NotARegularFile;
    // stat follows every link; a link to nothing fails here.
    if (S_ISLNK(st.st_mode) && ::stat(path.c_str(), &st) != 0)
        return IniPathKind::NotARegularFile;
    return S_ISREG(st.st_mode) ? IniPathKind::RegularFile : IniPathKind::NotARegularFile;
}

// The file as lines; a missing or unreadable file is an empty document with
// no lines.
struct Document {
    // Set only after the whole file was read; write() uses it to tell a new file from one that
    // could not be read.
    bool exists = false;
    bool bom = false;
    std::string newline = "\r\n";
    std::vector<Line> lines;

    static Document load(const fs::path& path)
    {
        Document doc;
        std::string data;
        if (!readRegularFile(path, data))
            return doc;
        doc.exists = true;
        std::string_view s = data;
        if (s.substr(0, kBom.size()) == kBom) {
            doc.bom = true;
            s.remove_prefix(kBom.size());
        }
        // The first line end found decides what inserted lines get, even in a file that mixes both
        // kinds.
        bool newlineKnown = false;
        while (!s.empty()) {
            const auto lf = s.find('\n');
            Line line;
            if (lf == std::string_view::npos) {
                line.text = std::string(s);
                s = {};
            } else {
                const bool crlf = lf > 0 && s[lf - 1] == '\r';
                line.text = std::string(s.substr(0, crlf ? lf - 1 : lf));
                line.eol = crlf ? "\r\n" : "\n";
                s.remove_prefix(lf + 1);
                if (!newlineKnown) {
                    doc.newline = line.eol;
                    newlineKnown = true;
                }
            }
            doc.lines.push_back(std::move(line));
        }
        return doc;
    }

    std::string text() const
    {
        std::string out;
        if (bom)
            out += kBom;
        for (const auto& l : lines) {
            out += l.text;
            out += l.eol;
        }
        return out;
    }

    // Index of the first header of the section, or npos.
    std::size_t findSection(std::string_view section) const
    {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const Parsed p = parseLine(lines[i].text);
            if (p.kind == LineKind::Section && sameName(p.name, section))
                return i;
        }
        return std::string::npos;
    }

    // Index of the first line of the key in the section starting at `header`,
    // or npos; `lastKey` gets the section's last key line (or the header).
    std::size_t findKey(std::size_t header, std::string_view key, std::size_t* lastKey = nullptr) const
    {
        std::size_t last = header;
        for (std::size_t i = header + 1; i < lines.size(); ++i) {
            const Parsed p = parseLine(lines[i].text);
            if (p.kind == LineKind::Section)
                break;
            // Blank and comment lines do not move `last`, so a new key lands directly under the
            // last key and above any trailing blank lines or comments.
            if (p.kind != LineKind::Key)
                continue;
            if (sameName(p.name, key))
                return i;
            last = i;
        }
        // Filled in only when the key was not found, the one case in which set() uses it.
        if (lastKey)
            *lastKey = last;
        return std::string::npos;
    }

    void insertLine(std::size_t at, std::string text)
    {
        // Only a last line can lack a line end. Without this, adding "b=2" after a final "a=1"
        // would give "a=1b=2".
        if (at > 0 && lines[at - 1].eol.empty())
            lines[at - 1].eol = newline;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), Line{std::move(text), newline});
    }

    // Returns whether anything changed.
    bool set(std::string_view section, std::string_view key, std::string_view value)
    {
        const std::size_t header = findSection(section);
        if (header == std::string::npos) {
            // Puts a blank line before a new section, unless the file is empty or already ends
            // with a blank line.
            if (!lines.empty() && !trim(lines.back().text).empty())
                insertLine(lines.size(), {});
            insertLine(lines.size(), "[" + std::string(section) + "]");
            insertLine(lines.size(), std::string(key) + "=" + std::string(value));
            return true;
        }
        std::size_t lastKey = header;
        const std::size_t at = findKey(header, key, &lastKey);
        if (at == std::string::npos) {
            insertLine(lastKey + 1, std::string(key) + "=" + std::string(value));
            return true;
        }
        // The key keeps the spelling it has in the file.
        std::string replaced = std::string(parseLine(lines[at].text).name) + "=" + std::string(value);
        // Whole lines are compared, so storing 1 over "Key = 1" still counts as a change and
        // leaves "Key=1".
        if (replaced == lines[at].text)
            return false;
        lines[at].text = std::move(replaced);
        return true;
    }
};

// A value as the profile functions hand it out.
std::string profileValue(std::string_view trimmed)
{
    std::string_view v = trimmed;
    // The length test keeps a single '"' from being taken as both quotes. Blanks inside the quotes
    // survive, as trimming was done before.
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
        v = v.substr(1, v.size() - 2);
    if (v.size() <= IniFile::MaxValueLength)
        return std::string(v);
    // Cut to the limit, but not through a UTF-8 character.
    std::size_t cut = IniFile::MaxValueLength;
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(v[i]); };
    // The byte at `cut` is the first one dropped. If it is a continuation byte, the limit may fall
    // inside a character.
    if ((byteAt(cut) & 0xC0U) == 0x80U) {
        for (std::size_t back = 1; back <= 3 && back <= cut; ++back) {
            const unsigned char lead = byteAt(cut - back);
            if ((lead & 0xC0U) == 0x80U)
                continue;
            const std::size_t len = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            // With the limit of 254 and a 3-byte character starting at index 253, back is 1 and
            // len is 3, so the cut moves to 253 and the character is dropped whole. When len is
            // not above back, the character ended earlier and the cut stays.
            if (len > back)
                cut -= back;
            break;
        }
    }
    return std::string(v.substr(0, cut));
}

// Write permission as a person sees it: the permission bits, not the
// superuser's power to ignore them.
bool writable(const fs::path& p)
{
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0)
        return false;
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return false;
    return ::access(p.c_str(), W_OK) == 0;
}

// The file a write replaces: a symbolic link is followed, so the link stays.
fs::path writeTarget(const fs::path& path)
{
    std::error_code ec;
    if (fs::is_symlink(path, ec)) {
        const fs::path real = fs::weakly_canonical(path, ec);
        if (!ec)
            return real;
    }
    return path;
}

// write() may take fewer bytes than offered, so this goes on from `done` until all are out; an
// interrupted call is repeated.
bool writeAll(int fd, const std::string& data)
{
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool replaceFile(const fs::path& path, const std::string& data)
{
    if (kindOf(path) == IniPathKind::NotARegularFile)
        return false;
    const fs::path target = writeTarget(path);
    std::error_code ec;
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // The folder must be writable because the temporary file is created in it and renamed there.
    if (fs::is_directory(target, ec) || !fs::is_directory(folder, ec) || !writable(folder))
        return false;
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    // rename() asks only for rights on the folder, so a read-only file has to be refused here.
    if (exists && !writable(target))
        return false;

    // Shared by all calls, so each attempt in this process tries a new name. For "a.ini" in
    // process 12 the first is ".a.ini.tmp12-0"; O_EXCL refuses a name already taken and the loop
    // moves on.
    static unsigned counter = 0;
    fs::path temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = folder / ("." + target.filename().string() + ".tmp" + std::to_string(::getpid()) + "-" +
                         std::to_string(counter++));
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    bool ok = true;
    // The rename puts a new file in place of the old one, so the old permission bits are copied
    // over first.
    if (exists)
        ok = ::fchmod(fd, old.st_mode & 07777) == 0;
    // The data is forced to disk before the rename, so the final name does not come to stand for
    // contents still unwritten.
    ok = ok && writeAll(fd, data) && ::fsync(fd) == 0;
    // close() stands on the left so that it runs even after an earlier failure.
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

// Keeps a value from adding lines of its own: "a\nb=c" is stored as "a".
std::string_view firstLine(std::string_view value)
{
    return value.substr(0, value.find_first_of("\r\n"));
}

} // namespace

bool iniNamesEqual(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    return true;
}

IniFile::IniFile(fs::path path) : m_path(std::move(path)) {}

IniPathKind IniFile::pathKind() const
{
    return kindOf(m_path);
}

std::optional<std::string> IniFile::read(std::string_view section, std::string_view key) const
{
    const Document doc = Document::load(m_path);
    const std::size_t header = doc.findSection(section);
    if (header == std::string::npos)
        return std::nullopt;
    const std::size_t at = doc.findKey(header, key);
    if (at == std::string::npos)
        return std::nullopt;
    // The parsed value is a view into `doc`; profileValue copies it before `doc` goes away.
    return profileValue(parseLine(doc.lines[at].text).value);
}

bool IniFile::write(std::string_view section, std::string_view key, std::string_view value)
{
    Document doc = Document::load(m_path);
    const IniPathKind kind = kindOf(m_path);
    // A file that is there but could not be read is not replaced by one
    // holding only the new value.
    if (kind == IniPathKind::NotARegularFile || (kind == IniPathKind::RegularFile && !doc.exists))
        return false;
    if (!doc.set(section, key, firstLine(value))) {
        // Nothing to change; still answer as a write would.
        const fs::path target = writeTarget(m_path);
        // Asks for the same write rights on file and folder as replaceFile does, so a read-only
        // file is reported even when the value already matches.
        return writable(target) && writable(target.has_parent_path() ? target.parent_path() : fs::path("."));
    }
    return replaceFile(m_path, doc.text());
}

bool IniFile::truncate()
{
    return replaceFile(m_path, {});
}

// Starts from an empty Document, so old contents are not looked at. Entries with an equal section
// and key end up as one line holding the last value.
bool IniFile::rewrite(const std::vector<IniEntry>& entries)
{
    Document doc;
    for (const auto& e : entries)
        doc.set(e.section, e.key, firstLine(e.value));
    return replaceFile(m_path, doc.text());
}

} // namespace gvt
