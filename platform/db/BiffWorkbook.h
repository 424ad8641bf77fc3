#pragma once
// One sheet of texts as the binary spreadsheet format's workbook stream
// (BIFF8), the bytes that go into a compound file as its "Workbook" entry.
// Workbook globals: BOF, CODEPAGE 1200, WINDOW1, four FONTs, sixteen XFs
// (fifteen style formats and the cells' one), the Normal STYLE, the sheet's
// BOUNDSHEET8, the shared strings (SST, split into CONTINUE records where a
// record is full, a split string restarting with its option byte), their
// index (EXTSST), EOF. The sheet: BOF, DIMENSIONS, one LABELSST per cell
// (every text of every row, the empty ones too), WINDOW2, EOF.
#include <cstdint>
#include <string>
#include <vector>

class CBiffWorkbook {
public:
    static constexpr int kMaxRows = 65536;
    static constexpr int kMaxColumns = 256;
    static constexpr int kMaxTextLength = 32767;  // UTF-16 units in a cell
    static constexpr int kMaxSheetName = 31;
    static constexpr size_t kMaxRecordData = 8224;
    // Readers of the format expect a "Workbook" entry of at least this size.
    static constexpr size_t kMinStreamSize = 4096;

    // UTF-8 texts, row by row; rows may differ in length. FALSE with why for
    // a sheet beyond the format's limits or a name it cannot hold.
    static bool Build(const std::string& sheetName, const std::vector<std::vector<std::string>>& rows,
                      std::vector<uint8_t>& stream, std::string& error);

    // The text's UTF-16 units; a byte that starts no UTF-8 character
    // becomes U+FFFD.
    static std::u16string ToUtf16(const std::string& utf8);
    // Why a sheet cannot have that name, or empty.
    static std::string CheckSheetName(const std::string& name);
};
