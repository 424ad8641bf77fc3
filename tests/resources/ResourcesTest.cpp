// The resource store: lookups by type and id, the loaders it installs, the
// menu tables, in-memory entries, and the generator's stable output.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <latch>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <QBuffer>
#include <gmock/gmock.h>

#include "platform/base/String.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Surface.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Icon.h"
#include "platform/ui/Menu.h"
#include "platform/ui/RawResource.h"
#include "resources/Artwork.h"
#include "resources/Resources.h"

namespace {

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override { InstallResources(); }
};

TEST_F(ResourcesTest, PicturesHaveTheirSizesByTypeAndId)
{
    struct SRow {
        LPCTSTR type;
        UINT id;
        int width, height;
    } rows[] = {
        {RT_BITMAP, 285, 1248, 704}, {"PNG", 654, 860, 175}, {"png", 654, 860, 175},
        {RT_ICON, 128, 32, 32},      {RT_ICON, 273, 16, 16}, {RT_CURSOR, 213, 32, 32},
    };
    for (const SRow& r : rows) {
        QImage img;
        ASSERT_TRUE(LoadResourceImage(r.type, r.id, img)) << r.id;
        EXPECT_EQ(img.width(), r.width) << r.id;
        EXPECT_EQ(img.height(), r.height) << r.id;
    }
    // The main skin: "DSP QE305" in a band that is lighter than the panel below.
    QImage skin;
    ASSERT_TRUE(LoadResourceImage(RT_BITMAP, 285, skin));
    EXPECT_GT(qGray(skin.pixel(600, 10)), qGray(skin.pixel(600, 600)));
    // The channel bar is translucent outside its rounded corners.
    QImage bar;
    ASSERT_TRUE(LoadResourceImage("PNG", 654, bar));
    EXPECT_EQ(qAlpha(bar.pixel(0, 0)), 0);
    EXPECT_GT(qAlpha(bar.pixel(430, 10)), 200);
}

TEST_F(ResourcesTest, UnknownIdOrTypeFailsAndLeavesTheOutValuesAlone)
{
    const unsigned char marker = 0;
    const unsigned char* data = &marker;
    std::size_t size = 77;
    EXPECT_FALSE(FindResourceBytes(RT_BITMAP, 9999, &data, &size));
    EXPECT_FALSE(FindResourceBytes("JPEG", 285, &data, &size));
    EXPECT_FALSE(FindResourceBytes(nullptr, 285, &data, &size));
    EXPECT_EQ(data, &marker);
    EXPECT_EQ(size, 77u);

    QImage img(3, 3, QImage::Format_RGB32);
    EXPECT_FALSE(LoadResourceImage(RT_ICON, 285, img));
    EXPECT_EQ(img.size(), QSize(3, 3));

    CBitmap bmp;
    EXPECT_FALSE(bmp.LoadBitmap(9999));
    EXPECT_EQ(bmp.GetSafeHandle(), nullptr);
    EXPECT_EQ(LoadIcon(nullptr, 9999u), nullptr);
    EXPECT_EQ(LoadCursor(reinterpret_cast<HINSTANCE>(1), 9999u), nullptr);
    CMenu menu;
    EXPECT_FALSE(menu.LoadMenu(9999));
    EXPECT_EQ(menu.GetSafeHmenu(), nullptr);
    CString s("kept");
    EXPECT_FALSE(s.LoadString(9999));
    EXPECT_EQ(s, "kept");
}

