#pragma once
// Text as the editors handle it: UTF-8 bytes. Positions and lengths count
// bytes, as the class library's narrow string does; text bound for the
// processor or a file goes through the GBK functions of Gbk.h.
#include <cstdarg>
#include <functional>
#include <string>
#include <string_view>

#include "platform/base/Types.h"

class CString {
public:
    CString() = default;
    CString(const char* s) : m_s(s ? s : "") {}
    CString(const char* s, int len) : m_s(s ? std::string(s, len > 0 ? static_cast<size_t>(len) : 0) : std::string()) {}
    CString(std::string s) : m_s(std::move(s)) {}
    CString(std::string_view s) : m_s(s) {}
    CString(char ch, int repeat = 1) : m_s(repeat > 0 ? static_cast<size_t>(repeat) : 0, ch) {}

    int GetLength() const { return static_cast<int>(m_s.size()); }
    BOOL IsEmpty() const { return m_s.empty(); }
    void Empty() { m_s.clear(); }
    const char* GetString() const { return m_s.c_str(); }
    operator const char*() const { return m_s.c_str(); }
    const std::string& Str() const { return m_s; }
    std::string& Str() { return m_s; }

    char GetAt(int i) const { return InRange(i) ? m_s[static_cast<size_t>(i)] : '\0'; }
    void SetAt(int i, char ch) { if (InRange(i)) m_s[static_cast<size_t>(i)] = ch; }
    char operator[](int i) const { return GetAt(i); }

    CString& operator=(const char* s) { m_s = s ? s : ""; return *this; }
    CString& operator+=(const CString& s) { m_s += s.m_s; return *this; }
    CString& operator+=(const char* s) { if (s) m_s += s; return *this; }
    CString& operator+=(char ch) { m_s += ch; return *this; }
    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_s + b.m_s); }
    friend CString operator+(const CString& a, const char* b) { return CString(a.m_s + (b ? b : "")); }
    friend CString operator+(const char* a, const CString& b) { return CString((a ? a : "") + b.m_s); }
    friend CString operator+(const CString& a, char b) { return CString(a.m_s + b); }

    friend bool operator==(const CString& a, const CString& b) { return a.m_s == b.m_s; }
    friend bool operator==(const CString& a, const char* b) { return a.m_s == (b ? b : ""); }
    friend bool operator<(const CString& a, const CString& b) { return a.m_s < b.m_s; }

    // printf-style formatting; the result replaces the text.
    void Format(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    void AppendFormat(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* fmt, va_list args);

    // <0, 0, >0 as strcmp; the no-case form folds ASCII letters only.
    int Compare(const char* s) const;
    int CompareNoCase(const char* s) const;

    // Byte position of the first match at or after start, -1 when none.
    int Find(const char* sub, int start = 0) const;
    int Find(char ch, int start = 0) const;
    int ReverseFind(char ch) const;
    int FindOneOf(const char* chars) const;

    CString Left(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Right(int count) const;

    // Trimming without an argument removes spaces, tabs, CR and LF.
    CString& Trim();
    CString& TrimLeft();
    CString& TrimRight();
    CString& Trim(const char* chars);
    CString& TrimLeft(const char* chars);
    CString& TrimRight(const char* chars);
    CString& Trim(char ch);
    CString& TrimLeft(char ch);
    CString& TrimRight(char ch);

    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();
    int Replace(const char* from, const char* to);
    int Replace(char from, char to);
    int Remove(char ch);
    int Insert(int index, const char* s);
    int Delete(int index, int count = 1);

    // Next token after start, splitting on any of delims; start becomes -1 at the end.
    CString Tokenize(const char* delims, int& start) const;

    // A string resource, through the loader the resources install. FALSE,
    // with the text unchanged, when there is no such string.
    BOOL LoadString(UINT nID);
    using ResourceLoader = bool (*)(UINT id, CString& out);
    static void SetResourceLoader(ResourceLoader loader);

private:
    bool InRange(int i) const { return i >= 0 && static_cast<size_t>(i) < m_s.size(); }
    std::string m_s;
};

template <>
struct std::hash<CString> {
    size_t operator()(const CString& s) const noexcept { return std::hash<std::string>{}(s.Str()); }
};
