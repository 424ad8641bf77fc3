/*
 * Parses serial line settings from key=value words and turns errno values into text.
 * ParseSerialSettings changes a copy of the caller's settings and hands it back only once every
 * word has passed, with ParseNumber holding numeric values to their ranges.
 */
#include "platform/io/SerialDevice.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

namespace {

BOOL ParseNumber(const std::string& text, long low, long high, long& out)
{
    if (text.empty())
        return FALSE;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    // The whole text must be the number: "8x" stops at x and is refused, and errno catches a value
    // too large for long. out is written only on success.
    if (errno != 0 || *end != '\0' || v < low || v > high)
        return FALSE;
    out = v;
    return TRUE;
}

}  // namespace

BOOL ParseSerialSettings(const char* text, SSerialSettings& settings)
{
    if (!text)
        return FALSE;
    SSerialSettings result = settings;
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        const std::size_t eq = word.find('=');
        if (eq == std::string::npos)
            return FALSE;
        // "PARITY=e" gives the key "parity" and the value "e", stored as 'E'. If a key comes
        // twice, the later one wins.
        std::string key = word.substr(0, eq);
        const std::string value = word.substr(eq + 1);
        for (char& c : key)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        long n = 0;
        if (key == "baud") {
            if (!ParseNumber(value, 1, 4000000, n))
                return FALSE;
            result.baud = static_cast<int>(n);
        } else if (key == "parity") {
            // The length is tested first because strchr also finds the terminating NUL, so an
            // empty value would otherwise pass as a parity.
            if (value.size() != 1 || !std::strchr("NEOMS", std::toupper(static_cast<unsigned char>(value[0]))))
                return FALSE;
            result.parity = static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])));
        } else if (key == "data") {
            if (!ParseNumber(value, 5, 8, n))
                return FALSE;
            result.dataBits = static_cast<int>(n);
        } else if (key == "stop") {
            if (!ParseNumber(value, 1, 2, n))
                return FALSE;
            result.stopBits = static_cast<int>(n);
        } else {
            return FALSE;
        }
    }
    // A text without words gets here too and leaves the settings as they were.
    settings = result;
    return TRUE;
}

CString SystemErrorText(int error)
{
    char buffer[256];
    // The GNU form returns the text (in buffer or a static one).
    const char* text = strerror_r(error, buffer, sizeof buffer);
    return CString(text ? text : "");
}
