#include "resources/Resources.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <lz4.h>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Surface.h"
#include "resources/Artwork.h"

namespace {

// A picture entry decoded, once, when first asked for, and shared by every
// caller from then on: the image as stored, and the pixels a bitmap holds
// (CBitmap::BitmapPixels), so that every bitmap of one id draws from a single
// copy instead of decoding and converting its own. A built-in picture is
// stored in the form its users draw it from, so its image is that form and
// the conversions below give it back as it is.
struct SDecodedPicture {
    std::once_flag decodeOnce;
    std::once_flag bitmapOnce;
    std::once_flag sizeOnce;
    std::once_flag premultipliedOnce;
    std::once_flag pngOnce;
    QImage image;
    QImage bitmap;
    QImage premultiplied;  // what a picture drawn with its alpha holds
    QSize size;  // read from the header alone
    QByteArray png;  // a built-in picture's file bytes, made when asked for
    // Where each tile's block of a built-in picture starts, found when a
    // tile is first asked for (empty when the bytes are not whole).
    std::once_flag tilesOnce;
    std::vector<std::size_t> tileAt;
};

struct SEntry {
    const SArtwork* art = nullptr;  // a built-in picture
    const unsigned char* data = nullptr;  // file bytes (PNG, BMP) of an entry added at run time
    std::size_t size = 0;
    const void* table = nullptr;
    const void* (*makeTable)() = nullptr;  // gives the table where it is made when first looked up
    POINT hotSpot{0, 0};
    std::shared_ptr<const std::vector<unsigned char>> owned;  // in-memory bytes
    // Shared by the copies of an entry and by the built-in rows of one
    // picture's bytes; made with the bytes, or when a built-in row of them is
    // first found.
    std::shared_ptr<SDecodedPicture> decoded;
};

using Key = std::pair<std::string, UINT>;

// Keys in order of id, then type, so that a lookup compares ids mostly; a
// lookup may give its type as a string_view.
struct SKeyLess {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const
    {
        if (a.second != b.second)
            return a.second < b.second;
        return std::string_view(a.first) < std::string_view(b.first);
    }
};
using KeyMap = std::map<Key, SEntry, SKeyLess>;

// "#n" for a numbered type, the upper-cased name otherwise, so "png" and
// "PNG" find the same entries.
std::string TypeKey(LPCTSTR type)
{
    if (IS_INTRESOURCE(type)) {
        char digits[24];
        char* p = std::end(digits);
        auto n = reinterpret_cast<std::uintptr_t>(type);
        do {
            *--p = static_cast<char>('0' + n % 10);
            n /= 10;
        } while (n != 0);
        *--p = '#';
        return std::string(p, static_cast<std::size_t>(std::end(digits) - p));
    }
    std::string s(type);
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The number of the built-in picture row of (type, id): its type's rows (a
// few types), then the id among them by binary search; -1 when there is none.
int FindArtwork(std::string_view type, UINT id)
{
    const SArtworkType* t = g_artworkTypes;
    const SArtworkType* typesEnd = g_artworkTypes + g_artworkTypeCount;
    while (t != typesEnd && (static_cast<std::size_t>(t->length) != type.size() ||
                             std::memcmp(t->type, type.data(), type.size()) != 0))
        ++t;
    if (t == typesEnd)
        return -1;
    const SArtworkRow* first = g_artworkRows + t->first;
    const SArtworkRow* last = first + t->count;
    const SArtworkRow* it =
        std::lower_bound(first, last, id, [](const SArtworkRow& a, UINT key) { return a.id < key; });
    return it != last && it->id == id ? static_cast<int>(it - g_artworkRows) : -1;
}

struct SStore {
    std::mutex mutex;
    KeyMap tables;   // registered tables; one hides a built-in picture of its type and id
    KeyMap added;    // tests' entries, looked at first
    KeyMap overlay;  // the running editor's own, before the shared ones
    std::string overlaySet;  // "<SET>/" while the overlay has an artwork set
    std::map<std::pair<std::string, std::string>, SEntry> named;
    // Each built-in row as handed out, made when first found and kept for
    // the program's life, as the generated table was: what a bitmap's
    // pixels are made from points at it.
    const SArtwork** rows = new const SArtwork*[static_cast<std::size_t>(g_artworkCount)]();
    // Each built-in picture's decoded state, made when a row of it is first
    // found: rows of sets that take another's picture over share its pixels.
    std::unique_ptr<std::shared_ptr<SDecodedPicture>[]> pictures =
        std::make_unique<std::shared_ptr<SDecodedPicture>[]>(static_cast<std::size_t>(g_artworkPictureCount));

    // The entry of built-in row i. Under the lock.
    SEntry ArtEntry(int i)
    {
        const SArtworkRow& r = g_artworkRows[i];
        const SArtwork*& art = rows[i];
        if (!art)
            art = new const SArtwork{g_artworkTypes[r.type].type, r.id, g_artworkBytes + r.offset, r.size, r.width,
                                     r.height, r.pixels, r.hotX, r.hotY, r.tileWidth, r.tileHeight};
        SEntry e;
        e.art = art;
        e.hotSpot = POINT{r.hotX, r.hotY};
        if (r.picture < static_cast<unsigned>(g_artworkPictureCount)) {
            std::shared_ptr<SDecodedPicture>& shared = pictures[r.picture];
            if (!shared)
                shared = std::make_shared<SDecodedPicture>();
            e.decoded = shared;
        }
        return e;
    }

    // A copy, so the bytes stay valid (shared) after the lock is let go.
    bool Find(LPCTSTR type, UINT id, SEntry& out)
    {
        if (!type)
            return false;
        const std::string typeKey = TypeKey(type);
        const std::pair<std::string_view, UINT> key{typeKey, id};
        std::lock_guard lock(mutex);
        for (const KeyMap* map : {&added, &overlay}) {
            auto it = map->find(key);
            if (it != map->end()) {
                out = it->second;
                return true;
            }
        }
        // The overlay's set files its rows under the type itself.
        if (!overlaySet.empty()) {
            if (const int row = FindArtwork(overlaySet + typeKey, id); row >= 0) {
                out = ArtEntry(row);
                return true;
            }
        }
        auto it = tables.find(key);
        if (it != tables.end()) {
            out = it->second;
            return true;
        }
        if (const int row = FindArtwork(typeKey, id); row >= 0) {
            out = ArtEntry(row);
            return true;
        }
        return false;
    }
};

SStore& Store()
{
    static SStore store;
    return store;
}

}  // namespace

namespace {

// Has a large picture's fresh pixel memory mapped in one call before it is
// written, rather than a page fault at a time as the unpacking reaches each
// page: first writes to fresh memory, not the unpacking itself, are most of
// what a built-in picture costs. Where the system cannot, the faults come as
// before.
void PrefaultPixels(uchar* bits, std::size_t size)
{
    static const auto kPage = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    if (size < 16 * kPage || kPage == 0)
        return;
#ifdef MADV_POPULATE_WRITE
    const auto first = (reinterpret_cast<std::uintptr_t>(bits) + kPage - 1) / kPage * kPage;
    const auto end = (reinterpret_cast<std::uintptr_t>(bits) + size) / kPage * kPage;
    if (end > first)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#endif
}

// Walks a built-in picture's tiles (Artwork.h) from the first: each call
// gives the next tile's LZ4 block, false after the last one or where a size
// runs past the bytes.
class CArtTiles {
public:
    explicit CArtTiles(const SArtwork& a) : m_art(a) {}
    bool Next(const char*& block, int& size)
    {
        if (m_art.size < m_at || m_art.size - m_at < 4)
            return false;
        const unsigned char* p = m_art.data + m_at;
        const std::size_t n = p[0] | (p[1] << 8) | (p[2] << 16) | (std::size_t(p[3]) << 24);
        m_at += 4;
        if (n > m_art.size - m_at || n > static_cast<std::size_t>(INT32_MAX))
            return false;
        block = reinterpret_cast<const char*>(m_art.data + m_at);
        size = static_cast<int>(n);
        m_at += n;
        return true;
    }

private:
    const SArtwork& m_art;
    std::size_t m_at = 0;
};

bool ArtTilesValid(const SArtwork& a)
{
    return a.width > 0 && a.height > 0 && a.tileWidth > 0 && a.tileHeight > 0 && a.tileWidth <= a.width &&
           a.tileHeight <= a.height && a.size <= static_cast<std::size_t>(INT32_MAX);
}

constexpr QImage::Format kArtFormats[] = {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied,
                                          QImage::Format_ARGB32};

// An image of width x rows for a's pixels, in the form and resolution its
// users draw from; null when it cannot be had.
QImage ArtImage(const SArtwork& a, int width, int rows)
{
    const auto form = static_cast<std::size_t>(a.pixels);
    if (form >= std::size(kArtFormats) || !ArtTilesValid(a) || width <= 0 || rows <= 0)
        return QImage();
    QImage img(width, rows, kArtFormats[form]);
    if (img.isNull() || img.bytesPerLine() != static_cast<qsizetype>(width) * 4 || img.sizeInBytes() > INT32_MAX)
        return QImage();
    static const QImage kSurfaceForm = CSurface::SurfaceForm(QImage(1, 1, QImage::Format_RGB32));
    img.setDotsPerMeterX(kSurfaceForm.dotsPerMeterX());
    img.setDotsPerMeterY(kSurfaceForm.dotsPerMeterY());
    return img;
}

// Unpacks a's rows from the first down to img's height into img (made by
// ArtImage, a's width): the rows of tiles those rows lie in. A tile as wide
// as the picture, whole in img, is unpacked in place; others go through a
// scratch tile.
bool UnpackArtRows(const SArtwork& a, QImage& img)
{
    if (img.width() != a.width || img.height() > a.height)
        return false;
    CArtTiles tiles(a);
    std::vector<char> scratch;
    for (int top = 0; top < img.height(); top += a.tileHeight) {
        const int h = std::min(a.tileHeight, a.height - top);
        const int wanted = std::min(h, img.height() - top);
        for (int left = 0; left < a.width; left += a.tileWidth) {
            const int w = std::min(a.tileWidth, a.width - left);
            const int bytes = w * h * 4;
            const char* block = nullptr;
            int size = 0;
            if (!tiles.Next(block, size))
                return false;
            if (w == a.width && wanted == h) {
                if (LZ4_decompress_safe(block, reinterpret_cast<char*>(img.scanLine(top)), size, bytes) != bytes)
                    return false;
                continue;
            }
            scratch.resize(static_cast<std::size_t>(bytes));
            const int need = w * wanted * 4;
            if (LZ4_decompress_safe_partial(block, scratch.data(), size, need, bytes) < need)
                return false;
            for (int y = 0; y < wanted; ++y)
                std::memcpy(img.scanLine(top + y) + static_cast<qsizetype>(left) * 4,
                            scratch.data() + static_cast<std::size_t>(y) * w * 4, static_cast<std::size_t>(w) * 4);
        }
    }
    return true;
}

// A built-in picture's pixels, unpacked straight into the image its users
// draw from: nothing to convert, and the resolution a surface gives its
// images, so that making one of it shares these pixels (a surface's painter
// takes a copy of its own before it draws).
QImage UnpackArtwork(const SArtwork& a)
{
    QImage img = ArtImage(a, a.width, a.height);
    if (img.isNull())
        return img;
    PrefaultPixels(img.bits(), static_cast<std::size_t>(img.sizeInBytes()));
    return UnpackArtRows(a, img) ? img : QImage();
}

// Where each of a's tiles' blocks starts, in order; empty when its bytes end
// before its last tile or a size runs past them.
std::vector<std::size_t> ArtTileStarts(const SArtwork& a)
{
    std::vector<std::size_t> starts;
    if (!ArtTilesValid(a))
        return starts;
    const auto count = static_cast<std::size_t>((a.width + a.tileWidth - 1) / a.tileWidth) *
                       static_cast<std::size_t>((a.height + a.tileHeight - 1) / a.tileHeight);
    starts.reserve(count);
    CArtTiles tiles(a);
    const char* block = nullptr;
    int size = 0;
    while (starts.size() < count && tiles.Next(block, size))
        starts.push_back(static_cast<std::size_t>(reinterpret_cast<const unsigned char*>(block) - a.data));
    if (starts.size() != count)
        starts.clear();
    return starts;
}

// Tile number `tile` of a built-in picture (row of tiles after row, left to
// right), as UnpackArtwork gives those pixels; null for a tile it does not
// have. starts: ArtTileStarts(a).
QImage UnpackArtworkTile(const SArtwork& a, const std::vector<std::size_t>& starts, int tile)
{
    if (!ArtTilesValid(a) || tile < 0 || static_cast<std::size_t>(tile) >= starts.size())
        return QImage();
    const int columns = (a.width + a.tileWidth - 1) / a.tileWidth;
    const int left = tile % columns * a.tileWidth, top = tile / columns * a.tileHeight;
    QImage img = ArtImage(a, std::min(a.tileWidth, a.width - left), std::min(a.tileHeight, a.height - top));
    if (img.isNull())
        return img;
    const auto k = static_cast<std::size_t>(tile);
    const std::size_t at = starts[k];
    const std::size_t end = k + 1 < starts.size() ? starts[k + 1] - 4 : a.size;
    const int bytes = static_cast<int>(img.sizeInBytes());
    if (LZ4_decompress_safe(reinterpret_cast<const char*>(a.data + at), reinterpret_cast<char*>(img.bits()),
                            static_cast<int>(end - at), bytes) != bytes)
        return QImage();
    return img;
}

// The entry's picture, decoded the first time; null when it has none or its
// bytes do not decode.
const SDecodedPicture* DecodedPicture(const SEntry& e)
{
    if ((!e.art && !e.data) || !e.decoded)
        return nullptr;
    SDecodedPicture& d = *e.decoded;
    std::call_once(d.decodeOnce, [&] {
        QImage img;
        if (e.art)
            d.image = UnpackArtwork(*e.art);
        else if (e.size <= static_cast<std::size_t>(INT32_MAX) && img.loadFromData(e.data, static_cast<int>(e.size)))
            d.image = std::move(img);
    });
    return d.image.isNull() ? nullptr : &d;
}

// The entry's file bytes: a built-in picture's are written as PNG the first
// time they are asked for (kept with the picture, so they stay valid).
bool EntryBytes(const SEntry& e, const unsigned char** data, std::size_t* size)
{
    const unsigned char* bytes = e.data;
    std::size_t count = e.size;
    if (e.art) {
        const SDecodedPicture* d = DecodedPicture(e);
        if (!d)
            return false;
        SDecodedPicture& p = *e.decoded;
        std::call_once(p.pngOnce, [&p] {
            QBuffer buffer(&p.png);
            buffer.open(QIODevice::WriteOnly);
            if (!p.image.save(&buffer, "PNG"))
                p.png.clear();
        });
        bytes = reinterpret_cast<const unsigned char*>(p.png.constData());
        count = static_cast<std::size_t>(p.png.size());
    }
    if (!bytes || count == 0)
        return false;
    if (data)
        *data = bytes;
    if (size)
        *size = count;
    return true;
}

// The entry's picture size, from the table or the file's header alone;
// invalid when it has no picture or an empty one.
QSize EntryPictureSize(const SEntry& e)
{
    if ((!e.art && !e.data) || !e.decoded || e.size > static_cast<std::size_t>(INT32_MAX))
        return QSize();
    SDecodedPicture& d = *e.decoded;
    std::call_once(d.sizeOnce, [&] {
        if (e.art) {
            d.size = QSize(e.art->width, e.art->height);
            return;
        }
        QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(e.data), static_cast<int>(e.size));
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer);
        if (reader.canRead())
            d.size = reader.size();
    });
    return d.size.isValid() && !d.size.isEmpty() ? d.size : QSize();
}

} // namespace

