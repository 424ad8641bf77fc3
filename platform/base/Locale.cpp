/*
 * Maps POSIX-style locale names to Windows locale identifiers through a constant table searched
 * linearly, first by full name and then by language. The system default feeds that lookup from the
 * environment, which is read afresh on each call. Pinning the number format is separate: it
 * changes the C library's process-wide state and leaves the lookup alone.
 */
#include "platform/base/Locale.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct SLocaleId {
    const char* name;  // language, or language_TERRITORY
    // The low ten bits hold the language, the bits above its variant: 0x0407 and 0x0807 share
    // 0x07, German.
    DWORD lcid;
};

// Territories first, then a language alone.
const SLocaleId kLocales[] = {
    {"zh_CN", 0x0804}, {"zh_SG", 0x1004}, {"zh_TW", 0x0404}, {"zh_HK", 0x0C04}, {"zh_MO", 0x1404},
    {"en_US", 0x0409}, {"en_GB", 0x0809}, {"en_AU", 0x0C09}, {"en_CA", 0x1009}, {"en_NZ", 0x1409},
    {"en_IE", 0x1809}, {"en_ZA", 0x1C09}, {"en_IN", 0x4009}, {"en_SG", 0x4809},
    {"de_DE", 0x0407}, {"de_CH", 0x0807}, {"de_AT", 0x0C07},
    {"fr_FR", 0x040C}, {"fr_BE", 0x080C}, {"fr_CA", 0x0C0C}, {"fr_CH", 0x100C},
    {"es_ES", 0x0C0A}, {"es_MX", 0x080A}, {"pt_BR", 0x0416}, {"pt_PT", 0x0816},
    {"it_IT", 0x0410}, {"nl_NL", 0x0413}, {"nl_BE", 0x0813}, {"ja_JP", 0x0411}, {"ko_KR", 0x0412},
    {"ru_RU", 0x0419}, {"pl_PL", 0x0415}, {"sv_SE", 0x041D}, {"da_DK", 0x0406}, {"fi_FI", 0x040B},
    {"nb_NO", 0x0414}, {"cs_CZ", 0x0405}, {"hu_HU", 0x040E}, {"tr_TR", 0x041F}, {"el_GR", 0x0408},
    {"he_IL", 0x040D}, {"ar_SA", 0x0401}, {"th_TH", 0x041E}, {"vi_VN", 0x042A}, {"uk_UA", 0x0422},
    {"id_ID", 0x0421}, {"ms_MY", 0x043E},
    {"zh", 0x0004}, {"en", 0x0409}, {"de", 0x0407}, {"fr", 0x040C}, {"es", 0x0C0A}, {"pt", 0x0816},
    {"it", 0x0410}, {"nl", 0x0413}, {"ja", 0x0411}, {"ko", 0x0412}, {"ru", 0x0419}, {"pl", 0x0415},
    {"sv", 0x041D}, {"da", 0x0406}, {"fi", 0x040B}, {"nb", 0x0414}, {"cs", 0x0405}, {"hu", 0x040E},
    {"tr", 0x041F}, {"el", 0x0408}, {"he", 0x040D}, {"ar", 0x0401}, {"th", 0x041E}, {"vi", 0x042A},
    {"uk", 0x0422}, {"id", 0x0421}, {"ms", 0x043E},
};

constexpr DWORD kDefaultLcid = 0x0409;

}  // namespace

DWORD LcidFromLocaleName(const char* name)
{
    if (!name || !*name)
        return kDefaultLcid;
    // Drop the code set and the modifier: "zh_CN.UTF-8@pinyin" -> "zh_CN".
    std::string base(name, std::strcspn(name, ".@"));
    // Without an underscore this is npos, and substr then yields the whole name.
    const size_t sep = base.find('_');
    const std::string language = base.substr(0, sep);
    // Case counts here: "de_ch" misses 0x0807 and falls to "de", 0x0407.
    for (const SLocaleId& l : kLocales)
        if (base == l.name)
            return l.lcid;
    // An unlisted territory still keeps its language: "de_LU" gives 0x0407.
    for (const SLocaleId& l : kLocales)
        if (language == l.name)
            return l.lcid;
    return kDefaultLcid;
}

DWORD GetSystemDefaultLCID()
{
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        // An empty variable is passed over, but an unknown name ends the search: LC_ALL=C hides
        // LANG=de_DE.
        if (v && *v)
            return LcidFromLocaleName(v);
    }
    return kDefaultLcid;
}

void PinNumericLocale()
{
    // Other categories keep their locale; a later setlocale of LC_ALL would override this.
    std::setlocale(LC_NUMERIC, "C");
}
