// The workbook stream byte by byte where its layout is fixed (the first
// records, the shared strings of a small sheet, its index, the cells, the
// sheet's place), the shared strings split over CONTINUE records in both
// character forms, the format's limits, and the text conversion.
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/db/BiffWorkbook.h"
#include "platform/db/WorkbookFile.h"

namespace {

// One record without its 4-byte header: data holds the body alone, so a body byte k lies at stream
// offset at + 4 + k.
struct SRecord {
    uint16_t type;
    size_t at;  // the header's place in the stream
    std::vector<uint8_t> data;
};

// Put together byte by byte, low byte first, so neither the alignment of p nor the byte order of
// the machine matters.
uint16_t U16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t U32(const uint8_t* p)
{
    return static_cast<uint32_t>(U16(p) | (U16(p + 2) << 16));
}

// The records up to the sheet's EOF (the padding after it is not read).
std::vector<SRecord> Records(const std::vector<uint8_t>& s)
{
    std::vector<SRecord> out;
    size_t at = 0;
    int eofs = 0;
    // A whole header must fit before it is read. The first EOF closes the workbook's own part and
    // the second one the sheet, hence two.
    while (at + 4 <= s.size() && eofs < 2) {
        const uint16_t type = U16(&s[at]);
        const uint16_t len = U16(&s[at + 2]);
        // A record cut off by the end of the stream ends the walk without an error; the tests
        // notice it by the records they then miss.
        if (at + 4 + len > s.size())
            break;
        out.push_back({type, at, std::vector<uint8_t>(s.begin() + at + 4, s.begin() + at + 4 + len)});
        eofs += type == 0x000A;
        at += 4 + len;
    }
    return out;
}

std::vector<uint8_t> Bytes(std::initializer_list<int> v)
{
    std::vector<uint8_t> out;
    for (int b : v)
        out.push_back(static_cast<uint8_t>(b));
    return out;
}

// nth counts from 0 among the records of this type only, as the decrement is reached only when the
// type matches. The result points into the given vector and lives no longer than its contents; it
// is null when there are too few matches.
const SRecord* Find(const std::vector<SRecord>& records, uint16_t type, int nth = 0)
{
    for (const SRecord& r : records)
        if (r.type == type && nth-- == 0)
            return &r;
    return nullptr;
}

// Reads the shared strings back from SST and its CONTINUE records, as the
// format lays them out, counting the strings split across records by form.
struct SSst {
    // The number of cells that refer to a string, repeats included, as the table's header states
    // it.
    uint32_t total = 0;
    std::vector<std::u16string> strings;
    int splitNarrow = 0;
    int splitWide = 0;
    // Surrogate pairs whose two halves ended up in different records.
    int pairsSplit = 0;
    size_t records = 0;
    // Set to false when the table is missing or ends too early; the strings read so far are then
    // incomplete.
    bool ok = true;
};

// Walks the table with a record index and a position in that record, since a string may run over
// the end of one record into the next. The parts are pointers into the caller's records, not
// copies.
SSst ReadSst(const std::vector<SRecord>& records)
{
    SSst sst;
    size_t first = 0;
    while (first < records.size() && records[first].type != 0x00FC)
        ++first;
    std::vector<const std::vector<uint8_t>*> parts;
    // Only CONTINUE records directly after the SST belong to it, so the first record of another
    // type ends the list. Without an SST the list stays empty.
    for (size_t i = first; i < records.size() && (i == first || records[i].type == 0x003C); ++i)
        parts.push_back(&records[i].data);
    sst.records = parts.size();
    if (parts.empty() || parts[0]->size() < 8)
        return sst.ok = false, sst;
    sst.total = U32(parts[0]->data());
    const uint32_t unique = U32(parts[0]->data() + 4);
    size_t rec = 0, pos = 8;
    for (uint32_t i = 0; i < unique && sst.ok; ++i) {
        // A string that begins on a new record starts directly with its header. The extra form
        // byte comes only where a string is continued.
        if (pos == parts[rec]->size())
            ++rec, pos = 0;
        // The 3 header bytes, a 2-byte length and the form flags, must lie together in one record.
        if (rec >= parts.size() || pos + 3 > parts[rec]->size())
            return sst.ok = false, sst;
        const uint8_t* d = parts[rec]->data();
        const uint16_t cch = U16(d + pos);
        bool wide = d[pos + 2] & 1;
        pos += 3;
        std::u16string s;
        // The length counts UTF-16 units, not bytes, so it holds across a change of form.
        while (s.size() < cch) {
            if (pos == parts[rec]->size()) {
                if (++rec >= parts.size())
                    return sst.ok = false, sst;
                (wide ? sst.splitWide : sst.splitNarrow)++;
                if (!s.empty() && s.back() >= 0xD800 && s.back() < 0xDC00)
                    ++sst.pairsSplit;
                // A continued string repeats its form byte at the start of the new record and may
                // change between one and two bytes per character there. Reading goes on behind
                // that byte, at 1.
                wide = (*parts[rec])[0] & 1;
                pos = 1;
            }
            const uint8_t* p = parts[rec]->data();
            if (wide)
                s += static_cast<char16_t>(U16(p + pos)), pos += 2;
            else
                s += static_cast<char16_t>(p[pos]), pos += 1;
        }
        sst.strings.push_back(s);
    }
    return sst;
}

}  // namespace