BOOL FindResourceBytes(LPCTSTR type, UINT id, const unsigned char** data, std::size_t* size)
{
    SEntry e;
    return Store().Find(type, id, e) && EntryBytes(e, data, size) ? TRUE : FALSE;
}

BOOL LoadResourceImage(LPCTSTR type, UINT id, QImage& out)
{
    SEntry e;
    if (!Store().Find(type, id, e))
        return FALSE;
    const SDecodedPicture* d = DecodedPicture(e);
    if (!d)
        return FALSE;
    out = d->image;
    return TRUE;
}

BOOL LoadResourcePicture(LPCTSTR type, UINT id, CBitmap::SPicture& out)
{
    SEntry e;
    if (!Store().Find(type, id, e))
        return FALSE;
    const QSize size = EntryPictureSize(e);
    if (!size.isValid())
        return FALSE;
    out.width = size.width();
    out.height = size.height();
    // The entry (bytes and decoded picture) is kept by the function, so the
    // pixels are those of the bytes found now.
    out.pixels = [e] {
        if (!DecodedPicture(e))
            return QImage();
        SDecodedPicture& p = *e.decoded;
        std::call_once(p.bitmapOnce, [&p] { p.bitmap = CBitmap::BitmapPixels(p.image); });
        return p.bitmap;
    };
    // A large opaque picture (a page's background) is also drawn from its
    // tiles (CSurface::ForEachTile), not unpacked whole: its tiles are its
    // bitmap's pixels as they are.
    const SArtwork* art = e.art;
    if (art && e.decoded && art->pixels == EArtPixels::opaque && ArtTilesValid(*art) &&
        (art->tileWidth < art->width || art->tileHeight < art->height)) {
        out.tileWidth = art->tileWidth;
        out.tileHeight = art->tileHeight;
        out.tile = [e](int tile) {
            SDecodedPicture& d = *e.decoded;
            std::call_once(d.tilesOnce, [&] { d.tileAt = ArtTileStarts(*e.art); });
            return UnpackArtworkTile(*e.art, d.tileAt, tile);
        };
    }
    return TRUE;
}