TEST_F(ResourcesTest, LoadersFindBitmapsIconsCursorsAndStrings)
{
    CBitmap bmp;
    ASSERT_TRUE(bmp.LoadBitmap(285));
    EXPECT_EQ(bmp.GetSize(), CSize(1248, 704));
    // Every bitmap of one id draws from the one copy decoded for it.
    CBitmap again;
    ASSERT_TRUE(again.LoadBitmap(285));
    EXPECT_EQ(again.GetSurface()->Image().constBits(), bmp.GetSurface()->Image().constBits());
    // So do the holders of a picture drawn with its alpha, premultiplied.
    QImage bar, sameBar;
    ASSERT_TRUE(DecodeRawPicture("PNG", MAKEINTRESOURCE(654), bar));
    ASSERT_TRUE(DecodeRawPicture("png", MAKEINTRESOURCE(654), sameBar));
    EXPECT_EQ(bar.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(bar.size(), QSize(860, 175));
    EXPECT_EQ(sameBar.constBits(), bar.constBits());
    EXPECT_FALSE(DecodeRawPicture("PNG", MAKEINTRESOURCE(9999), bar));

    HICON big = LoadIcon(nullptr, 128u);
    HICON small = LoadIcon(nullptr, 273u);
    ASSERT_NE(big, nullptr);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(big->image.size(), QSize(32, 32));
    EXPECT_EQ(small->image.size(), QSize(16, 16));
    EXPECT_EQ(LoadIcon(nullptr, 128u), big);  // loaded once

    HCURSOR hand = LoadCursor(reinterpret_cast<HINSTANCE>(1), 213u);
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->shape, -1);
    EXPECT_EQ(hand->image.size(), QSize(32, 32));
    // The hot spot is the tip of the raised finger: an opaque pixel near it.
    EXPECT_GT(qAlpha(hand->image.pixel(hand->hotSpot.x, hand->hotSpot.y + 1)), 0);
    EXPECT_EQ(LoadCursor(reinterpret_cast<HINSTANCE>(1), 213u), hand);

    CString title;
    ASSERT_TRUE(title.LoadString(57344));
    EXPECT_EQ(title, "DSP QE305");
    CString doc;
    ASSERT_TRUE(doc.LoadString(129));
    EXPECT_EQ(doc, "\nDSP QE305\nDSP QE305\n\n\nDSP QE305.Document\nDSP QE305 Document");
}

// The role menu's first popup as the output strips walk it.
std::string Dump(CMenu* menu)
{
    std::string out;
    for (UINT i = 0; i < menu->GetMenuItemCount(); ++i) {
        CString text;
        menu->GetMenuString(i, text, MF_BYPOSITION);
        if (CMenu* sub = menu->GetSubMenu(static_cast<int>(i)))
            out += std::string(text.GetString()) + "{" + Dump(sub) + "}";
        else
            out += std::string(text.GetString()) + "=" + std::to_string(menu->GetMenuItemID(static_cast<int>(i))) + ";";
    }
    return out;
}

TEST_F(ResourcesTest, RoleMenusFollowTheStripsLayout)
{
    CMenu en, cn;
    ASSERT_TRUE(en.LoadMenu(107));
    ASSERT_TRUE(cn.LoadMenu(106));
    ASSERT_EQ(en.GetMenuItemCount(), 1u);
    ASSERT_NE(en.GetSubMenu(0), nullptr);
    EXPECT_EQ(Dump(en.GetSubMenu(0)),
              "NULL=4100;"
              "Front{Left{Tweeter=4101;Midrange=4102;Woofer=4103;Midrange Tweeter=4104;Midrange Woofer=4105;Full=4106;}"
              "Right{Tweeter=4107;Midrange=4108;Woofer=4109;Midrange Tweeter=4110;Midrange Woofer=4111;Full=4112;}}"
              "Rear{Left{Tweeter=4113;Woofer=4114;Full=4115;}Right{Tweeter=4116;Woofer=4117;Full=4118;}}"
              "Center{Tweeter=4119;Woofer=4120;Full=4121;}"
              "Subwoofer{L-Subwoofer=4122;R-Subwoofer=4123;Subwoofer=4124;}");
    EXPECT_EQ(Dump(cn.GetSubMenu(0)),
              "空=4100;"
              "前置{左{高频=4101;中频=4102;低频=4103;中高频=4104;中低频=4105;全频=4106;}"
              "右{高频=4107;中频=4108;低频=4109;中高频=4110;中低频=4111;全频=4112;}}"
              "后置{左{高频=4113;低频=4114;全频=4115;}右{高频=4116;低频=4117;全频=4118;}}"
              "中置{高频=4119;低频=4120;全频=4121;}"
              "超低{左超低=4122;右超低=4123;超低=4124;}");

    CMenu frame, child;
    ASSERT_TRUE(frame.LoadMenu(128));
    EXPECT_EQ(frame.GetMenuItemCount(), 0u);
    ASSERT_TRUE(child.LoadMenu(233));
    EXPECT_EQ(Dump(&child), "    =65535;");
}

