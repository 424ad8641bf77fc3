/*
 * Turns a requested Windows face name, height and style into a Qt font with Windows-style text
 * metrics, and keeps the results. Resolve maps the name to one of four families, takes the face's
 * design metrics from a shared store and scales them. The asking thread fills that store, or a
 * background thread does so ahead of time after loading the font configuration.
 * StartFontConfigLoad comes first, FillFontDatabaseToo may follow, and FinishFontConfigLoad joins
 * the thread; a metrics miss calls that last one too. Locks nest in one order: cache before store
 * or state, and state before store.
 */
#include "platform/gdi/FontMap.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <dlfcn.h>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <strings.h>
#include <thread>
#include <tuple>
#include <vector>

#include <QByteArray>
#include <QFontDatabase>
#include <QRawFont>

#include "platform/base/CheckedCast.h"
#include "platform/gdi/FaceFileReader.h"

namespace {

const char* const kSans = "Liberation Sans";
const char* const kSerif = "Liberation Serif";
const char* const kMono = "Liberation Mono";
const char* const kCjk = "WenQuanYi Micro Hei";

struct SFaceEntry {
    const char* face;
    const char* family;
};

// Matched by whole name without regard to case: "arial" is found, while "Arial Black" is not and
// falls to the sans family. Chinese faces with Latin names must be listed, since only non-ASCII
// names are taken for Chinese without an entry.
const SFaceEntry kFaces[] = {
    {"Arial", kSans},
    {"MS Sans Serif", kSans},
    {"Microsoft Sans Serif", kSans},
    {"MS Shell Dlg", kSans},
    {"MS Shell Dlg 2", kSans},
    {"System", kSans},
    {"Tahoma", kSans},
    {"Verdana", kSans},
    {"Helvetica", kSans},
    {"Times New Roman", kSerif},
    {"Times", kSerif},
    {"MS Serif", kSerif},
    {"Courier New", kMono},
    {"Courier", kMono},
    {"Fixedsys", kMono},
    {"Terminal", kMono},
    {"Lucida Console", kMono},
    {"SimSun", kCjk},
    {"NSimSun", kCjk},
    {"SimHei", kCjk},
    {"Microsoft YaHei", kCjk},
    {"KaiTi", kCjk},
    {"KaiTi_GB2312", kCjk},
    {"FangSong", kCjk},
    {"FangSong_GB2312", kCjk},
    {"MingLiU", kCjk},
    {"PMingLiU", kCjk},
    {"Microsoft JhengHei", kCjk},
};

bool HasNonAscii(const char* s)
{
    for (; *s; ++s) {
        if (static_cast<unsigned char>(*s) >= 0x80)
            return true;
    }
    return false;
}

bool IsSystemFace(const char* face)
{
    return face && strcasecmp(face, "System") == 0;
}

// Reads a big-endian 16-bit value, as font tables store them; past the end it gives 0. With
// isSigned, the bytes FE 4E give -434 rather than 65102.
int Be16(const QByteArray& t, int off, bool isSigned)
{
    if (off + 2 > t.size())
        return 0;
    const unsigned v = (static_cast<unsigned char>(t[off]) << 8) | static_cast<unsigned char>(t[off + 1]);
    return isSigned ? static_cast<int>(static_cast<std::int16_t>(v)) : static_cast<int>(v);
}

// Font-unit metrics read from the font's own tables.
struct SUnitMetrics {
    // These defaults stand when the tables cannot be read. Resolve still uses them to get an em
    // from a cell height, but then takes ascent and descent from Qt.
    int upem = 2048;
    int winAscent = 1854;
    int winDescent = 434;
    int avgWidth = 0;
    int maxWidth = 0;
    int externalGap = 0; // hhea line height beyond winAscent + winDescent
    bool fromTables = false;
};

// The metrics from a face's em size and its OS/2, head and hhea tables.
SUnitMetrics UnitMetricsFromTables(int upem, const QByteArray& os2, const QByteArray& head, const QByteArray& hhea)
{
    SUnitMetrics m;
    // The last OS/2 field used starts at byte 76, so a table under 78 bytes is refused whole and
    // the defaults stay.
    if (upem <= 0 || os2.size() < 78)
        return m;
    m.upem = upem;
    m.avgWidth = Be16(os2, 2, true);
    m.winAscent = Be16(os2, 74, false);
    m.winDescent = Be16(os2, 76, false);
    // Widest extent of the font's bounding box: its right edge at byte 40 less its left edge at
    // byte 36, which may be negative.
    if (head.size() >= 44)
        m.maxWidth = Be16(head, 40, true) - Be16(head, 36, true);
    if (hhea.size() >= 10) {
        // The hhea descender is normally negative, so subtracting it adds its depth. With 1854,
        // -434 and a gap of 67 the line is 2355; less a Windows cell of 2288, that leaves 67.
        const int line = Be16(hhea, 4, true) - Be16(hhea, 6, true) + Be16(hhea, 8, true);
        m.externalGap = std::max(0, line - (m.winAscent + m.winDescent));
    }
    // Ascent and descent that are both zero count as not read, which sends Resolve to Qt's own
    // metrics.
    m.fromTables = m.winAscent + m.winDescent > 0;
    return m;
}

SUnitMetrics ReadUnitMetrics(const QFont& font)
{
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid())
        return SUnitMetrics{};
    return UnitMetricsFromTables(CheckedRound<int>(raw.unitsPerEm()), raw.fontTable("OS/2"), raw.fontTable("head"),
                                 raw.fontTable("hhea"));
}

