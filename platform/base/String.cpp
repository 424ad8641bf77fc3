/*
 * Byte-wise text operations on one std::string, with int positions and -1 for "not found". Left,
 * Mid, Right and Insert clamp positions outside the text, while Find and Delete refuse them. A
 * null argument counts as empty text when comparing, trimming or inserting. Case changes and
 * caseless comparison touch ASCII letters only, whatever the locale. Format and AppendFormat both
 * go through FormatV, and LoadString depends on a loader installed beforehand for the whole
 * process.
 */
#include "platform/base/String.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

namespace {
const char kWhite[] = " \t\r\n";

char FoldAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
}  // namespace

void CString::FormatV(const char* fmt, va_list args)
{
    // The measuring pass uses up the list it is given, so it gets a copy and args stays fresh for
    // the second pass.
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n < 0) {
        m_s.clear();
        return;
    }
    // One byte more than the text, for the terminator: "12" needs 3 bytes and is cut back to 2.
    // Building it apart from m_s lets an argument point into this string's own text.
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), fmt, args);
    out.resize(static_cast<size_t>(n));
    m_s = std::move(out);
}

void CString::Format(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    FormatV(fmt, args);
    va_end(args);
}

void CString::AppendFormat(const char* fmt, ...)
{
    CString tail;
    va_list args;
    va_start(args, fmt);
    tail.FormatV(fmt, args);
    va_end(args);
    m_s += tail.m_s;
}

int CString::Compare(const char* s) const
{
    const int r = std::strcmp(m_s.c_str(), s ? s : "");
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CString::CompareNoCase(const char* s) const
{
    const char* a = m_s.c_str();
    const char* b = s ? s : "";
    for (;; ++a, ++b) {
        // Compared as unsigned, so bytes above 0x7F sort after ASCII, as strcmp orders them in
        // Compare.
        const unsigned char ca = static_cast<unsigned char>(FoldAscii(*a));
        const unsigned char cb = static_cast<unsigned char>(FoldAscii(*b));
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == 0)
            return 0;
    }
}