BOOL LoadResourcePictureRows(LPCTSTR type, UINT id, int rows, QImage& out)
{
    SEntry e;
    if (!Store().Find(type, id, e) || !e.art || e.art->pixels != EArtPixels::opaque || rows <= 0)
        return FALSE;
    const SArtwork& a = *e.art;
    QImage img = ArtImage(a, a.width, std::min(rows, a.height));
    if (img.isNull())
        return FALSE;
    PrefaultPixels(img.bits(), static_cast<std::size_t>(img.sizeInBytes()));
    // Unpacking stops after the last row asked for.
    if (!UnpackArtRows(a, img))
        return FALSE;
    out = std::move(img);
    return TRUE;
}

POINT CursorHotSpot(UINT id)
{
    SEntry e;
    return Store().Find(RT_CURSOR, id, e) ? e.hotSpot : POINT{0, 0};
}

namespace {

void RegisterTableEntry(LPCTSTR type, UINT id, const SEntry& e)
{
    if (!type)
        return;
    SStore& s = Store();
    std::lock_guard lock(s.mutex);
    s.tables[{TypeKey(type), id}] = e;
}

}  // namespace

void RegisterResourceTable(LPCTSTR type, UINT id, const void* table)
{
    SEntry e;
    e.table = table;
    RegisterTableEntry(type, id, e);
}