// Rounds up, for units of zero or more: 434 units at 11 pixels per 2048 make 2.33, so 3. The
// product is taken in 64 bits so that it cannot overflow.
int CeilScale(int units, int ppem, int upem)
{
    return static_cast<int>((static_cast<long long>(units) * ppem + upem - 1) / upem);
}

int RoundScale(int units, int ppem, int upem)
{
    return CheckedRound<int>(static_cast<double>(units) * ppem / upem);
}

using FaceKey = std::tuple<QString, int, int, bool, bool, bool, bool>;

std::mutex& CacheMutex()
{
    static std::mutex m;
    return m;
}

// Use it only with CacheMutex held. Entries are not removed, so the pointers Resolve hands out
// stay good until the program exits; the cache owns them.
std::map<FaceKey, std::unique_ptr<SFontFace>>& Cache()
{
    static std::map<FaceKey, std::unique_ptr<SFontFace>> c;
    return c;
}

// Qt's weights run from 1 to 1000.
int QtWeight(int weight)
{
    return std::clamp(weight, 1, 1000);
}

QFont MakeQFont(const QString& family, int ppem, int weight, bool italic, bool underline, bool strike, bool aa)
{
    QFont f;
    QStringList families{family};
    if (family != QLatin1String(kCjk))
        families << QString::fromLatin1(kCjk); // CJK glyphs in Latin faces
    f.setFamilies(families);
    // Qt refuses a pixel size of zero or less.
    f.setPixelSize(std::max(ppem, 1));
    f.setWeight(static_cast<QFont::Weight>(QtWeight(weight)));
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setStrikeOut(strike);
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferFullHinting);
    QFont::StyleStrategy strategy = QFont::PreferMatch;
    if (!aa)
        strategy = static_cast<QFont::StyleStrategy>(strategy | QFont::NoAntialias);
    f.setStyleStrategy(strategy);
    return f;
}

// The design metrics of a face (family, weight, italic), read once. The
// faces a program's first fonts use (FillFontDatabaseToo's weights) are read
// by the font configuration's thread once the configuration has loaded (from
// their files, else through Qt's font database once filled), while the
// windows are built: a face that thread is still to read is waited for, not
// read twice.
using UnitKey = std::tuple<QString, int, bool>;

struct SUnitMetricsStore {
    std::mutex mutex;
    std::condition_variable changed;
    std::map<UnitKey, SUnitMetrics> read;
    std::vector<UnitKey> pending;  // to be read by the loading thread, in order
};

SUnitMetricsStore& UnitMetricsStore()
{
    static SUnitMetricsStore store;
    return store;
}

// The asking thread and the loading thread both come through here. It must not take the cache
// lock: Resolve holds that lock while it waits for the loading thread.
SUnitMetrics ReadFaceUnitMetrics(const UnitKey& key)
{
    return ReadUnitMetrics(CFontMap::DesignFont(std::get<0>(key), std::get<1>(key), std::get<2>(key)));
}

void StoreUnitMetrics(const UnitKey& key, const SUnitMetrics& metrics)
{
    SUnitMetricsStore& s = UnitMetricsStore();
    {
        std::lock_guard lock(s.mutex);
        // The key enters read and leaves pending under one lock, so a waiter never finds it in
        // neither. Defaults from a failed read are stored too, so the read is not repeated;
        // emplace keeps the first result if two threads read the same face.
        s.read.emplace(key, metrics);
        s.pending.erase(std::remove(s.pending.begin(), s.pending.end(), key), s.pending.end());
    }
    s.changed.notify_all();
}

