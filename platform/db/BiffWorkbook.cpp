/*
 * Turns rows of UTF-8 text into one in-memory byte stream of spreadsheet records. Build checks the
 * limits, gives each distinct text a number, then appends the records front to back through a
 * CRecords buffer. Two values are known only later and are filled in afterwards: each record's
 * length, by End, and the sheet's offset, by Patch32. The string table must precede the sheet's
 * cells in the stream, as each cell holds just an index into it. The caller's stream is assigned
 * only at the end, so a refused sheet leaves it as it was.
 */
#include "platform/db/BiffWorkbook.h"

#include <algorithm>
#include <unordered_map>

namespace {

constexpr uint16_t kBof = 0x0809;
constexpr uint16_t kEof = 0x000A;
constexpr uint16_t kCodePage = 0x0042;
constexpr uint16_t kWindow1 = 0x003D;
constexpr uint16_t kFont = 0x0031;
constexpr uint16_t kXf = 0x00E0;
constexpr uint16_t kStyle = 0x0293;
constexpr uint16_t kBoundSheet = 0x0085;
constexpr uint16_t kSst = 0x00FC;
constexpr uint16_t kContinue = 0x003C;
constexpr uint16_t kExtSst = 0x00FF;
constexpr uint16_t kDimensions = 0x0200;
constexpr uint16_t kLabelSst = 0x00FD;
constexpr uint16_t kWindow2 = 0x023E;
// Zero-based index of the last XF written by Globals, which every cell record names. Globals loops
// up to and including it, so the two stay in step.
constexpr uint16_t kCellXf = 15;

// A growing little-endian buffer of records, each a 16-bit type, a 16-bit data length and the
// data. Begin and End must be paired, and no record may be opened inside another. Positions are
// kept as indexes, not pointers, because growing the vector can move its storage.
class CRecords {
public:
    std::vector<uint8_t> b;