TEST(CBiffWorkbookTest, ASmallSheetIsLaidOutRecordByRecord)
{
    std::vector<uint8_t> s;
    std::string error;
    ASSERT_TRUE(CBiffWorkbook::Build("S", {{"a", "中"}}, s, error)) << error;
    EXPECT_EQ(s.size(), CBiffWorkbook::kMinStreamSize);  // padded after the sheet's EOF
    const std::vector<SRecord> r = Records(s);
    ASSERT_GE(r.size(), 3u);
    // The first record whole: type 0x0809, length 0x0010, then its 16 bytes of data, 20 in all.
    EXPECT_EQ(std::vector<uint8_t>(s.begin(), s.begin() + 20),
              Bytes({0x09, 0x08, 0x10, 0x00, 0x00, 0x06, 0x05, 0x00, 0xBB, 0x0D, 0xCC, 0x07, 0, 0, 0, 0, 6, 0, 0, 0}));
    EXPECT_EQ(r[1].type, 0x0042);
    EXPECT_EQ(r[1].data, Bytes({0xB0, 0x04}));  // code page 1200
    EXPECT_EQ(r[2].type, 0x003D);
    int fonts = 0, xfs = 0;
    for (const SRecord& x : r) {
        fonts += x.type == 0x0031;
        xfs += x.type == 0x00E0;
    }
    EXPECT_EQ(fonts, 4);
    EXPECT_EQ(xfs, 16);
    // Counted from 0, this is the last of the 16 formats, the one both cells below name by its
    // index 15.
    const SRecord* cellXf = Find(r, 0x00E0, 15);
    ASSERT_TRUE(cellXf);
    EXPECT_EQ(cellXf->data, Bytes({0, 0, 0, 0, 1, 0, 0x20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0x20}));
    ASSERT_TRUE(Find(r, 0x0293));
    EXPECT_EQ(Find(r, 0x0293)->data, Bytes({0x00, 0x80, 0x00, 0xFF}));

    const SRecord* sst = Find(r, 0x00FC);
    ASSERT_TRUE(sst);
    // Two cells in total and two different strings, 4 bytes each. Then length 1, form 0, 'a', and
    // length 1, form 1, 0x4E2D with its low byte first.
    EXPECT_EQ(sst->data, Bytes({2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 'a', 1, 0, 1, 0x2D, 0x4E}));
    const SRecord* ext = Find(r, 0x00FF);
    ASSERT_TRUE(ext);
    ASSERT_EQ(ext->data.size(), 10u);
    EXPECT_EQ(U16(ext->data.data()), 8);
    // Counted from the start of the stream: the 4-byte record header and the two 4-byte counts
    // come before the first string.
    EXPECT_EQ(U32(ext->data.data() + 2), sst->at + 4 + 8);  // the first string's place
    EXPECT_EQ(U16(ext->data.data() + 6), 12);               // within its record, header included

    const SRecord* sheet = Find(r, 0x0085);
    ASSERT_TRUE(sheet);
    // The second BOF is the sheet's; the first one opens the workbook.
    const SRecord* sheetBof = Find(r, 0x0809, 1);
    ASSERT_TRUE(sheetBof);
    EXPECT_EQ(U32(sheet->data.data()), sheetBof->at);
    // After the place come two zero bytes, then the name: length 1, one-byte form, 'S'.
    EXPECT_EQ(std::vector<uint8_t>(sheet->data.begin() + 4, sheet->data.end()), Bytes({0, 0, 1, 0, 'S'}));
    EXPECT_EQ(U16(sheetBof->data.data() + 2), 0x0010);
    ASSERT_TRUE(Find(r, 0x0200));
    // Rows 0 to 1 in 4 bytes each, then columns 0 to 2 in 2 bytes each. The upper ends are one
    // past the last used, so this is one row of two cells.
    EXPECT_EQ(Find(r, 0x0200)->data, Bytes({0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 2, 0, 0, 0}));
    ASSERT_TRUE(Find(r, 0x00FD, 1));
    EXPECT_EQ(Find(r, 0x00FD, 0)->data, Bytes({0, 0, 0, 0, 15, 0, 0, 0, 0, 0}));
    // Row 0, column 1, format 15, string 1: the cell holds an index into the shared strings, not
    // its text.
    EXPECT_EQ(Find(r, 0x00FD, 1)->data, Bytes({0, 0, 1, 0, 15, 0, 1, 0, 0, 0}));
    ASSERT_TRUE(Find(r, 0x023E));
    EXPECT_EQ(Find(r, 0x023E)->data.size(), 18u);
    EXPECT_EQ(r.back().type, 0x000A);
    EXPECT_TRUE(r.back().data.empty());
}