void RegisterResourceTableMaker(LPCTSTR type, UINT id, const void* (*make)())
{
    SEntry e;
    e.makeTable = make;
    RegisterTableEntry(type, id, e);
}

const void* FindResourceTable(LPCTSTR type, UINT id)
{
    SEntry e;
    if (!Store().Find(type, id, e))
        return nullptr;
    return e.table || !e.makeTable ? e.table : e.makeTable();
}

void InstallResourceOverlay(const SResourceOverlay* overlay)
{
    SStore& s = Store();
    std::lock_guard lock(s.mutex);
    s.overlay.clear();
    s.overlaySet.clear();
    if (!overlay)
        return;
    if (overlay->artworkSet && *overlay->artworkSet) {
        // The set's rows carry their set as a prefix of the type, which no
        // lookup asks for; the overlay files them under the type itself:
        // its pictures as found (Find), and the tables registered under its
        // types as they are now.
        s.overlaySet = TypeKey(overlay->artworkSet) + "/";
        const std::string& prefix = s.overlaySet;
        for (const auto& [key, entry] : s.tables) {
            if (key.first.compare(0, prefix.size(), prefix) == 0)
                s.overlay[{key.first.substr(prefix.size()), key.second}] = entry;
        }
    }
    for (const SResourceTableEntry& t : overlay->tables) {
        if (!t.type)
            continue;
        SEntry e;
        e.table = t.table;
        s.overlay[{TypeKey(t.type), t.id}] = e;
    }
}