    void U8(uint8_t v) { b.push_back(v); }
    void U16(uint16_t v)
    {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
    }
    void U32(uint32_t v)
    {
        U16(static_cast<uint16_t>(v));
        U16(static_cast<uint16_t>(v >> 16));
    }
    void Bytes(std::initializer_list<uint8_t> bytes) { b.insert(b.end(), bytes); }
    // A record's header; returns where its data starts.
    size_t Begin(uint16_t type)
    {
        // The length is a placeholder until End writes it into the two bytes just before the data.
        U16(type);
        U16(0);
        return b.size();
    }
    void End(size_t start)
    {
        // Example: seven data bytes put 07 00 at start - 2. The field has 16 bits, so a record's
        // data must stay within kMaxRecordData, which nothing here checks.
        const size_t len = b.size() - start;
        b[start - 2] = static_cast<uint8_t>(len);
        b[start - 1] = static_cast<uint8_t>(len >> 8);
    }
    // Data bytes the open record can still take. The subtraction is unsigned, so a record already
    // past the limit would yield a huge number instead of zero.
    size_t Room(size_t start) const { return CBiffWorkbook::kMaxRecordData - (b.size() - start); }
    void Patch32(size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    }
};

// Decides the storage of a whole string: one byte per unit if all are at most 0xFF, else two. "é"
// (U+00E9) stays narrow, while a single "€" (U+20AC) widens everything around it. An empty string
// is narrow.
bool Wide(const std::u16string& s)
{
    return std::any_of(s.begin(), s.end(), [](char16_t c) { return c > 0xFF; });
}

// Writes part of a string without any header. Narrow output keeps just the low byte, so wide may
// be false only where Wide said so for the whole string.
void Units(CRecords& out, const std::u16string& s, size_t from, size_t count, bool wide)
{
    for (size_t i = from; i < from + count; ++i) {
        if (wide)
            out.U16(static_cast<uint16_t>(s[i]));
        else
            out.U8(static_cast<uint8_t>(s[i]));
    }
}

// Opens a substream. Build needs two, the workbook globals with kind 0x0005 and the sheet with
// 0x0010, each closed by its own EOF record.
void Bof(CRecords& out, uint16_t kind)
{
    const size_t r = out.Begin(kBof);
    out.U16(0x0600);  // BIFF8
    out.U16(kind);
    out.U16(0x0DBB);  // build and year of the format's writer
    out.U16(0x07CC);
    out.U32(0);
    out.U32(6);
    out.End(r);
}

void Simple(CRecords& out, uint16_t type)
{
    // Begin runs first as End's argument, giving a record with zero data bytes.
    out.End(out.Begin(type));
}

// Writes the fixed head of the globals and leaves that substream open: Build adds the sheet entry
// and string table before its EOF.
void Globals(CRecords& out)
{
    Bof(out, 0x0005);
    size_t r = out.Begin(kCodePage);
    out.U16(1200);  // UTF-16
    out.End(r);
    r = out.Begin(kWindow1);
    for (uint16_t v : {0x01E0, 0x005A, 0x3FCF, 0x2A4E, 0x0038, 0, 0, 1, 0x0258})
        out.U16(static_cast<uint16_t>(v));
    out.End(r);
    // Four fonts: the format never uses index 4, and formats refer to 0..3.
    for (int i = 0; i < 4; ++i) {
        r = out.Begin(kFont);
        out.U16(200);     // 10 points in twentieths
        out.U16(0);       // plain
        out.U16(0x7FFF);  // the window's text colour
        out.U16(400);     // normal weight
        out.U16(0);
        out.Bytes({0, 0, 0, 0});
        // The font name's length, its narrow-character flag, then the letters.
        out.Bytes({5, 0, 'A', 'r', 'i', 'a', 'l'});
        out.End(r);
    }
    // Fifteen style formats, then the one format of every cell.
    for (int i = 0; i <= kCellXf; ++i) {
        r = out.Begin(kXf);
        out.U16(0);  // font
        out.U16(0);  // number format "General"
        out.U16(i < kCellXf ? 0xFFF5 : 0x0001);  // style (no parent) or cell of style 0; locked
        out.U8(0x20);                             // bottom aligned
        out.U8(0);
        out.U8(0);
        out.U8(i == 0 || i == kCellXf ? 0x00 : 0xF4);
        out.U32(0);
        out.U32(0);
        out.U16(0x20C0);  // automatic pattern colours
        out.End(r);
    }
    r = out.Begin(kStyle);
    out.U16(0x8000);  // built-in, format 0
    out.U8(0);        // "Normal"
    out.U8(0xFF);
    out.End(r);
}

}  // namespace

// Decodes strictly and never fails. A rejected sequence advances by one byte only, so decoding
// picks up again at the next byte: ED A0 80, an encoded surrogate, gives three U+FFFD.
std::u16string CBiffWorkbook::ToUtf16(const std::string& utf8)
{
    std::u16string out;
    // Enough for any input, as no sequence gives more UTF-16 units than it has bytes.
    out.reserve(utf8.size());
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t n = utf8.size();
    size_t i = 0;
    while (i < n) {
        const unsigned c = s[i];
        unsigned cp = 0xFFFD;
        size_t len = 1;
        size_t more = 0;
        // C0 and C1 could only begin overlong forms, and F5 and above only values past U+10FFFF.
        // Together with stray continuation bytes they fall through and keep U+FFFD.
        if (c < 0x80) {
            cp = c;
        } else if (c >= 0xC2 && c < 0xE0) {
            cp = c & 0x1F, more = 1;
        } else if (c >= 0xE0 && c < 0xF0) {
            cp = c & 0x0F, more = 2;
        } else if (c >= 0xF0 && c < 0xF5) {
            cp = c & 0x07, more = 3;
        }
        if (more) {
            // The last continuation byte sits at i + more and must lie inside the text; testing
            // this first keeps the loop from reading past the end.
            bool ok = i + more < n;
            for (size_t k = 1; ok && k <= more; ++k)
                ok = (s[i + k] & 0xC0) == 0x80;
            if (ok) {
                // Each continuation byte adds six bits: E2 82 AC goes from 2 to 0x82 to 0x20AC,
                // the euro sign.
                for (size_t k = 1; k <= more; ++k)
                    cp = (cp << 6) | (s[i + k] & 0x3F);
                // Overlong forms, surrogates and values past U+10FFFF are not characters.
                static constexpr unsigned kLeast[] = {0, 0x80, 0x800, 0x10000};
                // kLeast is indexed by the number of continuation bytes: E0 80 80 decodes to 0,
                // below 0x800, and is refused.
                if (cp < kLeast[more] || (cp >= 0xD800 && cp < 0xE000) || cp > 0x10FFFF)
                    cp = 0xFFFD;
                else
                    len = more + 1;
            } else {
                cp = 0xFFFD;
            }
        }
        // Beyond 16 bits a surrogate pair is needed: U+1F600 leaves 0xF600, which gives D83D and
        // DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += len;
    }
    return out;
}

