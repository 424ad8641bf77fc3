#pragma once
// Reads a written workbook back with xlrd (Debian's python3-xlrd): every
// sheet's name and every row's cells, each with xlrd's cell kind, and what
// xlrd complained of while reading. A missing xlrd fails the test and names
// the package that brings it.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/PdfTools.h"

namespace xls_reader {

struct SCell {
    int kind = 0;  // xlrd's ctype: 0 empty, 1 text
    std::string text;
};

struct SSheet {
    std::string name;
    std::vector<std::vector<SCell>> rows;
};

struct SBook {
    bool read = false;
    std::string warnings;  // xlrd's log; empty for a clean file
    std::vector<SSheet> sheets;

    // The texts of a sheet's rows.
    std::vector<std::vector<std::string>> Texts(size_t sheet = 0) const
    {
        std::vector<std::vector<std::string>> out;
        if (sheet < sheets.size())
            for (const auto& row : sheets[sheet].rows) {
                out.emplace_back();
                for (const SCell& c : row)
                    out.back().push_back(c.text);
            }
        return out;
    }
};

// A Python that has xlrd: Debian's own first (a user's python3 may lack it).
inline std::string Python()
{
    for (const char* candidate : {"/usr/bin/python3", "python3"}) {
        const std::string probe = std::string(candidate) + " -c 'import xlrd' 2>/dev/null";
        if (std::system(probe.c_str()) == 0)
            return candidate;
    }
    ADD_FAILURE() << "xlrd is missing: install the Debian package python3-xlrd (scripts/bootstrap)";
    return {};
}

inline std::string Unhex(const std::string& hex)
{
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

inline std::vector<std::string> Split(const std::string& line, char sep)
{
    std::vector<std::string> parts;
    size_t from = 0;
    for (;;) {
        const size_t at = line.find(sep, from);
        parts.push_back(line.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos)
            return parts;
        from = at + 1;
    }
}

inline SBook Read(const std::string& file)
{
    SBook book;
    const std::string python = Python();
    if (python.empty())
        return book;
    // Texts travel as hex, so no character of theirs can upset the lines.
    static const char* kScript =
        "import sys, io, xlrd\n"
        "log = io.StringIO()\n"
        "b = xlrd.open_workbook(sys.argv[1], logfile=log)\n"
        "for s in b.sheets():\n"
        "    print('S\\t' + s.name.encode('utf-8').hex())\n"
        "    for r in range(s.nrows):\n"
        "        print('R\\t' + '\\t'.join(str(c.ctype) + ':' + str(c.value).encode('utf-8').hex() for c in s.row(r)))\n"
        "print('W\\t' + log.getvalue().encode('utf-8').hex())\n";
    const std::string out = pdf_tools::Run(python + " -c " + pdf_tools::Quoted(kScript) + " " +
                                           pdf_tools::Quoted(file) + " 2>&1");
    for (const std::string& line : Split(out, '\n')) {
        if (line.size() < 2 || line[1] != '\t') {
            if (!line.empty())
                book.warnings += line + "\n";
            continue;
        }
        const std::string body = line.substr(2);
        if (line[0] == 'S') {
            book.sheets.push_back({Unhex(body), {}});
        } else if (line[0] == 'R' && !book.sheets.empty()) {
            std::vector<SCell> row;
            for (const std::string& cell : Split(body, '\t')) {
                const size_t colon = cell.find(':');
                if (colon == std::string::npos)
                    continue;
                row.push_back({std::stoi(cell.substr(0, colon)), Unhex(cell.substr(colon + 1))});
            }
            book.sheets.back().rows.push_back(std::move(row));
        } else if (line[0] == 'W') {
            book.warnings += Unhex(body);
            book.read = true;
        }
    }
    return book;
}

}  // namespace xls_reader