void AddResourceBytes(LPCTSTR type, UINT id, std::vector<unsigned char> bytes, POINT hotSpot)
{
    if (!type)
        return;
    auto owned = std::make_shared<const std::vector<unsigned char>>(std::move(bytes));
    SEntry e;
    e.data = owned->data();
    e.size = owned->size();
    e.hotSpot = hotSpot;
    e.owned = std::move(owned);
    e.decoded = std::make_shared<SDecodedPicture>();
    SStore& s = Store();
    std::lock_guard lock(s.mutex);
    s.added[{TypeKey(type), id}] = std::move(e);
}

void RemoveResource(LPCTSTR type, UINT id)
{
    if (!type)
        return;
    SStore& s = Store();
    std::lock_guard lock(s.mutex);
    s.added.erase({TypeKey(type), id});
}

namespace {

// The entry of (type, name): by id for a numbered name, else among the named
// ones.
bool FindNamedEntry(LPCTSTR type, LPCTSTR name, SEntry& out)
{
    if (!type || !name)
        return false;
    if (IS_INTRESOURCE(name))
        return Store().Find(type, static_cast<UINT>(reinterpret_cast<std::uintptr_t>(name)), out);
    SStore& s = Store();
    std::lock_guard lock(s.mutex);
    auto it = s.named.find({TypeKey(type), TypeKey(name)});
    if (it == s.named.end())
        return false;
    out = it->second;
    return true;
}

} // namespace