std::string CBiffWorkbook::CheckSheetName(const std::string& name)
{
    const std::u16string u = ToUtf16(name);
    if (u.empty())
        return "A sheet needs a name.";
    // Counted in UTF-16 units, so a character beyond U+FFFF counts as two. The limit also lets
    // Build store the length in one byte.
    if (u.size() > static_cast<size_t>(kMaxSheetName))
        return "A sheet name has at most 31 characters: \"" + name + "\".";
    // The raw UTF-8 can be searched because these characters are ASCII, and no byte of a
    // multi-byte character is.
    if (name.find_first_of(":\\/?*[]") != std::string::npos)
        return "A sheet name cannot hold any of : \\ / ? * [ ]: \"" + name + "\".";
    return std::string();
}

bool CBiffWorkbook::Build(const std::string& sheetName, const std::vector<std::vector<std::string>>& rows,
                          std::vector<uint8_t>& stream, std::string& error)
{
    error = CheckSheetName(sheetName);
    if (!error.empty())
        return false;
    // At the limit the last row index is 65,535, which just fits the 16-bit row field of a cell
    // record.
    if (rows.size() > static_cast<size_t>(kMaxRows)) {
        error = "A sheet holds at most 65,536 rows.";
        return false;
    }
    size_t columns = 0;
    for (const auto& row : rows)
        columns = std::max(columns, row.size());
    if (columns > static_cast<size_t>(kMaxColumns)) {
        error = "A sheet holds at most 256 columns.";
        return false;
    }

    // The shared strings, each text once, in the order of first use.
    std::vector<std::u16string> strings;
    // Keyed by the UTF-8 bytes, so conversion and the length check run once per distinct text.
    // Rows "a", "b", "a" give the indexes 0, 1, 0, with a total of 3 and two strings.
    std::unordered_map<std::string, uint32_t> index;
    std::vector<std::vector<uint32_t>> cells(rows.size());
    uint32_t total = 0;
    for (size_t y = 0; y < rows.size(); ++y) {
        for (const std::string& text : rows[y]) {
            auto [it, added] = index.emplace(text, static_cast<uint32_t>(strings.size()));
            if (added) {
                strings.push_back(ToUtf16(text));
                if (strings.back().size() > static_cast<size_t>(kMaxTextLength)) {
                    error = "A cell holds at most 32,767 characters.";
                    return false;
                }
            }
            cells[y].push_back(it->second);
            ++total;
        }
    }

    CRecords out;
    Globals(out);
    size_t r = out.Begin(kBoundSheet);
    // Remembers where the offset field lies, since the sheet's position depends on the string
    // table still to come.
    const size_t sheetOffsetAt = out.b.size();
    out.U32(0);  // the sheet's BOF, set below
    out.U8(0);   // visible
    out.U8(0);   // worksheet
    const std::u16string name = ToUtf16(sheetName);
    const bool wideName = Wide(name);
    out.U8(static_cast<uint8_t>(name.size()));
    out.U8(wideName ? 1 : 0);
    Units(out, name, 0, name.size(), wideName);
    out.End(r);

    // Strings are indexed in buckets of at least 8, at most 128 buckets.
    const size_t bucket = std::max<size_t>(8, (strings.size() + 127) / 128);
    std::vector<std::pair<uint32_t, uint16_t>> buckets;
    r = out.Begin(kSst);
    out.U32(total);
    out.U32(static_cast<uint32_t>(strings.size()));
    for (size_t i = 0; i < strings.size(); ++i) {
        const std::u16string& s = strings[i];
        const bool wide = Wide(s);
        const size_t unit = wide ? 2 : 1;
        // The header and the first characters (a whole surrogate pair) together.
        const size_t need = 3 + (s.empty() ? 0 : 2 * unit);
        if (out.Room(r) < need) {
            out.End(r);
            r = out.Begin(kContinue);
        }
        if (i % bucket == 0)
            buckets.emplace_back(static_cast<uint32_t>(out.b.size()), static_cast<uint16_t>(out.b.size() - r + 4));
        // The length of the whole text, even if its characters run on into CONTINUE records.
        out.U16(static_cast<uint16_t>(s.size()));
        out.U8(wide ? 1 : 0);
        size_t done = 0;
        for (;;) {
            // Example: a narrow first text of 10,000 characters follows 8 bytes of counts and 3 of
            // header, so 8,213 fit here and 1,787 go into the next record.
            size_t n = std::min(s.size() - done, out.Room(r) / unit);
            // A surrogate pair stays in one record.
            if (n > 0 && done + n < s.size() && s[done + n - 1] >= 0xD800 && s[done + n - 1] < 0xDC00)
                --n;
            Units(out, s, done, n, wide);
            done += n;
            if (done == s.size())
                break;
            out.End(r);
            r = out.Begin(kContinue);
            out.U8(wide ? 1 : 0);
        }
    }
    out.End(r);
    r = out.Begin(kExtSst);
    out.U16(static_cast<uint16_t>(bucket));
    // Each entry gives a string's absolute stream position and its offset from the start of its
    // record, header included. The first string is at offset 12: 4 bytes of header and 8 of
    // counts.
    for (const auto& [at, offset] : buckets) {
        out.U32(at);
        out.U16(offset);
        out.U16(0);
    }
    out.End(r);
    Simple(out, kEof);

    // The next byte written is the sheet's BOF, so the current size is the offset the sheet entry
    // needs.
    out.Patch32(sheetOffsetAt, static_cast<uint32_t>(out.b.size()));
    Bof(out, 0x0010);
    r = out.Begin(kDimensions);
    out.U32(0);
    // Row and column ends are one past the last index, so 65,536 rows need the 32-bit field.
    out.U32(static_cast<uint32_t>(rows.size()));
    out.U16(0);
    out.U16(static_cast<uint16_t>(columns));
    out.U16(0);
    out.End(r);
    // Short rows simply end early; no cells are written to fill them up to the widest row.
    for (size_t y = 0; y < cells.size(); ++y) {
        for (size_t x = 0; x < cells[y].size(); ++x) {
            r = out.Begin(kLabelSst);
            out.U16(static_cast<uint16_t>(y));
            out.U16(static_cast<uint16_t>(x));
            out.U16(kCellXf);
            out.U32(cells[y][x]);
            out.End(r);
        }
    }
    r = out.Begin(kWindow2);
    out.U16(0x06B6);  // grid, headings, zeros, outline, the selected and shown sheet
    out.U16(0);
    out.U16(0);
    out.U16(0x40);    // automatic grid colour
    out.U16(0);
    out.U16(0);
    out.U16(0);
    out.U32(0);
    out.End(r);
    Simple(out, kEof);

    if (out.b.size() < kMinStreamSize)
        out.b.resize(kMinStreamSize, 0);
    stream = std::move(out.b);
    return true;
}
