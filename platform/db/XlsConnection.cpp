/*
 * Collects a table from SQL text in memory and writes it as one workbook when the connection is
 * closed. Open reserves the file first, Execute picks the statement by its opening words,
 * CreateTable fixes the name and columns, and Insert checks its text against those before adding
 * to m_rows, so CREATE TABLE has to come first. The parsing compares literal shapes and is no
 * general SQL parser. One failed statement sets m_failed, drops the temporary file and makes later
 * statements fail too; Close then has nothing to write.
 */
#include "platform/db/XlsConnection.h"

#include <cctype>
#include <cstring>

#include "platform/base/Trace.h"
#include "platform/db/BiffWorkbook.h"

namespace {

constexpr const char* kCreate = "CREATE TABLE ";
constexpr const char* kInsert = "INSERT INTO ";
// The end of one definition and the start of the next taken together, so a comma or a blank alone
// inside a column name does not split it.
constexpr const char* kTextSeparator = " TEXT,  ";

bool StartsNoCase(const CString& s, const char* prefix)
{
    // The prefixes end in a blank, so "CREATE TABLES" does not match; blanks before the keyword
    // are not skipped and make the statement unknown.
    return strncasecmp(s.GetString(), prefix, std::strlen(prefix)) == 0;
}

int SkipBlanks(const CString& s, int at)
{
    while (at < s.GetLength() && (s[at] == ' ' || s[at] == '\t' || s[at] == '\r' || s[at] == '\n'))
        ++at;
    // Stops at GetLength() when nothing but blanks is left, which is what OnlyBlanks tests for.
    return at;
}

bool OnlyBlanks(const CString& s, int from)
{
    return SkipBlanks(s, from) == s.GetLength();
}

// The table name after the keyword: up to a blank or a bracket.
CString NameAt(const CString& s, int& at)
{
    at = SkipBlanks(s, at);
    const int start = at;
    while (at < s.GetLength() && s[at] != ' ' && s[at] != '(' && s[at] != '\t')
        ++at;
    return s.Mid(start, at - start);
}

bool TooLong(const CString& text)
{
    // The limit counts UTF-16 units, not the bytes of the string: a character beyond U+FFFF counts
    // as two.
    return CBiffWorkbook::ToUtf16(text.Str()).size() > static_cast<size_t>(CBiffWorkbook::kMaxTextLength);
}

}  // namespace

std::unique_ptr<CXlsConnection> CXlsConnection::Open(const CString& target, bool namesRow, CString& error)
{
    std::unique_ptr<CXlsConnection> conn(new CXlsConnection);
    if (!conn->m_file.Create(target, error))
        return nullptr;
    conn->m_namesRow = namesRow;
    return conn;
}

BOOL CXlsConnection::Execute(const CString& sql, CString& error)
{
    BOOL ok = FALSE;
    if (m_failed)
        error = "The connection has failed before; nothing more is written.";
    else if (StartsNoCase(sql, kCreate))
        ok = CreateTable(sql, error);
    else if (StartsNoCase(sql, kInsert))
        ok = Insert(sql, error);
    else
        error = "Only CREATE TABLE and INSERT INTO statements can be executed: " + sql;
    if (!ok) {
        // Nothing of a failed export reaches the disk.
        m_failed = true;
        m_file.Discard();
    }
    return ok;
}