QByteArray PngOf(const QImage& img)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

TEST_F(ResourcesTest, InMemoryEntriesHideBuiltInOnesUntilRemoved)
{
    QImage red(4, 2, QImage::Format_RGB32);
    red.fill(QColor(255, 0, 0));
    const QByteArray png = PngOf(red);
    AddResourceBytes(RT_BITMAP, 285, std::vector<unsigned char>(png.begin(), png.end()));
    AddResourceBytes("Png", 7001, std::vector<unsigned char>(png.begin(), png.end()));

    CBitmap bmp;
    ASSERT_TRUE(bmp.LoadBitmap(285));
    EXPECT_EQ(bmp.GetSize(), CSize(4, 2));
    QImage img;
    ASSERT_TRUE(LoadResourceImage("PNG", 7001, img));
    EXPECT_EQ(img.pixel(0, 0), qRgb(255, 0, 0));

    // Bytes that are no picture fail to load, as a missing entry does.
    AddResourceBytes("PNG", 7002, {1, 2, 3});
    QImage kept(1, 1, QImage::Format_RGB32);
    EXPECT_FALSE(LoadResourceImage("PNG", 7002, kept));
    EXPECT_EQ(kept.size(), QSize(1, 1));

    RemoveResource(RT_BITMAP, 285);
    RemoveResource("PNG", 7001);
    RemoveResource("PNG", 7002);
    CBitmap back;
    ASSERT_TRUE(back.LoadBitmap(285));
    EXPECT_EQ(back.GetSize(), CSize(1248, 704));
    EXPECT_FALSE(FindResourceBytes("PNG", 7001, nullptr, nullptr));
}

// A picture's size is told without decoding it, by number or by name, for a
// built-in picture and for bytes added at run time; bytes that are no
// picture, and a missing entry, tell none.
TEST_F(ResourcesTest, PictureSizesWithoutDecoding)
{
    QImage red(5, 3, QImage::Format_RGB32);
    red.fill(QColor(255, 0, 0));
    const QByteArray png = PngOf(red);
    AddNamedResourceBytes("PNG", "Sized", std::vector<unsigned char>(png.begin(), png.end()));
    AddNamedResourceBytes("PNG", "NoPicture", {1, 2, 3});
    const struct {
        LPCTSTR type;
        LPCTSTR name;
        bool found;
        QSize size;
    } cases[] = {
        {"PNG", MAKEINTRESOURCE(654), true, QSize(860, 175)},
        {"png", MAKEINTRESOURCE(654), true, QSize(860, 175)},
        {RT_BITMAP, MAKEINTRESOURCE(285), true, QSize(1248, 704)},
        {"PNG", "sized", true, QSize(5, 3)},
        {"PNG", "NoPicture", false, QSize(7, 7)},
        {"PNG", MAKEINTRESOURCE(9999), false, QSize(7, 7)},
        {"PNG", "Missing", false, QSize(7, 7)},
    };
    for (const auto& c : cases) {
        QSize size(7, 7);
        EXPECT_EQ(RawPictureSize(c.type, c.name, size), c.found ? TRUE : FALSE) << c.size.width();
        EXPECT_EQ(size, c.size);
    }
    RemoveNamedResource("PNG", "Sized");
    RemoveNamedResource("PNG", "NoPicture");
}