// Gives up the faces still pending and wakes their waiters, who then read them for themselves in
// UnitMetricsOf.
void DropPendingUnitMetrics()
{
    SUnitMetricsStore& s = UnitMetricsStore();
    {
        std::lock_guard lock(s.mutex);
        s.pending.clear();
    }
    s.changed.notify_all();
}

// The font configuration's load on its own thread, while it may still run,
// and whether it goes on to fill Qt's font database.
struct SFontConfigLoad {
    // Guards the thread object, so that only one caller starts or joins it. The loading thread
    // never takes it, or a join made under it would not end.
    std::mutex joinMutex;
    std::thread thread;
    // Written under joinMutex but read without it, hence atomic. It stays false where no thread
    // could be started.
    std::atomic<bool> running{false};
    std::mutex stateMutex;
    std::condition_variable stateChanged;
    // This flag and the two below are guarded by stateMutex, and stateChanged tells of their
    // changes.
    bool databaseWanted = false;
    bool finishing = false;
    bool loading = false;  // the configuration itself, still
    ~SFontConfigLoad()
    {
        {
            std::lock_guard lock(stateMutex);
            finishing = true;
        }
        stateChanged.notify_all();
        // Destroying a thread object that is still joinable would end the program, so it is told
        // to finish and joined first.
        if (thread.joinable())
            thread.join();
    }
};

SFontConfigLoad& FontConfigLoad()
{
    static SFontConfigLoad load;
    return load;
}

bool FontConfigLoadFinishing(SFontConfigLoad& l)
{
    std::lock_guard state(l.stateMutex);
    return l.finishing;
}

// The faces waited for, read from their files where the font configuration
// tells which file Qt will open: the windows need not wait for Qt's font
// database then. Those it cannot tell stay for the database.
void ReadPendingFromFiles(SFontConfigLoad& l)
{
    std::vector<UnitKey> keys;
    {
        SUnitMetricsStore& s = UnitMetricsStore();
        std::lock_guard store(s.mutex);
        // Works on a copy: StoreUnitMetrics takes the same lock and erases from pending while the
        // loop runs.
        keys = s.pending;
    }
    if (keys.empty())
        return;
    CFaceFileReader reader;
    for (const UnitKey& key : keys) {
        // Asked between faces, so that a finishing caller waits for one file read at most in this
        // loop. What is left gets dropped at the end of RunFontConfigLoad.
        if (FontConfigLoadFinishing(l))
            return;
        const auto& [family, weight, italic] = key;
        if (const std::optional<SFaceTables> t = reader.Read(family, QtWeight(weight), italic))
            StoreUnitMetrics(key, UnitMetricsFromTables(t->upem, t->os2, t->head, t->hhea));
    }
}

void RunFontConfigLoad(int (*load)())
{
    load();
    SFontConfigLoad& l = FontConfigLoad();
    std::unique_lock lock(l.stateMutex);
    // Releases AwaitFontConfigLoad as soon as the configuration is in, before any work on Qt's
    // database.
    l.loading = false;
    l.stateChanged.notify_all();
    // The thread stays here until someone wants the database or wants it gone. A finish without
    // such a wish ends it without touching Qt.
    l.stateChanged.wait(lock, [&l] { return l.databaseWanted || l.finishing; });
    const bool fill = l.databaseWanted;
    lock.unlock();
    // Qt reads every installed font's description into its database the
    // first time a font is looked up, under a lock of its own.
    if (fill) {
        ReadPendingFromFiles(l);
        QFontDatabase::families();
        for (;;) {
            if (FontConfigLoadFinishing(l))
                break;
            UnitKey key;
            {
                SUnitMetricsStore& s = UnitMetricsStore();
                std::lock_guard store(s.mutex);
                if (s.pending.empty())
                    break;
                // The key is only copied here and stays pending until StoreUnitMetrics removes it;
                // taken out earlier, it would look unclaimed and another thread would read it as
                // well.
                key = s.pending.front();
            }
            StoreUnitMetrics(key, ReadFaceUnitMetrics(key));
        }
    }
    DropPendingUnitMetrics();
}

} // namespace

QFont CFontMap::DesignFont(const QString& family, int weight, bool italic)
{
    // The size is only a reference, since the tables hold design units that do not depend on it.
    // Underline and strikeout do not affect them either.
    return MakeQFont(family, 64, weight, italic, false, false, true);
}