// Three rows of two cells give a total of 6, while the table keeps three strings in the order of
// their first use. An empty text is a shared string like the others.
TEST(CBiffWorkbookTest, RepeatedTextsShareOneStringAndEveryCellCounts)
{
    std::vector<uint8_t> s;
    std::string error;
    ASSERT_TRUE(CBiffWorkbook::Build("QE305", {{"Args", ""}, {"PEQ", "PEQ"}, {"", "Args"}}, s, error));
    const SSst sst = ReadSst(Records(s));
    ASSERT_TRUE(sst.ok);
    EXPECT_EQ(sst.total, 6u);
    EXPECT_EQ(sst.strings, (std::vector<std::u16string>{u"Args", u"", u"PEQ"}));
}

TEST(CBiffWorkbookTest, LongTablesContinueTheirStringsInBothForms)
{
    // 1,000 rows of 200-character texts: Latin, Chinese and with characters
    // outside the basic plane, so records end inside strings of each kind.
    std::vector<std::vector<std::string>> rows;
    std::vector<std::u16string> expected;
    for (int i = 0; i < 1000; ++i) {
        std::string latin = "row " + std::to_string(i) + " ";
        // The row number in front makes each Latin text different, so sharing cannot shrink the
        // table to a few strings.
        latin += std::string(200 - latin.size(), static_cast<char>('a' + i % 26));
        std::string wide;
        for (int k = 0; k < 200; ++k)
            wide += k % 2 ? "参" : "数";
        // The number is one to three digits long, so the pairs start at odd and at even units, and
        // a record's end meets them in different places. The result has 200 or 201 units.
        std::string astral = std::to_string(i);
        while (CBiffWorkbook::ToUtf16(astral).size() < 200)
            astral += "\xF0\x9F\x98\x80";  // U+1F600, a surrogate pair
        rows.push_back({latin, i % 3 ? wide : astral});
    }
    std::vector<uint8_t> s;
    std::string error;
    ASSERT_TRUE(CBiffWorkbook::Build("Big", rows, s, error)) << error;
    const std::vector<SRecord> records = Records(s);
    for (const SRecord& r : records)
        EXPECT_LE(r.data.size(), CBiffWorkbook::kMaxRecordData);
    const SSst sst = ReadSst(records);
    ASSERT_TRUE(sst.ok);
    EXPECT_GT(sst.records, 10u);
    EXPECT_GT(sst.splitNarrow, 0);
    EXPECT_GT(sst.splitWide, 0);
    // A pair must move to the next record as a whole, even if that leaves a record short of its
    // limit.
    EXPECT_EQ(sst.pairsSplit, 0);
    EXPECT_EQ(sst.total, 2000u);
    std::set<std::string> unique;
    for (const auto& row : rows)
        unique.insert(row.begin(), row.end());
    // 1,000 Latin texts, 334 with pairs (each third row from 0 to 999) and the one Chinese text
    // that the other rows share: 1,335. With the count below, this shows that no string is
    // missing, doubled or left over.
    ASSERT_EQ(sst.strings.size(), unique.size());
    size_t n = 0;
    for (const auto& row : rows)
        for (const std::string& text : row)
            n += std::find(sst.strings.begin(), sst.strings.end(), CBiffWorkbook::ToUtf16(text)) != sst.strings.end();
    EXPECT_EQ(n, 2000u);
}