// The first rows of a built-in bitmap, unpacked alone, are those rows of the
// whole picture a bitmap of it holds; rows past its height stop there. A
// picture added at run time, one drawn with its alpha, a missing one and no
// rows give none and leave the out value alone.
TEST_F(ResourcesTest, FirstRowsOfABuiltInBitmapAreThoseOfTheWholePicture)
{
    CBitmap::SPicture whole;
    ASSERT_TRUE(LoadResourcePicture(RT_BITMAP, 285, whole));
    const QImage all = whole.pixels();
    ASSERT_EQ(all.size(), QSize(1248, 704));
    for (int rows : {1, 52, 703, 704, 5000}) {
        QImage part;
        ASSERT_TRUE(LoadResourcePictureRows(RT_BITMAP, 285, rows, part)) << rows;
        const int shown = std::min(rows, all.height());
        EXPECT_EQ(part.format(), all.format()) << rows;
        EXPECT_EQ(part.dotsPerMeterX(), all.dotsPerMeterX()) << rows;
        EXPECT_EQ(part.dotsPerMeterY(), all.dotsPerMeterY()) << rows;
        EXPECT_TRUE(part == all.copy(0, 0, all.width(), shown)) << rows;
    }

    QImage red(4, 2, QImage::Format_RGB32);
    red.fill(QColor(255, 0, 0));
    const QByteArray png = PngOf(red);
    AddResourceBytes(RT_BITMAP, 7003, std::vector<unsigned char>(png.begin(), png.end()));
    const struct {
        LPCTSTR type;
        UINT id;
        int rows;
    } none[] = {{RT_BITMAP, 7003, 1}, {"PNG", 654, 1}, {RT_BITMAP, 9999, 1}, {RT_BITMAP, 285, 0}, {RT_BITMAP, 285, -2}};
    for (const auto& c : none) {
        QImage kept(1, 1, QImage::Format_RGB32);
        EXPECT_FALSE(LoadResourcePictureRows(c.type, c.id, c.rows, kept)) << c.id << " " << c.rows;
        EXPECT_EQ(kept.size(), QSize(1, 1));
    }
    RemoveResource(RT_BITMAP, 7003);
}