void StartFontConfigLoad()
{
    SFontConfigLoad& l = FontConfigLoad();
    std::lock_guard lock(l.joinMutex);
    // A second call does nothing until FinishFontConfigLoad has joined the first thread.
    if (l.thread.joinable())
        return;
    {
        std::lock_guard state(l.stateMutex);
        l.databaseWanted = false;
        l.finishing = false;
    }
    using FLoad = int (*)();
    // Without the font configuration in the process no thread starts: running and loading stay
    // false, and the other calls return at once.
    if (auto load = reinterpret_cast<FLoad>(dlsym(RTLD_DEFAULT, "FcInit"))) {
        {
            std::lock_guard state(l.stateMutex);
            // Set before the thread exists, so an AwaitFontConfigLoad right after this call cannot
            // slip through before the load has begun.
            l.loading = true;
        }
        l.thread = std::thread(&RunFontConfigLoad, load);
        l.running = true;
    }
}

void AwaitFontConfigLoad()
{
    SFontConfigLoad& l = FontConfigLoad();
    std::unique_lock lock(l.stateMutex);
    l.stateChanged.wait(lock, [&l] { return !l.loading; });
}

void FillFontDatabaseToo(const std::vector<int>& sansWeightsAhead)
{
    SFontConfigLoad& l = FontConfigLoad();
    {
        std::lock_guard lock(l.stateMutex);
        // With no thread to read them, faces marked as pending would be waited for without end.
        if (l.finishing || !l.running.load(std::memory_order_acquire))
            return;
        l.databaseWanted = true;
        // Marked under the state lock: the thread, which looks at the wish
        // under it, always drops what it leaves unread.
        SUnitMetricsStore& s = UnitMetricsStore();
        std::lock_guard store(s.mutex);
        for (const int weight : sansWeightsAhead) {
            // Must equal the key Resolve builds for the reading ahead to be of use: the sans
            // family, upright, with the weight unclamped, as the LOGFONT gives it.
            const UnitKey key{QString::fromLatin1(kSans), weight, false};
            if (!s.read.count(key) && std::find(s.pending.begin(), s.pending.end(), key) == s.pending.end())
                s.pending.push_back(key);
        }
    }
    l.stateChanged.notify_all();
}

void FinishFontConfigLoad()
{
    SFontConfigLoad& l = FontConfigLoad();
    if (!l.running.load(std::memory_order_acquire))
        return;
    {
        std::lock_guard lock(l.stateMutex);
        // The state lock is let go before the join, because the thread needs it to see this flag
        // and leave.
        l.finishing = true;
    }
    l.stateChanged.notify_all();
    std::lock_guard lock(l.joinMutex);
    // Of two callers finishing together, the second gets the join lock once the first has joined,
    // and finds nothing left to join.
    if (l.thread.joinable())
        l.thread.join();
    l.running = false;
}

namespace {

SUnitMetrics UnitMetricsOf(const UnitKey& key)
{
    SUnitMetricsStore& s = UnitMetricsStore();
    {
        std::unique_lock lock(s.mutex);
        // Looks again after each wake, since the signal may be for another face. The loop ends
        // when the face has been read, or when it is no longer pending and this thread must read
        // it.
        for (;;) {
            if (const auto it = s.read.find(key); it != s.read.end())
                return it->second;
            if (std::find(s.pending.begin(), s.pending.end(), key) == s.pending.end())
                break;
            s.changed.wait(lock);
        }
    }
    // Qt's font database is first asked below: after the configuration's
    // load, never beside it.
    FinishFontConfigLoad();
    const SUnitMetrics metrics = ReadFaceUnitMetrics(key);
    StoreUnitMetrics(key, metrics);
    return metrics;
}

}  // namespace

QString CFontMap::MapFace(const char* faceName)
{
    // A null or empty name gets the sans family, as does an unknown ASCII name at the end.
    if (!faceName || !*faceName)
        return QString::fromLatin1(kSans);
    for (const auto& e : kFaces) {
        if (strcasecmp(e.face, faceName) == 0)
            return QString::fromLatin1(e.family);
    }
    // Chinese face names (宋体, 黑体, 微软雅黑 ...) all draw with the CJK font.
    if (HasNonAscii(faceName))
        return QString::fromLatin1(kCjk);
    return QString::fromLatin1(kSans);
}

