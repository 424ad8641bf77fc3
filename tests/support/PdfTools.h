#pragma once
// Reads a printed PDF back with poppler's command-line tools: its page count
// and title, its text, its fonts. A missing tool fails the test and names
// the package that brings it.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace pdf_tools {

inline bool Have(const char* tool)
{
    const std::string path = std::string("/usr/bin/") + tool;
    if (access(path.c_str(), X_OK) == 0)
        return true;
    ADD_FAILURE() << tool << " is missing: install the Debian package poppler-utils (scripts/bootstrap)";
    return false;
}

// The command's standard output.
inline std::string Run(const std::string& command)
{
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        pclose(p);
    }
    return out;
}

inline std::string Quoted(const std::string& path)
{
    std::string q = "'";
    for (char c : path)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The value of a "Name:   value" line of pdfinfo.
inline std::string Info(const std::string& file, const std::string& field)
{
    if (!Have("pdfinfo"))
        return {};
    const std::string out = Run("pdfinfo " + Quoted(file) + " 2>/dev/null");
    size_t line = 0;
    while (line < out.size()) {
        const size_t end = std::min(out.find('\n', line), out.size());
        if (out.compare(line, field.size() + 1, field + ":") == 0) {
            size_t v = line + field.size() + 1;
            while (v < end && out[v] == ' ')
                ++v;
            return out.substr(v, end - v);
        }
        line = end + 1;
    }
    return {};
}

// The text, pages separated by form feeds, in reading order.
inline std::string Text(const std::string& file)
{
    return Have("pdftotext") ? Run("pdftotext -layout " + Quoted(file) + " - 2>/dev/null") : std::string();
}

// Whether the file has fonts and embeds every one (pdffonts' "emb" column,
// fifth from the end of each line after the two heading lines).
inline bool AllFontsEmbedded(const std::string& file)
{
    if (!Have("pdffonts"))
        return false;
    std::istringstream table(Run("pdffonts " + Quoted(file) + " 2>/dev/null"));
    std::string line;
    int fonts = 0;
    for (int n = 0; std::getline(table, line); ++n) {
        if (n < 2 || line.empty())
            continue;
        std::istringstream words(line);
        std::vector<std::string> w{std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
        if (w.size() < 5 || w[w.size() - 5] != "yes") {
            ADD_FAILURE() << "not embedded: " << line;
            return false;
        }
        ++fonts;
    }
    return fonts > 0;
}

}  // namespace pdf_tools