BOOL FindNamedResourceBytes(LPCTSTR type, LPCTSTR name, const unsigned char** data, std::size_t* size)
{
    SEntry e;
    return FindNamedEntry(type, name, e) && EntryBytes(e, data, size) ? TRUE : FALSE;
}

BOOL DecodeNamedResourcePicture(LPCTSTR type, LPCTSTR name, QImage& out)
{
    SEntry e;
    if (!FindNamedEntry(type, name, e) || !DecodedPicture(e))
        return FALSE;
    SDecodedPicture& d = *e.decoded;
    std::call_once(d.premultipliedOnce,
                   [&d] { d.premultiplied = d.image.convertToFormat(QImage::Format_ARGB32_Premultiplied); });
    if (d.premultiplied.isNull())
        return FALSE;
    out = d.premultiplied;
    return TRUE;
}

BOOL NamedResourcePictureSize(LPCTSTR type, LPCTSTR name, QSize& out)
{
    SEntry e;
    if (!FindNamedEntry(type, name, e))
        return FALSE;
    const QSize size = EntryPictureSize(e);
    if (!size.isValid())
        return FALSE;
    out = size;
    return TRUE;
}

void AddNamedResourceBytes(LPCTSTR type, const char* name, std::vector<unsigned char> bytes)
{
    if (!type || !name)
        return;
    auto owned = std::make_shared<const std::vector<unsigned char>>(std::move(bytes));
    SEntry e;
    e.data = owned->data();
    e.size = owned->size();
    e.owned = std::move(owned);
    e.decoded = std::make_shared<SDecodedPicture>();
    SStore& s = Store();
    std::lock_guard lock(s.mutex);
    s.named[{TypeKey(type), TypeKey(name)}] = std::move(e);
}

void RemoveNamedResource(LPCTSTR type, const char* name)
{
    if (!type || !name)
        return;
    SStore& s = Store();
    std::lock_guard lock(s.mutex);
    s.named.erase({TypeKey(type), TypeKey(name)});
}