// A large built-in bitmap also comes in tiles, which put side by side are
// its whole picture, each in the form a bitmap holds; tiles it does not have
// are none. A small bitmap, a picture drawn with its alpha and a picture
// added at run time come whole only.
TEST_F(ResourcesTest, LargeBuiltInBitmapsAlsoComeInTilesOfTheirPixels)
{
    for (UINT id : {285u, 383u, 789u}) {
        CBitmap::SPicture p;
        ASSERT_TRUE(LoadResourcePicture(RT_BITMAP, id, p)) << id;
        ASSERT_TRUE(p.tile) << id;
        ASSERT_GT(p.tileWidth, 0) << id;
        ASSERT_GT(p.tileHeight, 0) << id;
        EXPECT_LT(p.tileWidth * p.tileHeight * 4, 64 * 1024) << id;
        const QImage all = p.pixels();
        ASSERT_EQ(all.size(), QSize(p.width, p.height)) << id;
        QImage joined(all.size(), QImage::Format_RGB32);
        joined.fill(0u);
        const int columns = (p.width + p.tileWidth - 1) / p.tileWidth;
        const int count = columns * ((p.height + p.tileHeight - 1) / p.tileHeight);
        for (int k = 0; k < count; ++k) {
            const QImage tile = p.tile(k);
            const QPoint at(k % columns * p.tileWidth, k / columns * p.tileHeight);
            const QSize size(std::min(p.tileWidth, p.width - at.x()), std::min(p.tileHeight, p.height - at.y()));
            ASSERT_EQ(tile.size(), size) << id << " " << k;
            EXPECT_EQ(tile.format(), all.format()) << id << " " << k;
            EXPECT_EQ(tile.dotsPerMeterX(), all.dotsPerMeterX()) << id << " " << k;
            for (int y = 0; y < tile.height(); ++y)
                std::memcpy(joined.scanLine(at.y() + y) + at.x() * 4, tile.constScanLine(y),
                            static_cast<std::size_t>(tile.width()) * 4);
        }
        EXPECT_TRUE(joined == all) << id;
        EXPECT_TRUE(p.tile(count).isNull()) << id;
        EXPECT_TRUE(p.tile(-1).isNull()) << id;
    }

    QImage red(400, 700, QImage::Format_RGB32);
    red.fill(QColor(255, 0, 0));
    const QByteArray png = PngOf(red);
    AddResourceBytes(RT_BITMAP, 7004, std::vector<unsigned char>(png.begin(), png.end()));
    const struct {
        LPCTSTR type;
        UINT id;
    } whole[] = {{RT_BITMAP, 772}, {"PNG", 654}, {RT_BITMAP, 7004}};
    for (const auto& c : whole) {
        CBitmap::SPicture p;
        ASSERT_TRUE(LoadResourcePicture(c.type, c.id, p)) << c.id;
        EXPECT_FALSE(p.tile) << c.id;
        EXPECT_FALSE(p.pixels().isNull()) << c.id;
    }
    RemoveResource(RT_BITMAP, 7004);
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The generator run once more, its source and each picture's PNG file in a
// folder of their own: the folder, or empty when the run failed.
const std::string& GeneratorRun()
{
    static const std::string dir = [] {
        // A folder of this run's own: other runs of the suite may be at it.
        const std::string d = ::testing::TempDir() + "artwork_again_" + std::to_string(getpid()) + "/";
        std::filesystem::remove_all(d);
        std::filesystem::create_directories(d + "png");
        const std::string cmd = std::string("\"") + RESOURCE_GEN + "\" \"" + d + "Artwork.cpp\" \"" + d + "png\"";
        return std::system(cmd.c_str()) == 0 ? d : std::string();
    }();
    // Gone with the run.
    static const struct SGeneratorFolderRemover {
        std::string folder;
        ~SGeneratorFolderRemover()
        {
            std::error_code ignored;
            if (!folder.empty())
                std::filesystem::remove_all(folder, ignored);
        }
    } remover{dir};
    return dir;
}

TEST_F(ResourcesTest, GeneratorDrawsTheSameBytesEveryRun)
{
    ASSERT_FALSE(GeneratorRun().empty());
    const std::string again = ReadAll(GeneratorRun() + "Artwork.cpp");
    ASSERT_FALSE(again.empty());
    EXPECT_TRUE(again == ReadAll(BUILT_ARTWORK));
}

// Same size, form and pixels, row by row.
::testing::AssertionResult SamePixels(const QImage& actual, const QImage& expected)
{
    if (actual.size() != expected.size() || actual.format() != expected.format())
        return ::testing::AssertionFailure() << "size or form differs: " << actual.width() << "x" << actual.height()
                                             << " form " << actual.format() << ", expected " << expected.width()
                                             << "x" << expected.height() << " form " << expected.format();
    const auto rowBytes = static_cast<std::size_t>(expected.width()) * 4;
    for (int y = 0; y < expected.height(); ++y) {
        if (std::memcmp(actual.constScanLine(y), expected.constScanLine(y), rowBytes) != 0)
            return ::testing::AssertionFailure() << "row " << y << " differs";
    }
    return ::testing::AssertionSuccess();
}

// A built-in picture is stored as the pixels its users used to make from its
// PNG file: a bitmap's surface holds CBitmap::BitmapPixels of the decoded
// file, a picture drawn with its alpha the decoded file premultiplied (as
// CPngImage holds it), icons and cursors the decoded file itself; and the
// file bytes handed out for one decode to those pixels again.
TEST_F(ResourcesTest, BuiltInPicturesAreThePixelsOfTheirPngFiles)
{
    ASSERT_FALSE(GeneratorRun().empty());
    enum class EUse { bitmap, premultiplied, asDecoded };
    const struct SRow {
        const char* what;
        LPCTSTR type;
        UINT id;
        const char* artworkSet;
        const char* file;
        EUse use;
    } rows[] = {
        {"opaque background", RT_BITMAP, 285, nullptr, "_2_285.png", EUse::bitmap},
        {"an editor's own key face", RT_BITMAP, 218, "DSP827", "DSP827__2_218.png", EUse::bitmap},
        {"translucent channel bar", "PNG", 654, nullptr, "PNG_654.png", EUse::premultiplied},
        {"hand cursor", RT_CURSOR, 213, nullptr, "_1_213.png", EUse::asDecoded},
        {"program icon", RT_ICON, 128, nullptr, "_3_128.png", EUse::asDecoded},
    };
    for (const SRow& r : rows) {
        SCOPED_TRACE(r.what);
        SResourceOverlay overlay;
        overlay.artworkSet = r.artworkSet;
        InstallResourceOverlay(r.artworkSet ? &overlay : nullptr);
        const QImage decoded(QString::fromStdString(GeneratorRun() + "png/" + r.file));
        ASSERT_FALSE(decoded.isNull());

        const auto usersForm = [&r](const QImage& img) {
            switch (r.use) {
            case EUse::bitmap: return CBitmap::BitmapPixels(img);
            case EUse::premultiplied: return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            case EUse::asDecoded: break;
            }
            return img;
        };
        const QImage expected = usersForm(decoded);

        QImage stored;
        ASSERT_TRUE(LoadResourceImage(r.type, r.id, stored));
        EXPECT_TRUE(SamePixels(stored, expected));
        if (r.use == EUse::bitmap) {
            CBitmap bmp;
            ASSERT_TRUE(bmp.LoadBitmap(r.id));
            EXPECT_TRUE(SamePixels(bmp.GetSurface()->Image(), expected));
        } else if (r.use == EUse::premultiplied) {
            QImage shared;
            ASSERT_TRUE(DecodeRawPicture(r.type, MAKEINTRESOURCE(r.id), shared));
            EXPECT_TRUE(SamePixels(shared, expected));
        }

        const unsigned char* data = nullptr;
        std::size_t size = 0;
        ASSERT_TRUE(FindResourceBytes(r.type, r.id, &data, &size));
        EXPECT_TRUE(SamePixels(usersForm(QImage::fromData(data, static_cast<int>(size))), expected));
    }
    InstallResourceOverlay(nullptr);
}

// Lookups from several threads at once, each the first of its row for some:
// every thread finds every row, and the rows of one picture share the one
// decoded copy, whichever thread made it.
TEST_F(ResourcesTest, ThreadsLookingUpTheSameRowsShareWhatIsMade)
{
    constexpr int kThreads = 4;
    std::vector<const SArtworkRow*> rows;
    for (int i = 0; i < g_artworkCount; ++i) {
        const SArtworkRow& r = g_artworkRows[i];
        if (r.width * r.height <= 64 * 64)
            rows.push_back(&r);
    }
    ASSERT_FALSE(rows.empty());
    std::vector<std::vector<const uchar*>> seen(kThreads, std::vector<const uchar*>(rows.size()));
    std::vector<std::vector<const void*>> dialogs(kThreads);
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            // Each thread walks the rows from its own place, so that some are
            // first looked up by each.
            for (std::size_t k = 0; k < rows.size(); ++k) {
                const std::size_t i = (k + static_cast<std::size_t>(t) * rows.size() / kThreads) % rows.size();
                QImage img;
                if (LoadResourceImage(g_artworkTypes[rows[i]->type].type, rows[i]->id, img))
                    seen[static_cast<std::size_t>(t)][i] = img.constBits();
            }
            for (UINT dialog : {100u, 108u, 136u, 269u, 382u})
                dialogs[static_cast<std::size_t>(t)].push_back(FindResourceTable(RT_DIALOG, dialog));
        });
    for (std::thread& thread : threads)
        thread.join();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ASSERT_NE(seen[0][i], nullptr) << g_artworkTypes[rows[i]->type].type << " " << rows[i]->id;
        for (int t = 1; t < kThreads; ++t)
            EXPECT_EQ(seen[static_cast<std::size_t>(t)][i], seen[0][i]) << rows[i]->id;
    }
    for (int t = 1; t < kThreads; ++t)
        EXPECT_EQ(dialogs[static_cast<std::size_t>(t)], dialogs[0]);
}

