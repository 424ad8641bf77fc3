#include <gtest/gtest.h>

#include <QFile>
#include <QRawFont>
#include <QTemporaryDir>

#include "platform/gdi/FaceFileReader.h"
#include "platform/gdi/FontMap.h"

namespace {

QByteArray FaceFileBytes(const std::string& file)
{
    QFile f(QString::fromStdString(file));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The one face a family lists in a weight and slant, for its file.
SListedFace ListedFace(CFaceFileReader& reader, const char* family, int fcWeight, int slant)
{
    for (const SListedFace& f : reader.ListFamily(QString::fromLatin1(family))) {
        if (f.fcWeight == fcWeight && f.slant == slant)
            return f;
    }
    ADD_FAILURE() << family << " " << fcWeight << " " << slant << " is not installed";
    return {};
}

} // namespace

// For every family the face names map to, in every weight and slant a font
// may ask for, the tables read from the file are the very bytes Qt's engine
// reads for that font (the head table's dates and checksum tell its file);
// where the reader answers nothing the map asks Qt. It answers for each of
// them but the weight halfway between the regular and bold faces.
TEST(FaceFileReader, TablesAreTheOnesQtOpens)
{
    CFaceFileReader reader;
    const char* faces[] = {"Arial", "Times New Roman", "Courier New", "SimSun"};
    const int weights[] = {1, 100, 200, 300, 400, 500, 550, 600, 700, 800, 900, 1000};
    for (const char* face : faces) {
        const QString family = CFontMap::MapFace(face);
        for (const int weight : weights) {
            for (const bool italic : {false, true}) {
                SCOPED_TRACE(family.toStdString() + " " + std::to_string(weight) + (italic ? " italic" : ""));
                const QRawFont raw = QRawFont::fromFont(CFontMap::DesignFont(family, weight, italic));
                ASSERT_TRUE(raw.isValid());
                const std::optional<SFaceTables> t = reader.Read(family, weight, italic);
                // The CJK family has one face: Qt draws every style with it.
                const bool tied = weight == 550 && !CFontMap::IsCjkFace(face);
                ASSERT_EQ(t.has_value(), !tied);
                if (!t)
                    continue;
                EXPECT_EQ(t->upem, raw.unitsPerEm());
                EXPECT_EQ(t->os2, raw.fontTable("OS/2"));
                EXPECT_EQ(t->head, raw.fontTable("head"));
                EXPECT_EQ(t->hhea, raw.fontTable("hhea"));
            }
        }
    }
    EXPECT_FALSE(reader.Read(QStringLiteral("No Such Family Installed"), 400, false));
}

// Qt's pick among a family's faces: the nearest weight in the slant asked
// for, an oblique face standing in for an italic one before any upright one;
// nothing where two are as near or a face is of a kind whose place in Qt's
// order the reader does not know.
TEST(FaceFileReader, PickFollowsQtsNearestStyleOrDeclines)
{
    auto face = [](int fcWeight, int slant) {
        SListedFace f;
        f.family = QStringLiteral("Fam");
        f.foundry = "f";
        f.file = "/fonts/" + std::to_string(fcWeight) + "-" + std::to_string(slant) + ".ttf";
        f.fcWeight = fcWeight;
        f.slant = slant;
        return f;
    };
    const std::vector<SListedFace> four = {face(80, 0), face(200, 0), face(80, 100), face(200, 100)};
    struct SCase {
        const char* what;
        std::vector<SListedFace> faces;
        int weight;
        bool italic;
        int pick;
    };
    std::vector<SListedFace> oblique = {face(80, 0), face(200, 110)};
    std::vector<SListedFace> byAlias = four;
    byAlias[1].family = QStringLiteral("Other Name");
    std::vector<SListedFace> twoFoundries = four;
    twoFoundries[3].foundry = "g";
    std::vector<SListedFace> condensed = four;
    condensed[0].width = 75;
    std::vector<SListedFace> bitmap = four;
    bitmap[2].scalable = false;
    std::vector<SListedFace> pathless = four;
    pathless[0].file.clear();
    const SCase cases[] = {
        {"regular", four, 400, false, 0},
        {"bold", four, 700, false, 1},
        {"italic", four, 400, true, 2},
        {"bold italic", four, 700, true, 3},
        {"heavy to bold", four, 900, false, 1},
        {"medium to regular", four, 500, false, 0},
        {"semibold to bold", four, 600, false, 1},
        {"thin to regular", four, 1, false, 0},
        {"halfway", four, 550, false, -1},
        {"oblique for italic", oblique, 400, true, 1},
        {"upright wanted", oblique, 700, false, 0},
        {"only upright", {face(80, 0)}, 700, true, 0},
        {"same style twice", {face(80, 0), face(80, 0)}, 400, false, -1},
        {"found by another name", byAlias, 400, false, -1},
        {"two foundries", twoFoundries, 400, false, -1},
        {"a narrower face", condensed, 700, false, -1},
        {"a bitmap face", bitmap, 400, false, -1},
        {"a file without a path", pathless, 700, false, -1},
        {"a weight between names", {face(80, 0), face(75, 0)}, 400, false, -1},
        {"nothing listed", {}, 400, false, -1},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CFaceFileReader::PickFace(c.faces, QStringLiteral("Fam"), c.weight, c.italic), c.pick) << c.what;
    // Qt finds a family whatever the case of its name.
    EXPECT_EQ(CFaceFileReader::PickFace(four, QStringLiteral("fAM"), 700, false), 1);
}

// A font file is read only whole: damaged, cut short, of another kind or
// asked for a face it does not hold, it gives nothing (the map then asks
// Qt), never tables that are not the face's own.
TEST(FaceFileReader, DamagedOrForeignFilesGiveNothing)
{
    CFaceFileReader reader;
    const SListedFace bold = ListedFace(reader, "Liberation Sans", 200, 0);
    const QByteArray whole = FaceFileBytes(bold.file);
    ASSERT_GT(whole.size(), 1000);
    const std::optional<SFaceTables> good = reader.ReadFile(bold.file, 0);
    ASSERT_TRUE(good);
    EXPECT_EQ(good->upem, 2048);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int written = 0;
    auto fileOf = [&](const QByteArray& bytes) {
        const QString path = dir.filePath(QStringLiteral("f%1.ttf").arg(++written));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path.toStdString();
    };
    // The table directory: 12 bytes, then 16 per table (tag, sum, offset,
    // length).
    auto withTableLength = [&](const char* tag, quint32 length) {
        QByteArray b = whole;
        const int tables = (static_cast<unsigned char>(b[4]) << 8) | static_cast<unsigned char>(b[5]);
        for (int i = 0; i < tables; ++i) {
            const int at = 12 + 16 * i;
            if (b.mid(at, 4) == QByteArray(tag, 4)) {
                for (int k = 0; k < 4; ++k)
                    b[at + 12 + k] = static_cast<char>(length >> (24 - 8 * k));
            }
        }
        return b;
    };
    QByteArray otto = whole;
    otto.replace(0, 4, "OTTO");
    QByteArray noise(20000, '\0');
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<char>((i * 7919 + 13) >> 3);
    struct SCase {
        const char* what;
        std::string file;
        int index;
    };
    const SCase cases[] = {
        {"no such file", dir.filePath(QStringLiteral("none.ttf")).toStdString(), 0},
        {"empty", fileOf(QByteArray()), 0},
        {"header only", fileOf(whole.left(12)), 0},
        {"cut in its directory", fileOf(whole.left(100)), 0},
        {"cut at 1000", fileOf(whole.left(1000)), 0},
        {"cut in half", fileOf(whole.left(whole.size() / 2)), 0},
        {"noise", fileOf(noise), 0},
        {"OS/2 past the end", fileOf(withTableLength("OS/2", 0xFFFFFFF0u)), 0},
        {"OS/2 too short", fileOf(withTableLength("OS/2", 40)), 0},
        {"hhea too short", fileOf(withTableLength("hhea", 20)), 0},
        {"no outlines", fileOf(withTableLength("glyf", 0)), 0},
        {"another outline kind", fileOf(otto), 0},
        {"a second face", bold.file, 1},
        {"a named instance", bold.file, 0x10000},
        {"a negative index", bold.file, -1},
    };
    for (const SCase& c : cases)
        EXPECT_FALSE(reader.ReadFile(c.file, c.index)) << c.what;

    // The file's last byte lost: what FreeType still opens must be the
    // face's own tables.
    if (const std::optional<SFaceTables> t = reader.ReadFile(fileOf(whole.left(whole.size() - 1)), 0)) {
        EXPECT_EQ(t->os2, good->os2);
        EXPECT_EQ(t->head, good->head);
        EXPECT_EQ(t->hhea, good->hhea);
    }

    // A collection: each face by its index, none past them.
    const SListedFace cjk = ListedFace(reader, "WenQuanYi Micro Hei", 80, 0);
    const std::optional<SFaceTables> first = reader.ReadFile(cjk.file, cjk.index);
    ASSERT_TRUE(first);
    EXPECT_FALSE(reader.ReadFile(cjk.file, 7));
}