bool CFontMap::IsCjkFace(const char* faceName)
{
    return MapFace(faceName) == QLatin1String(kCjk);
}

const SFontFace* CFontMap::Resolve(const LOGFONT& lf, int deviceHeight)
{
    char face[LF_FACESIZE + 1];
    // lfFaceName may fill its field without a terminator, so the copy has one byte more to hold
    // it.
    std::memcpy(face, lf.lfFaceName, LF_FACESIZE);
    face[LF_FACESIZE] = '\0';
    const QString family = MapFace(face);
    int weight = lf.lfWeight > 0 ? static_cast<int>(lf.lfWeight) : FW_NORMAL;
    const bool italic = lf.lfItalic != 0;
    const bool underline = lf.lfUnderline != 0;
    const bool strike = lf.lfStrikeOut != 0;
    const bool aa = lf.lfQuality != NONANTIALIASED_QUALITY;
    // The system face has one size only.
    if (IsSystemFace(face))
        deviceHeight = 16;
    // A height of zero asks for the default, here a cell of 16 pixels. It is settled before the
    // key is made, so heights 0 and 16 share one entry.
    if (deviceHeight == 0)
        deviceHeight = 16;

    const FaceKey key{family, deviceHeight, weight, italic, underline, strike, aa};
    // Held until the return, through any wait for the loading thread, so two callers cannot build
    // the same face twice.
    std::lock_guard<std::mutex> lock(CacheMutex());
    auto& cache = Cache();
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second.get();

    // Read the design metrics at a reference size, then scale them.
    const SUnitMetrics um = UnitMetricsOf(UnitKey{family, weight, italic});
    // At least 1, because it divides below.
    const int cellUnits = std::max(um.winAscent + um.winDescent, 1);

    TEXTMETRIC tm{};
    int ppem;
    if (deviceHeight < 0) {
        // A negative height is the em itself. At -11 with 1854 and 434 units of 2048, ascent is 10
        // and descent 3, for a height of 13 and an internal leading of 2.
        ppem = -deviceHeight;
        tm.tmAscent = CeilScale(um.winAscent, ppem, um.upem);
        tm.tmDescent = CeilScale(um.winDescent, ppem, um.upem);
        tm.tmHeight = tm.tmAscent + tm.tmDescent;
    } else {
        // A cell height: the em is the part of it the design gives the em.
        ppem = std::max(1, CheckedRound<int>(static_cast<double>(deviceHeight) * um.upem / cellUnits));
        tm.tmHeight = deviceHeight;
        tm.tmAscent = CheckedRound<LONG>(static_cast<double>(um.winAscent) * deviceHeight / cellUnits);
        // The remainder, not a rounding of its own, so that the two parts add up to the height
        // asked for. For 16 with the same units the em is 14, ascent 13 and descent 3.
        tm.tmDescent = tm.tmHeight - tm.tmAscent;
    }
    const QFont font = MakeQFont(family, ppem, weight, italic, underline, strike, aa);
    // Without usable tables Qt measures the font just made, so the height may differ from the cell
    // asked for.
    if (!um.fromTables) {
        const QFontMetrics fm(font);
        tm.tmAscent = fm.ascent();
        tm.tmDescent = fm.descent();
        tm.tmHeight = tm.tmAscent + tm.tmDescent;
    }
    tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - ppem);
    tm.tmExternalLeading = RoundScale(um.externalGap, ppem, um.upem);
    tm.tmAveCharWidth =
        um.avgWidth > 0 ? RoundScale(um.avgWidth, ppem, um.upem) : QFontMetrics(font).averageCharWidth();
    tm.tmMaxCharWidth = um.maxWidth > 0 ? RoundScale(um.maxWidth, ppem, um.upem) : QFontMetrics(font).maxWidth();
    tm.tmWeight = weight;
    tm.tmOverhang = 0;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = '?';
    tm.tmBreakChar = ' ';
    tm.tmItalic = italic ? 1 : 0;
    tm.tmUnderlined = underline ? 1 : 0;
    tm.tmStruckOut = strike ? 1 : 0;
    // Judged by the mapped family alone, not by the request's pitch bits; the CJK family therefore
    // counts as variable.
    const bool fixed = family == QLatin1String(kMono);
    // The system's odd rule: the bit is set for variable pitch.
    tm.tmPitchAndFamily = static_cast<BYTE>((fixed ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR | TMPF_TRUETYPE |
                                            (family == QLatin1String(kSerif) ? FF_ROMAN
                                             : fixed                         ? FF_MODERN
                                                                             : FF_SWISS));
    tm.tmCharSet = lf.lfCharSet;

    auto made = std::make_unique<SFontFace>(font, tm);
    // Taken before the move below, which leaves made empty.
    const SFontFace* result = made.get();
    cache.emplace(key, std::move(made));
    return result;
}