// A picture's pixels as a lookup finds them, to tell two rows apart: an
// opaque one unpacked whole (kept by nobody), others decoded.
QImage FoundPixels(LPCTSTR type, UINT id, bool opaque)
{
    QImage img;
    if (opaque ? !LoadResourcePictureRows(type, id, 1 << 20, img) : !LoadResourceImage(type, id, img))
        return QImage();
    return img;
}

// Every built-in row is found by its own type and id, and under each artwork
// set's overlay a lookup by the plain type finds the set's row where it has
// one and the shared row otherwise: its size, its hot spot and, where both
// rows exist, its pixels.
TEST_F(ResourcesTest, EveryBuiltInRowIsFoundWithTheOverlaysPrecedence)
{
    ASSERT_GT(g_artworkCount, 0);
    // The store looks a type's rows up by id: the types in order, each with
    // its rows, all of them one after the other.
    int next = 0;
    for (int t = 0; t < g_artworkTypeCount; ++t) {
        const SArtworkType& type = g_artworkTypes[t];
        ASSERT_EQ(static_cast<std::size_t>(type.length), std::strlen(type.type)) << type.type;
        if (t > 0) {
            EXPECT_LT(std::strcmp(g_artworkTypes[t - 1].type, type.type), 0) << type.type;
        }
        ASSERT_EQ(type.first, next) << type.type;
        ASSERT_GT(type.count, 0) << type.type;
        ASSERT_LE(type.first + type.count, g_artworkCount) << type.type;
        for (int i = type.first; i < type.first + type.count; ++i) {
            EXPECT_EQ(g_artworkRows[i].type, static_cast<unsigned>(t)) << i;
            if (i > type.first) {
                EXPECT_LT(g_artworkRows[i - 1].id, g_artworkRows[i].id) << type.type << " " << g_artworkRows[i].id;
            }
        }
        next = type.first + type.count;
    }
    ASSERT_EQ(next, g_artworkCount);

    // (type, id) -> row, for the shared rows and for each set's.
    using RowKey = std::pair<std::string, UINT>;
    struct SRow {
        const char* type;
        const SArtworkRow* row;
    };
    std::map<std::string, std::map<RowKey, SRow>> bySet;
    for (int i = 0; i < g_artworkCount; ++i) {
        const SArtworkRow& a = g_artworkRows[i];
        const char* typeName = g_artworkTypes[a.type].type;
        EXPECT_LT(a.picture, static_cast<unsigned>(g_artworkPictureCount)) << typeName << " " << a.id;
        EXPECT_LE(a.offset, g_artworkBytesSize) << typeName << " " << a.id;
        EXPECT_LE(a.size, g_artworkBytesSize - a.offset) << typeName << " " << a.id;
        const std::string type(typeName);
        const auto slash = type.find('/');
        const std::string set = slash == std::string::npos ? "" : type.substr(0, slash);
        bySet[set][{type.substr(slash == std::string::npos ? 0 : slash + 1), a.id}] = SRow{typeName, &a};

        CBitmap::SPicture p;
        ASSERT_TRUE(LoadResourcePicture(typeName, a.id, p)) << typeName << " " << a.id;
        EXPECT_EQ(QSize(p.width, p.height), QSize(a.width, a.height)) << typeName << " " << a.id;
    }
    ASSERT_TRUE(bySet.count(""));
    ASSERT_GE(bySet.size(), 4u);

    InstallResourceOverlay(nullptr);
    for (const auto& [set, own] : bySet) {
        SCOPED_TRACE("set " + set);
        SResourceOverlay overlay;
        overlay.artworkSet = set.c_str();
        InstallResourceOverlay(set.empty() ? nullptr : &overlay);
        std::set<RowKey> keys;
        for (const auto& [key, row] : bySet[""])
            keys.insert(key);
        for (const auto& [key, row] : own)
            keys.insert(key);
        for (const RowKey& key : keys) {
            const auto mine = own.find(key);
            const SRow found = mine != own.end() ? mine->second : bySet[""].at(key);
            const SArtworkRow* expected = found.row;
            const std::string what = key.first + " " + std::to_string(key.second);
            CBitmap::SPicture p;
            ASSERT_TRUE(LoadResourcePicture(key.first.c_str(), key.second, p)) << what;
            EXPECT_EQ(QSize(p.width, p.height), QSize(expected->width, expected->height)) << what;
            if (key.first == "#1") {
                const POINT hot = CursorHotSpot(key.second);
                EXPECT_EQ(hot.x, expected->hotX) << what;
                EXPECT_EQ(hot.y, expected->hotY) << what;
            }
            if (set.empty() || mine == own.end() || !bySet[""].count(key))
                continue;
            const bool opaque = expected->pixels == EArtPixels::opaque;
            const QImage pixels = FoundPixels(key.first.c_str(), key.second, opaque);
            ASSERT_FALSE(pixels.isNull()) << what;
            EXPECT_TRUE(pixels == FoundPixels(found.type, expected->id, opaque)) << what;
        }
    }
    InstallResourceOverlay(nullptr);
}