BOOL CXlsConnection::ParseColumnDefinitions(const CString& body, std::vector<CString>& columns, CString& error)
{
    // " name TEXT" for the first column, ",  name TEXT" for each further one.
    columns.clear();
    if (OnlyBlanks(body, 0)) {
        error = "CREATE TABLE: a table needs at least one column.";
        return FALSE;
    }
    const int n = body.GetLength();
    // Six characters is the least: the leading blank and the five of " TEXT", which leaves an
    // empty name.
    if (body[0] != ' ' || n < 6 || body.Right(5) != " TEXT") {
        error = "CREATE TABLE: every column must be written as \" name TEXT\": " + body;
        return FALSE;
    }
    // Cuts off the leading blank and the last " TEXT", so what is left is names joined by
    // kTextSeparator. " a TEXT,  b TEXT" has 16 characters and leaves the 10 of "a TEXT,  b"; the
    // separator is found at 1 and the next name starts at 9.
    const CString list = body.Mid(1, n - 6);
    int from = 0;
    for (;;) {
        const int sep = list.Find(kTextSeparator, from);
        if (sep < 0) {
            columns.push_back(list.Mid(from));
            break;
        }
        columns.push_back(list.Mid(from, sep - from));
        from = sep + static_cast<int>(std::strlen(kTextSeparator));
    }
    return TRUE;
}

BOOL CXlsConnection::CreateTable(const CString& sql, CString& error)
{
    if (m_hasTable) {
        error = "CREATE TABLE: the workbook already has its table \"" + m_table + "\".";
        return FALSE;
    }
    int at = static_cast<int>(std::strlen(kCreate));
    const CString name = NameAt(sql, at);
    const std::string why = CBiffWorkbook::CheckSheetName(name.Str());
    if (!why.empty()) {
        error = "CREATE TABLE: " + CString(why);
        return FALSE;
    }
    at = SkipBlanks(sql, at);
    // The definitions run from the opening bracket to the last closing one.
    CString tail = sql;
    // Blanks after the statement go first, so that the last character can be tested for the
    // closing bracket. Brackets inside column names do no harm, since just the outer two are
    // looked at.
    tail.TrimRight();
    if (sql[at] != '(' || tail.GetLength() <= at + 1 || tail[tail.GetLength() - 1] != ')') {
        error = "CREATE TABLE: the columns must stand in brackets: " + sql;
        return FALSE;
    }
    CString body = tail.Mid(at + 1, tail.GetLength() - at - 2);
    // One blank after "(" and before ")" belongs to the brackets.
    if (body.GetLength() >= 2 && body[0] == ' ' && body[body.GetLength() - 1] == ' ')
        body = body.Mid(1, body.GetLength() - 2);
    std::vector<CString> columns;
    if (!ParseColumnDefinitions(body, columns, error))
        return FALSE;
    if (columns.size() > static_cast<size_t>(CBiffWorkbook::kMaxColumns)) {
        error.Format("CREATE TABLE: a sheet holds at most %d columns, not %zu.", CBiffWorkbook::kMaxColumns,
                     columns.size());
        return FALSE;
    }
    for (const CString& column : columns) {
        if (TooLong(column)) {
            error = "CREATE TABLE: a column name has at most 32,767 characters.";
            return FALSE;
        }
    }
    m_table = name;
    m_columns = std::move(columns);
    m_hasTable = true;
    return TRUE;
}

BOOL CXlsConnection::ParseValues(const CString& text, std::vector<CString>& values, CString& rest, CString& error)
{
    values.clear();
    int at = SkipBlanks(text, 0);
    // "VALUES()" gives an empty list and TRUE here; Insert refuses it later by the count, as a
    // table has at least one column.
    if (text[at] == ')') {
        rest = text.Mid(at + 1);
        return TRUE;
    }
    for (;;) {
        if (text[at] != '\'') {
            error = "INSERT INTO: every value must be a quoted text: " + text.Mid(at);
            return FALSE;
        }
        std::string value;
        ++at;
        for (;;) {
            if (at >= text.GetLength()) {
                error = "INSERT INTO: a quoted text has no end: " + text;
                return FALSE;
            }
            if (text[at] == '\'') {
                // A single apostrophe ends the text; of a doubled one the first is skipped and the
                // second is added below, so 'it''s' gives it's.
                if (text[at + 1] != '\'')
                    break;
                ++at;  // a doubled apostrophe is one
            }
            value += text[at++];
        }
        values.emplace_back(value);
        at = SkipBlanks(text, at + 1);
        if (text[at] == ',') {
            // After a comma the loop asks for a quote again, so a list ending in ", )" is refused.
            at = SkipBlanks(text, at + 1);
            continue;
        }
        if (text[at] == ')') {
            rest = text.Mid(at + 1);
            return TRUE;
        }
        error = "INSERT INTO: values must be separated by commas and end in a bracket: " + text.Mid(at);
        return FALSE;
    }
}

