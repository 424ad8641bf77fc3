#pragma once
// A connection of the spreadsheet driver: one new workbook with one sheet.
// It takes exactly two statements, in the shapes the report export makes:
//   CREATE TABLE name (  col TEXT,  col TEXT ) 
//   INSERT INTO name ( col ,  col ) VALUES( 'text' ,  'text' )
// Columns are taken by position and their names as they stand (empty, with
// blanks, dots, commas, any script); a text doubles its apostrophes. The
// first row holds the column names (unless the connection says otherwise),
// every INSERT adds a row. Close writes the workbook; after any failed
// statement the connection writes nothing and the old file stays.
#include <memory>
#include <string>
#include <vector>

#include "platform/db/DbDriver.h"
#include "platform/db/WorkbookFile.h"

class CXlsConnection : public IDbConnection {
public:
    // Reserves the file beside target; null with why.
    static std::unique_ptr<CXlsConnection> Open(const CString& target, bool namesRow, CString& error);

    BOOL Execute(const CString& sql, CString& error) override;
    BOOL Close(CString& error) override;

    // The column names the CREATE TABLE text defines, or FALSE with why.
    static BOOL ParseColumnDefinitions(const CString& body, std::vector<CString>& columns, CString& error);
    // The quoted texts of a VALUES list up to its closing bracket; FALSE
    // with why. rest: what follows the bracket.
    static BOOL ParseValues(const CString& text, std::vector<CString>& values, CString& rest, CString& error);

private:
    BOOL CreateTable(const CString& sql, CString& error);
    BOOL Insert(const CString& sql, CString& error);

    CWorkbookFile m_file;
    bool m_namesRow = true;
    bool m_failed = false;
    bool m_hasTable = false;
    CString m_table;
    std::vector<CString> m_columns;
    std::vector<std::vector<std::string>> m_rows;
};