// Tables: one registered under a set's type shows under the plain type while
// that set's overlay is installed, over the shared one; the overlay's own
// tables come before both, and in-memory entries before everything.
TEST_F(ResourcesTest, TablesFollowTheOverlaysPrecedence)
{
    static const char kShared[] = "shared", kSets[] = "set's", kOverlays[] = "overlay's";
    constexpr UINT kId = 64901, kOther = 64902;
    RegisterResourceTable(RT_STRING, kId, kShared);
    RegisterResourceTable(RT_STRING, kOther, kShared);
    RegisterResourceTable("TabLeSet/#6", kId, kSets);
    RegisterResourceTable("TABLESET/#6", kOther, kSets);

    const struct {
        const char* what;
        const char* set;
        bool ownTable;
        const void* id;
        const void* other;
    } cases[] = {
        {"no overlay", nullptr, false, kShared, kShared},
        {"another set", "DSP827", false, kShared, kShared},
        {"the set", "tableset", false, kSets, kSets},
        {"the set and a table of its own", "TableSet", true, kOverlays, kSets},
        {"a table of its own alone", nullptr, true, kOverlays, kShared},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SResourceOverlay overlay;
        overlay.artworkSet = c.set;
        if (c.ownTable)
            overlay.tables.push_back({RT_STRING, kId, kOverlays});
        InstallResourceOverlay(&overlay);
        EXPECT_EQ(FindResourceTable(RT_STRING, kId), c.id);
        EXPECT_EQ(FindResourceTable("#6", kOther), c.other);
        EXPECT_EQ(FindResourceTable("TableSet/#6", kId), kSets);
        // The strings and menus registered at start-up stay.
        EXPECT_NE(FindResourceTable(RT_STRING, 57344), nullptr);
        EXPECT_NE(FindResourceTable(RT_MENU, 107), nullptr);
    }
    InstallResourceOverlay(nullptr);

    QImage red(2, 2, QImage::Format_RGB32);
    red.fill(QColor(255, 0, 0));
    const QByteArray png = PngOf(red);
    AddResourceBytes(RT_STRING, kId, std::vector<unsigned char>(png.begin(), png.end()));
    EXPECT_EQ(FindResourceTable(RT_STRING, kId), nullptr);
    RemoveResource(RT_STRING, kId);
    EXPECT_EQ(FindResourceTable(RT_STRING, kId), kShared);
}