TEST(CBiffWorkbookTest, SheetsBeyondTheFormatsLimitsAreRefused)
{
    struct SCase {
        const char* what;
        std::string name;
        std::vector<std::vector<std::string>> rows;
        bool ok;
    };
    // Limits are tried from both sides, the last allowed size and the first refused one. The
    // Chinese text of 32,767 characters takes 98,301 bytes in UTF-8 and still passes, so the limit
    // counts characters and not bytes.
    std::vector<SCase> cases = {
        {"256 columns", "S", {std::vector<std::string>(256, "x")}, true},
        {"257 columns", "S", {std::vector<std::string>(257, "x")}, false},
        {"32,767 characters", "S", {{std::string(32767, 'x')}}, true},
        {"32,768 characters", "S", {{std::string(32768, 'x')}}, false},
        {"32,767 Chinese characters", "S", {{[] { std::string t; for (int i = 0; i < 32767; ++i) t += "中"; return t; }()}}, true},
        {"65,536 rows", "S", std::vector<std::vector<std::string>>(65536, {"r"}), true},
        {"65,537 rows", "S", std::vector<std::vector<std::string>>(65537, {"r"}), false},
        {"31-character name", std::string(31, 'n'), {{"x"}}, true},
        {"32-character name", std::string(32, 'n'), {{"x"}}, false},
        {"Chinese name", "参数值", {{"x"}}, true},
        {"empty name", "", {{"x"}}, false},
        {"name with a colon", "a:b", {{"x"}}, false},
        {"name with a bracket", "a[1]", {{"x"}}, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> s;
        std::string error;
        EXPECT_EQ(CBiffWorkbook::Build(c.name, c.rows, s, error), c.ok) << error;
        // An error text comes with a refusal and only then.
        EXPECT_EQ(error.empty(), c.ok);
    }
}

TEST(CBiffWorkbookTest, TextBecomesUtf16UnitsAndBrokenBytesBecomeReplacements)
{
    // Broken input gives one U+FFFD for each byte, not one for each sequence: the two bytes cut
    // short give two, the encoded surrogate three. The literal "a\xFF" "b" is in two pieces
    // because the b would otherwise be read as another hex digit.
    const std::vector<std::pair<std::string, std::u16string>> cases = {
        {"", u""},
        {"Args EQ1", u"Args EQ1"},
        {"均衡3宽度", u"均衡3宽度"},
        {"\xC3\xA9", u"\u00E9"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
        {"a\xFF" "b", u"a\uFFFDb"},
        {"\xC0\xAF", u"\uFFFD\uFFFD"},        // overlong
        {"\xE4\xB8", u"\uFFFD\uFFFD"},        // cut short
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // a surrogate
    };
    for (const auto& [utf8, utf16] : cases)
        EXPECT_EQ(CBiffWorkbook::ToUtf16(utf8), utf16) << utf8;
}

TEST(CBiffWorkbookTest, TheCompoundFileHoldsTheStream)
{
    std::vector<uint8_t> s;
    std::string error;
    ASSERT_TRUE(CBiffWorkbook::Build("S", {{"a"}}, s, error));
    std::vector<uint8_t> file;
    CString why;
    ASSERT_TRUE(CWorkbookFile::BuildCompoundFile(s, file, why)) << why.GetString();
    // The file's header takes a 512-byte sector of its own, in addition to the stream.
    ASSERT_GE(file.size(), 512u + s.size());
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 8),
              Bytes({0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1}));
    EXPECT_EQ(file.size() % 512, 0u);
    // The stream's place in the file is left open here: its first 64 bytes only have to appear
    // somewhere in one piece.
    EXPECT_NE(std::search(file.begin(), file.end(), s.begin(), s.begin() + 64), file.end());
}
