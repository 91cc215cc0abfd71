/*
 * Paints a built map grid into a block of RGB bytes and turns that into a PNG file without an
 * image library. drawMap sizes the picture and paints through Canvas, which clips to the picture's
 * edges. encodePng filters the rows, compresses them with FixedDeflate, wraps the result as a zlib
 * stream and puts it between header and end chunks. writePng encodes the whole picture in memory
 * before it opens the file.
 */
#include "core/rooms/mappicture.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace gvt {

MapRgb MapPicture::pixel(int x, int y) const
{
    // Three bytes per pixel, row after row: (2, 1) in a picture 657 wide starts at (657 + 2) * 3 =
    // 1977. The point is not checked, so it must lie inside the picture.
    const auto i = static_cast<std::size_t>((y * width + x) * 3);
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

namespace {

// Holds a reference to the picture, whose width, height and byte block must be set before anything
// is drawn.
class Canvas {
  public:
    explicit Canvas(MapPicture& p) : m_p(p) {}

    void set(int x, int y, MapRgb c)
    {
        if (x < 0 || y < 0 || x >= m_p.width || y >= m_p.height)
            return;
        const auto i = static_cast<std::size_t>((y * m_p.width + x) * 3);
        m_p.rgb[i] = c.r;
        m_p.rgb[i + 1] = c.g;
        m_p.rgb[i + 2] = c.b;
    }
    void fill(int x, int y, int w, int h, MapRgb c)
    {
        const int x0 = std::max(x, 0), x1 = std::min(x + w, m_p.width);
        const int y0 = std::max(y, 0), y1 = std::min(y + h, m_p.height);
        // An area wholly outside leaves nothing to paint, and a negative width would become a huge
        // span in the unsigned conversion below.
        if (x0 >= x1 || y0 >= y1)
            return;
        const auto span = static_cast<std::size_t>(x1 - x0) * 3;
        for (int yy = y0; yy < y1; ++yy) {
            std::uint8_t* row = m_p.rgb.data() + static_cast<std::size_t>((yy * m_p.width + x0) * 3);
            // White, black and greys have three equal bytes, so a whole row can be set at once.
            if (c.r == c.g && c.g == c.b) {
                std::memset(row, c.r, span);
            } else {
                for (std::size_t i = 0; i < span; i += 3) {
                    row[i] = c.r;
                    row[i + 1] = c.g;
                    row[i + 2] = c.b;
                }
            }
        }
    }
    void outline(int x, int y, int w, int h, MapRgb c)
    {
        // The border lies inside the rectangle: a 9 x 9 cell keeps 7 x 7 pixels of its colour.
        fill(x, y, w, 1, c);
        fill(x, y + h - 1, w, 1, c);
        fill(x, y, 1, h, c);
        fill(x + w - 1, y, 1, h, c);
    }
    // A pen of `width` pixels along a straight, level, upright or 45-degree line.
    void line(MapPoint a, MapPoint b, int width, MapRgb c)
    {
        const int dx = b.x - a.x, dy = b.y - a.y;
        const int steps = std::max(std::abs(dx), std::abs(dy));
        const int half = width / 2;
        // Stamps a square at each step along the longer axis. With width 4 a square covers x - 2
        // to x + 1. Equal end points give zero steps, hence the guard against dividing by it, and
        // one square.
        for (int i = 0; i <= steps; ++i) {
            const int x = steps == 0 ? a.x : a.x + dx * i / steps;
            const int y = steps == 0 ? a.y : a.y + dy * i / steps;
            fill(x - half, y - half, width, width, c);
        }
    }

  private:
    MapPicture& m_p;
};

// The checksum PNG chunks need, a byte at a time through a table built on first use. The value is
// inverted on entry and exit, so an earlier result passed as `crc` continues the sum over further
// data.
std::uint32_t crc32(const std::uint8_t* data, std::size_t n, std::uint32_t crc = 0)
{
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < n; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Most significant byte first, as PNG and zlib require: 657 goes out as 00 00 02 91.
void put32(std::string& out, std::uint32_t v)
{
    out.push_back(static_cast<char>(v >> 24));
    out.push_back(static_cast<char>(v >> 16));
    out.push_back(static_cast<char>(v >> 8));
    out.push_back(static_cast<char>(v));
}

void chunk(std::string& out, const char* type, const std::string& data)
{
    // The length counts the data alone, while the checksum covers the type as well, so an empty
    // IEND still has one. `type` must hold four characters.
    put32(out, static_cast<std::uint32_t>(data.size()));
    std::string body(type, 4);
    body += data;
    out += body;
    put32(out, crc32(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()));
}

// Deflate with fixed Huffman codes, where a run of equal bytes is a match
// at distance 1 (the picture is mostly long runs of white).
class FixedDeflate {
  public:
    // Output and leftover bits stay in the object, so each stream needs a fresh one.
    std::string finish(const std::string& in)
    {
        bits(1, 1); // last block
        bits(1, 2); // fixed codes
        std::size_t i = 0;
        while (i < in.size()) {
            literal(static_cast<std::uint8_t>(in[i]));
            std::size_t run = 0;
            // Counts repeats after the literal just written, up to 258, the longest match deflate
            // allows. Ten equal bytes become one literal and a match of 9.
            while (i + 1 + run < in.size() && run < 258 && in[i + 1 + run] == in[i])
                ++run;
            // Three is the shortest match deflate has; shorter repeats go out as literals.
            if (run >= 3) {
                match(static_cast<int>(run));
                i += 1 + run;
            } else {
                ++i;
            }
        }
        // Symbol 256 ends the block; a last partly filled byte is then written with its upper bits
        // zero.
        symbol(256);
        if (m_count > 0)
            m_out.push_back(static_cast<char>(m_acc));
        return m_out;
    }

  private:
    // Fills each byte from its lowest bit up, lowest bit of `value` first, the order deflate uses
    // for everything but Huffman codes.
    void bits(std::uint32_t value, int n)
    {
        for (int k = 0; k < n; ++k) {
            m_acc |= ((value >> k) & 1u) << m_count;
            if (++m_count == 8) {
                m_out.push_back(static_cast<char>(m_acc));
                m_acc = 0;
                m_count = 0;
            }
        }
    }
    // Huffman codes go out most significant bit first.
    void code(std::uint32_t value, int n)
    {
        for (int k = n - 1; k >= 0; --k)
            bits((value >> k) & 1u, 1);
    }
    // The fixed code lengths are 8, 9, 7 and 8 bits for the four symbol ranges; 256 becomes seven
    // zero bits.
    void symbol(int s)
    {
        if (s < 144)
            code(static_cast<std::uint32_t>(0x30 + s), 8);
        else if (s < 256)
            code(static_cast<std::uint32_t>(0x190 + s - 144), 9);
        else if (s < 280)
            code(static_cast<std::uint32_t>(s - 256), 7);
        else
            code(static_cast<std::uint32_t>(0xC0 + s - 280), 8);
    }
    void literal(std::uint8_t b) { symbol(b); }
    void match(int length)
    {
        static constexpr int base[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                         31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
        static constexpr int extra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                          2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
        // Finds the largest base not above the length, which must be 3 to 258 or the search would
        // leave the table. Length 20 stops at base 19, k = 12: symbol 269, then the remainder 1 in
        // two extra bits.
        int k = 28;
        while (base[k] > length)
            --k;
        symbol(257 + k);
        bits(static_cast<std::uint32_t>(length - base[k]), extra[k]);
        code(0, 5); // distance code 0: distance 1
    }

    std::string m_out;
    std::uint32_t m_acc = 0;
    int m_count = 0;
};

} // namespace

MapPicture drawMap(const MapGrid& grid)
{
    const bool small = grid.options().smallMap;
    MapPicture p;
    p.width = mapgeo::Width;
    p.height = mapgeo::height(small);
    p.rgb.assign(static_cast<std::size_t>(p.width * p.height * 3), 255);
    Canvas c(p);
    const MapRgb black{0, 0, 0};
    c.outline(0, mapgeo::FrameTop, mapgeo::Width, mapgeo::frameHeight(small), black);
    // Lines run from cell centres, so they go first and the cells painted afterwards cover their
    // ends. A hidden cell is skipped, leaving the lines that reach it in view.
    for (const MapLine& l : grid.lines())
        c.line(l.from, l.to, mapgeo::LineWidth, l.rgb);
    for (int i = 0; i <= mapgeo::lastCell(small); ++i) {
        const MapCell& cell = grid.cell(i);
        if (!cell.visible)
            continue;
        const int x = mapgeo::cellX(i), y = mapgeo::cellY(i);
        c.fill(x, y, mapgeo::CellSize, mapgeo::CellSize, rgbOf(cell.colour));
        c.outline(x, y, mapgeo::CellSize, mapgeo::CellSize, black);
    }
    return p;
}

std::string encodePng(const MapPicture& picture)
{
    std::string raw;
    const auto rowBytes = static_cast<std::size_t>(picture.width * 3);
    raw.reserve((rowBytes + 1) * static_cast<std::size_t>(picture.height));
    // Each row as its difference from the row above ("Up"): the grid's
    // repeated rows become long runs of zeros.
    for (int y = 0; y < picture.height; ++y) {
        // Filter type 2, "Up", which PNG expects in front of each row.
        raw.push_back(2);
        const std::uint8_t* row = picture.rgb.data() + rowBytes * static_cast<std::size_t>(y);
        const std::uint8_t* previous = y == 0 ? nullptr : row - rowBytes;
        for (std::size_t i = 0; i < rowBytes; ++i) {
            const std::uint8_t above = previous ? previous[i] : 0;
            // The difference wraps at 256: 0 below 255 is stored as 1, and a decoder adding 255
            // gets 0 back. The first row is taken against zeros.
            raw.push_back(static_cast<char>(static_cast<std::uint8_t>(row[i] - above)));
        }
    }
    // Adler-32 over the filtered bytes before compression; zlib wants it after the deflate data,
    // with `b` in the upper half.
    std::uint32_t a = 1, b = 0;
    for (const char byte : raw) {
        const auto ch = static_cast<unsigned char>(byte);
        a = (a + ch) % 65521;
        b = (b + a) % 65521;
    }
    std::string z = "\x78\x01";
    z += FixedDeflate().finish(raw);
    put32(z, (b << 16) | a);

    std::string out = "\x89PNG\r\n\x1a\n";
    std::string header;
    put32(header, static_cast<std::uint32_t>(picture.width));
    put32(header, static_cast<std::uint32_t>(picture.height));
    // The explicit length keeps the zero bytes, which would otherwise end the string early.
    header += std::string("\x08\x02\x00\x00\x00", 5); // 8-bit RGB
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", z);
    chunk(out, "IEND", {});
    return out;
}

bool writePng(const MapPicture& picture, const std::filesystem::path& path, std::string& error)
{
    const std::string bytes = encodePng(picture);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) {
        error = "cannot write " + path.string();
        return false;
    }
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes buffered bytes, so a full disk may show only here; the stream is tested
    // afterwards for that reason.
    f.close();
    if (!f) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

} // namespace gvt