// A table registered with its maker is made when looked up, not before, and
// takes its place among the others as a registered table does; the dialog
// templates are found so, the same one every time.
TEST_F(ResourcesTest, TablesRegisteredWithAMakerAreMadeWhenLookedUp)
{
    static int made = 0;
    static const char kMade[] = "made", kOverlays[] = "overlay's";
    constexpr UINT kId = 64903;
    RegisterResourceTableMaker(RT_STRING, kId, []() -> const void* {
        ++made;
        return kMade;
    });
    EXPECT_EQ(made, 0);

    SResourceOverlay overlay;
    overlay.tables.push_back({RT_STRING, kId, kOverlays});
    InstallResourceOverlay(&overlay);
    EXPECT_EQ(FindResourceTable(RT_STRING, kId), kOverlays);
    EXPECT_EQ(made, 0);
    InstallResourceOverlay(nullptr);

    EXPECT_EQ(FindResourceTable(RT_STRING, kId), kMade);
    EXPECT_EQ(FindResourceTable("#6", kId), kMade);
    EXPECT_EQ(made, 2);
    CString text;
    ASSERT_TRUE(text.LoadString(kId));
    EXPECT_EQ(text, "made");

    for (UINT dialog : {100u, 101u, 102u, 136u, 269u, 270u, 782u}) {
        const void* t = FindResourceTable(RT_DIALOG, dialog);
        ASSERT_NE(t, nullptr) << dialog;
        EXPECT_EQ(FindResourceTable(RT_DIALOG, dialog), t) << dialog;
    }
}

}  // namespace
