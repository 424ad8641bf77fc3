#pragma once
// Windows face names to the installed fonts, text metrics as the system gives
// them, and the pinned dialog base units of the template fonts.
#include <mutex>
#include <unordered_map>
#include <vector>

#include <QFont>
#include <QFontMetrics>
#include <QString>

#include "platform/gdi/GdiDefs.h"

// One font at one device size: what drawing and measuring use. Lives for the
// rest of the process once made (the cache never shrinks; the program uses a
// handful of fonts).
struct SFontFace {
    QFont font;
    QFontMetrics metrics;
    TEXTMETRIC tm;
    // Widths of texts measured before (the same labels are measured at every
    // redraw), emptied when it grows large.
    mutable std::mutex widthsLock;
    mutable std::unordered_map<QString, int> widths;
    SFontFace(const QFont& f, const TEXTMETRIC& t) : font(f), metrics(f), tm(t) {}
};

class CFontMap {
public:
    // The installed family a face name draws with.
    static QString MapFace(const char* faceName);
    static bool IsCjkFace(const char* faceName);
    // The font for a description at a device height (the description's height
    // already scaled to device pixels, its sign kept). Never null.
    static const SFontFace* Resolve(const LOGFONT& lf, int deviceHeight);
    static const SFontFace* Resolve(const LOGFONT& lf) { return Resolve(lf, lf.lfHeight); }
    // Width of a text in device pixels, measured as it is drawn.
    static int TextWidth(const SFontFace& face, const QString& text);
    // The font whose tables give a face's design metrics (the family as
    // MapFace gives it).
    static QFont DesignFont(const QString& family, int weight, bool italic);

    // The description of a stock font (SYSTEM_FONT and so on).
    static LOGFONT StockLogFont(int index);

    // Dialog base units (x, y) of a template font given by face and point
    // size: the pinned table first, else worked out from the font.
    static CSize DialogBaseUnits(const char* faceName, int pointSize);
    // Dialog units to pixels with those base units.
    static CRect MapDialogRect(const CRect& units, CSize baseUnits);
};

// Base units of the system font, packed as the system does (x low word).
LONG GetDialogBaseUnits();

// The first text measured loads the system's font configuration (tens of
// files parsed), milliseconds that building the windows before it need not
// wait for: StartFontConfigLoad loads it on a thread of its own (where Qt
// draws without that library there is nothing to load). The first font the
// map makes waits for that load to end instead of loading it a second time
// beside it; FinishFontConfigLoad waits for it too. Once the application
// object exists, FillFontDatabaseToo has the thread go on to read the design
// metrics of the sans face in the weights given, in that order, straight from
// the files Qt will open for them, then fill Qt's font database, the other
// half of the first lookup, and read through it what the files could not
// tell (the application object must outlive FinishFontConfigLoad then); a
// font of one of them made meanwhile waits for its reading. All are safe to
// call from any thread, and again.
void StartFontConfigLoad();
void FillFontDatabaseToo(const std::vector<int>& sansWeightsAhead = {400, 700});
void FinishFontConfigLoad();
// Waits while the configuration itself loads (not for the rest of the
// thread's work): what asks Qt for fonts other than through the map calls it
// first, so that Qt never loads the configuration a second time beside it.
void AwaitFontConfigLoad();