BOOL CXlsConnection::Insert(const CString& sql, CString& error)
{
    int at = static_cast<int>(std::strlen(kInsert));
    const CString name = NameAt(sql, at);
    if (!m_hasTable || name != m_table) {
        error = "INSERT INTO: there is no table \"" + name + "\".";
        return FALSE;
    }
    // The column list names the table's columns in their order, as the
    // table was created: " (" + " a " + ",  b " + ")" + " VALUES(".
    CString expected = " (";
    // For the columns a and b this gives " ( a ,  b ) VALUES(". Comparing with a built text
    // instead of splitting the list lets names hold commas, blanks and brackets. NameAt stopped at
    // the blank before the bracket, so the text begins with that blank.
    for (size_t i = 0; i < m_columns.size(); ++i)
        expected += (i ? ",  " : " ") + m_columns[i] + " ";
    expected += ") VALUES(";
    if (sql.Mid(at, expected.GetLength()) != expected) {
        error = "INSERT INTO: the columns must be the table's columns in their order: " + sql;
        return FALSE;
    }
    std::vector<CString> values;
    CString rest;
    if (!ParseValues(sql.Mid(at + expected.GetLength()), values, rest, error))
        return FALSE;
    if (!OnlyBlanks(rest, 0)) {
        error = "INSERT INTO: text after the values: " + rest;
        return FALSE;
    }
    if (values.size() != m_columns.size()) {
        error.Format("INSERT INTO: %zu values for %zu columns.", values.size(), m_columns.size());
        return FALSE;
    }
    // The names row takes one of the sheet's rows, so with it one INSERT fewer fits.
    const size_t rows = m_rows.size() + (m_namesRow ? 1 : 0);
    if (rows >= static_cast<size_t>(CBiffWorkbook::kMaxRows)) {
        error = "INSERT INTO: a sheet holds at most 65,536 rows.";
        return FALSE;
    }
    std::vector<std::string> row;
    row.reserve(values.size());
    for (const CString& value : values) {
        if (TooLong(value)) {
            error = "INSERT INTO: a cell holds at most 32,767 characters.";
            return FALSE;
        }
        row.push_back(value.Str());
    }
    m_rows.push_back(std::move(row));
    return TRUE;
}

BOOL CXlsConnection::Close(CString& error)
{
    // The result is TRUE although nothing is written: Execute has already reported the failure,
    // and a connection without a table is not an error.
    if (m_failed || !m_hasTable) {
        // Nothing to write: a failed export, or no table was ever made.
        if (!m_failed)
            TRACE("workbook %s: no table, nothing written\n", m_file.GetTarget().GetString());
        m_file.Discard();
        return TRUE;
    }
    std::vector<std::vector<std::string>> rows;
    rows.reserve(m_rows.size() + 1);
    if (m_namesRow) {
        std::vector<std::string> names;
        for (const CString& column : m_columns)
            names.push_back(column.Str());
        rows.push_back(std::move(names));
    }
    // The rows are moved, so the texts of a large sheet are not held twice.
    for (auto& row : m_rows)
        rows.push_back(std::move(row));
    m_rows.clear();
    std::vector<uint8_t> stream;
    std::string why;
    if (!CBiffWorkbook::Build(m_table.Str(), rows, stream, why)) {
        error = CString(why);
        m_file.Discard();
        return FALSE;
    }
    // Commit removes the temporary itself when it fails, so no Discard is needed here as it is
    // above.
    return m_file.Commit(stream, error);
}