// Widths are kept per face under that face's own lock, so measuring does not hold up Resolve.
int CFontMap::TextWidth(const SFontFace& face, const QString& text)
{
    if (text.isEmpty())
        return 0;
    constexpr size_t kMostWidthsKept = 4096;
    std::lock_guard<std::mutex> lock(face.widthsLock);
    if (const auto it = face.widths.find(text); it != face.widths.end())
        return it->second;
    // At 4096 strings the whole store is emptied rather than single entries dropped; later calls
    // fill it again.
    if (face.widths.size() >= kMostWidthsKept)
        face.widths.clear();
    const int width = face.metrics.horizontalAdvance(text);
    face.widths.emplace(text, width);
    return width;
}

LOGFONT CFontMap::StockLogFont(int index)
{
    LOGFONT lf{};
    // The zeroed record supplies the terminator, since at most LF_FACESIZE - 1 bytes are copied.
    auto setFace = [&lf](const char* f) { std::strncpy(lf.lfFaceName, f, LF_FACESIZE - 1); };
    switch (index) {
    case DEFAULT_GUI_FONT:
        // Negative for a character height, 8 points at 96 dpi; the positive heights below are cell
        // heights.
        lf.lfHeight = -11;
        lf.lfWeight = FW_NORMAL;
        setFace("MS Shell Dlg");
        break;
    case ANSI_VAR_FONT:
        lf.lfHeight = 12;
        lf.lfWeight = FW_NORMAL;
        lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
        setFace("MS Sans Serif");
        break;
    case ANSI_FIXED_FONT:
    case OEM_FIXED_FONT:
    case SYSTEM_FIXED_FONT:
        lf.lfHeight = 15;
        lf.lfWeight = FW_NORMAL;
        lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
        setFace("Fixedsys");
        break;
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
    default:
        // An unknown index ends here too. Resolve gives the System face this height whatever the
        // record says.
        lf.lfHeight = 16;
        lf.lfWeight = FW_BOLD;
        lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
        setFace("System");
        break;
    }
    return lf;
}

CSize CFontMap::DialogBaseUnits(const char* faceName, int pointSize)
{
    // Pinned: computing these at run time gave a unit off for some sizes.
    struct SPinned {
        const char* face;
        int points;
        int x;
        int y;
    };
    static const SPinned kPinned[] = {
        {"Arial", 7, 5, 11},         {"Arial", 8, 6, 13},  {"Arial", 9, 7, 14},
        {"Arial", 10, 8, 15},        {"MS Sans Serif", 8, 6, 13},
    };
    if (!faceName || IsSystemFace(faceName))
        return CSize(8, 16);
    // Face and point size must both match; a hit returns before any font is resolved.
    for (const auto& p : kPinned) {
        if (strcasecmp(p.face, faceName) == 0 && p.points == pointSize)
            return CSize(p.x, p.y);
    }
    LOGFONT lf{};
    lf.lfHeight = -MulDiv(pointSize, 96, 72);
    lf.lfWeight = FW_NORMAL;
    std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
    const SFontFace* face = Resolve(lf);
    const int cx = TextWidth(*face, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The average width of the 52 letters, rounded: cx / 26 is twice the average, and adding 1
    // before halving rounds it. A cx of 338 gives 13, then 7; 312 gives 12, then 6.
    return CSize((cx / 26 + 1) / 2, face->tm.tmHeight);
}

CRect CFontMap::MapDialogRect(const CRect& units, CSize baseUnits)
{
    // Horizontal units are quarters of the base width, vertical ones eighths of the base height.
    // With a base of 6 by 13, the corner (50, 14) maps to (75, 23). Each edge is converted by
    // itself, so rectangles that share an edge still meet.
    return CRect(MulDiv(units.left, baseUnits.cx, 4), MulDiv(units.top, baseUnits.cy, 8),
                 MulDiv(units.right, baseUnits.cx, 4), MulDiv(units.bottom, baseUnits.cy, 8));
}

LONG GetDialogBaseUnits()
{
    // Width in the low word and height in the high word, the same 8 by 16 that DialogBaseUnits
    // gives for the System face.
    return MAKELONG(8, 16);
}