int CString::Find(const char* sub, int start) const
{
    // A start equal to the length is allowed and finds only an empty sub.
    if (!sub || start < 0 || static_cast<size_t>(start) > m_s.size())
        return -1;
    const size_t p = m_s.find(sub, static_cast<size_t>(start));
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::Find(char ch, int start) const
{
    if (start < 0 || static_cast<size_t>(start) > m_s.size())
        return -1;
    const size_t p = m_s.find(ch, static_cast<size_t>(start));
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::ReverseFind(char ch) const
{
    const size_t p = m_s.rfind(ch);
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::FindOneOf(const char* chars) const
{
    if (!chars)
        return -1;
    const size_t p = m_s.find_first_of(chars);
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

CString CString::Left(int count) const
{
    count = std::clamp(count, 0, GetLength());
    return CString(m_s.substr(0, static_cast<size_t>(count)));
}

CString CString::Mid(int first) const
{
    return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const
{
    first = std::clamp(first, 0, GetLength());
    // Limited to what follows first: on "abcdef", Mid(4, 10) gives "ef". A negative first becomes
    // 0 without shortening count, so Mid(-2, 3) gives "abc".
    count = std::clamp(count, 0, GetLength() - first);
    return CString(m_s.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::Right(int count) const
{
    count = std::clamp(count, 0, GetLength());
    return CString(m_s.substr(m_s.size() - static_cast<size_t>(count)));
}

CString& CString::Trim() { return Trim(kWhite); }
CString& CString::TrimLeft() { return TrimLeft(kWhite); }
CString& CString::TrimRight() { return TrimRight(kWhite); }

CString& CString::Trim(const char* chars)
{
    TrimRight(chars);
    return TrimLeft(chars);
}

CString& CString::TrimLeft(const char* chars)
{
    const size_t p = m_s.find_first_not_of(chars ? chars : "");
    // No other character found means the whole text is trimmable and goes. An empty set matches
    // nothing, so the text stays as it is.
    m_s.erase(0, p == std::string::npos ? m_s.size() : p);
    return *this;
}

CString& CString::TrimRight(const char* chars)
{
    const size_t p = m_s.find_last_not_of(chars ? chars : "");
    m_s.erase(p == std::string::npos ? 0 : p + 1);
    return *this;
}

CString& CString::Trim(char ch) { const char s[2] = {ch, 0}; return Trim(s); }
CString& CString::TrimLeft(char ch) { const char s[2] = {ch, 0}; return TrimLeft(s); }
CString& CString::TrimRight(char ch) { const char s[2] = {ch, 0}; return TrimRight(s); }

CString& CString::MakeUpper()
{
    for (char& c : m_s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return *this;
}

CString& CString::MakeLower()
{
    for (char& c : m_s)
        c = FoldAscii(c);
    return *this;
}

CString& CString::MakeReverse()
{
    std::reverse(m_s.begin(), m_s.end());
    return *this;
}

int CString::Replace(const char* from, const char* to)
{
    // An empty from would match at every position and the loop below would never end.
    if (!from || !*from)
        return 0;
    // Copies, because from or to may point into m_s, which the loop changes.
    const std::string f(from), t(to ? to : "");
    int n = 0;
    // The search resumes behind the inserted text, so a replacement that contains from is not
    // replaced again: "a" to "aa" turns "aba" into "aabaa" and returns 2.
    for (size_t p = m_s.find(f); p != std::string::npos; p = m_s.find(f, p + t.size())) {
        m_s.replace(p, f.size(), t);
        ++n;
    }
    return n;
}

int CString::Replace(char from, char to)
{
    int n = 0;
    for (char& c : m_s)
        if (c == from) {
            c = to;
            ++n;
        }
    return n;
}

int CString::Remove(char ch)
{
    const size_t before = m_s.size();
    m_s.erase(std::remove(m_s.begin(), m_s.end(), ch), m_s.end());
    return static_cast<int>(before - m_s.size());
}

int CString::Insert(int index, const char* s)
{
    index = std::clamp(index, 0, GetLength());
    m_s.insert(static_cast<size_t>(index), s ? s : "");
    return GetLength();
}

int CString::Delete(int index, int count)
{
    if (index >= 0 && index < GetLength() && count > 0)
        m_s.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    return GetLength();
}

// start is the caller's cursor, and -1 in it, not an empty result, marks the end. Runs of
// delimiters count as one: "a,,b" split at "," gives "a" with start 2, "b" with start 4, then an
// empty string with start -1.
CString CString::Tokenize(const char* delims, int& start) const
{
    const std::string d(delims ? delims : "");
    if (start < 0 || static_cast<size_t>(start) >= m_s.size()) {
        start = -1;
        return CString();
    }
    const size_t b = m_s.find_first_not_of(d, static_cast<size_t>(start));
    if (b == std::string::npos) {
        start = -1;
        return CString();
    }
    size_t e = m_s.find_first_of(d, b);
    if (e == std::string::npos)
        e = m_s.size();
    start = static_cast<int>(e + 1 > m_s.size() ? m_s.size() : e + 1);
    return CString(m_s.substr(b, e - b));
}

namespace {
std::atomic<CString::ResourceLoader> g_stringLoader{nullptr};
}  // namespace

BOOL CString::LoadString(UINT nID)
{
    // Read once, so that the pointer tested is the one called even if SetResourceLoader runs
    // meanwhile. The text is loaded aside, which leaves this string unchanged on failure.
    const ResourceLoader loader = g_stringLoader.load();
    CString text;
    if (!loader || !loader(nID, text))
        return FALSE;
    *this = std::move(text);
    return TRUE;
}

void CString::SetResourceLoader(ResourceLoader loader)
{
    g_stringLoader = loader;
}
