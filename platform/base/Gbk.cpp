/*
 * Converts text between UTF-8 and GBK through iconv. Utf8ToGbk and GbkToUtf8 are strict, giving
 * the whole string or nothing, and the length, truncation and field functions build on these
 * conversions. The lossy form converts one character at a time, so that a bad byte spoils only
 * itself or its pair. GbkPrefixLength looks at lead bytes alone and converts nothing.
 */
#include "platform/base/Gbk.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace {

// One converter per direction and thread; iconv handles are not shareable.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool Convert(std::string_view in, std::string& out)
    {
        out.clear();
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            return false;
        // Returns the converter to its initial state, since an earlier call may have stopped
        // halfway through its input.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        out.resize(in.size() * 4 + 8);
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        char* dst = out.data();
        size_t dstLeft = out.size();
        while (srcLeft > 0) {
            if (iconv(m_cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1)) {
                // The buffer was too small. Resizing may move it, so dst is rebuilt from its
                // offset; iconv has already advanced src, and the conversion resumes there.
                if (errno == E2BIG) {
                    const size_t used = static_cast<size_t>(dst - out.data());
                    out.resize(out.size() * 2);
                    dst = out.data() + used;
                    dstLeft = out.size() - used;
                    continue;
                }
                // Invalid or cut-off input lands here, and what was converted so far is discarded.
                out.clear();
                return false;
            }
        }
        if (iconv(m_cd, nullptr, nullptr, &dst, &dstLeft) == static_cast<size_t>(-1)) {
            out.clear();
            return false;
        }
        out.resize(static_cast<size_t>(dst - out.data()));
        return true;
    }

private:
    iconv_t m_cd;
};

Converter& ToGbk()
{
    thread_local Converter c("GBK", "UTF-8");
    return c;
}

Converter& FromGbk()
{
    thread_local Converter c("UTF-8", "GBK");
    return c;
}

bool IsLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
bool IsTrail(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

}  // namespace

BOOL Utf8ToGbk(std::string_view utf8, std::string& gbk)
{
    return ToGbk().Convert(utf8, gbk) ? TRUE : FALSE;
}

BOOL GbkToUtf8(std::string_view gbk, CString& utf8)
{
    std::string out;
    if (!FromGbk().Convert(gbk, out)) {
        utf8.Empty();
        return FALSE;
    }
    utf8 = CString(std::move(out));
    return TRUE;
}

CString GbkToUtf8Lossy(std::string_view gbk)
{
    std::string result;
    size_t i = 0;
    while (i < gbk.size()) {
        const unsigned char c = static_cast<unsigned char>(gbk[i]);
        size_t n = 1;
        // A lead byte without a fitting trail is taken alone: 81 20 gives '?' and a space. A
        // well-formed pair that GBK leaves unused gives one '?' for both bytes.
        if (IsLead(c) && i + 1 < gbk.size() && IsTrail(static_cast<unsigned char>(gbk[i + 1])))
            n = 2;
        std::string piece;
        if (c < 0x80)
            result += static_cast<char>(c);
        else if (FromGbk().Convert(gbk.substr(i, n), piece))
            result += piece;
        else
            result += '?';
        i += n;
    }
    return CString(std::move(result));
}

int GbkByteLength(const CString& utf8)
{
    std::string gbk;
    if (!Utf8ToGbk(utf8.Str(), gbk))
        return -1;
    return static_cast<int>(gbk.size());
}

int GbkCharLength(char32_t c)
{
    if (c < 0x80)
        return 1;
    // Surrogates and values past the Unicode range have no UTF-8 form.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    char utf8[4];
    size_t n = 0;
    // Encodes the character as UTF-8 by hand: U+4E2D becomes E4 B8 AD, which converts to D6 D0, so
    // the result is 2.
    if (c < 0x800) {
        utf8[n++] = static_cast<char>(0xC0 | (c >> 6));
    } else if (c < 0x10000) {
        utf8[n++] = static_cast<char>(0xE0 | (c >> 12));
        utf8[n++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    } else {
        utf8[n++] = static_cast<char>(0xF0 | (c >> 18));
        utf8[n++] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        utf8[n++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    utf8[n++] = static_cast<char>(0x80 | (c & 0x3F));
    std::string gbk;
    if (!Utf8ToGbk(std::string_view(utf8, n), gbk))
        return 0;
    return static_cast<int>(gbk.size());
}

size_t GbkCharSizeAt(std::string_view gbk, size_t at)
{
    if (at >= gbk.size())
        return 0;
    const unsigned char c = static_cast<unsigned char>(gbk[at]);
    if (c < 0x80)
        return 1;
    if (!IsLead(c) || at + 1 >= gbk.size() || !IsTrail(static_cast<unsigned char>(gbk[at + 1])))
        return 0;
    std::string piece;
    // The byte ranges also admit unused pairs, so only a real conversion settles it.
    return FromGbk().Convert(gbk.substr(at, 2), piece) ? 2 : 0;
}

size_t GbkPrefixLength(std::string_view gbk, size_t maxBytes)
{
    size_t i = 0;
    while (i < gbk.size()) {
        const unsigned char c = static_cast<unsigned char>(gbk[i]);
        // A lead byte takes its trail with it; a lone one at the end is an
        // incomplete character and is dropped.
        const size_t n = IsLead(c) ? 2 : 1;
        // For 41 D6 D0 and a limit of 2, the pair would end at 3, so the result is 1.
        if (i + n > maxBytes || i + n > gbk.size())
            break;
        i += n;
    }
    return i;
}

BOOL TruncateToGbkBytes(const CString& utf8, size_t maxBytes, CString& out)
{
    std::string gbk;
    if (!Utf8ToGbk(utf8.Str(), gbk)) {
        out.Empty();
        return FALSE;
    }
    // Cut as GBK, where the limit is counted, and then converted back.
    gbk.resize(GbkPrefixLength(gbk, maxBytes));
    return GbkToUtf8(gbk, out);
}

CString GbkFieldToString(const BYTE* field, size_t size)
{
    if (!field)
        return CString();
    size_t n = 0;
    while (n < size && field[n] != 0)
        ++n;
    return GbkToUtf8Lossy(std::string_view(reinterpret_cast<const char*>(field), n));
}

BOOL StringToGbkField(const CString& utf8, BYTE* field, size_t size)
{
    std::string gbk;
    // Every check comes before the first write, which is what leaves the field untouched on
    // failure.
    if (!field || !Utf8ToGbk(utf8.Str(), gbk) || gbk.size() > size)
        return FALSE;
    std::memcpy(field, gbk.data(), gbk.size());
    std::memset(field + gbk.size(), 0, size - gbk.size());
    return TRUE;
}
