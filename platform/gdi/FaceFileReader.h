#pragma once
// The design tables of an installed face read straight from its file, through
// the system's font configuration and FreeType, without Qt's font database:
// filling that database takes milliseconds that the first fonts' metrics need
// not wait for. It answers only where Qt would open the same file; anywhere
// the two could part (no such libraries, several faces equally near, an odd
// face or file) it answers nothing and the caller asks Qt.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QByteArray>
#include <QString>

// A face's tables as Qt's font engine hands them out: the em size and the
// raw OS/2, head and hhea tables.
struct SFaceTables {
    int upem = 0;
    QByteArray os2;
    QByteArray head;
    QByteArray hhea;
};

// One face of a family as the font configuration lists it (its own values,
// defaults already applied as Qt applies them).
struct SListedFace {
    QString family;      // its first family name
    std::string foundry;
    std::string file;
    int index = 0;
    int fcWeight = 80;   // the configuration's scale (80 regular, 200 bold)
    int slant = 0;       // 0 roman, 100 italic, 110 oblique
    int width = 100;
    bool scalable = true;
};

class CFaceFileReader {
public:
    // Loads nothing yet: finds the libraries the process already has.
    CFaceFileReader();
    ~CFaceFileReader();
    CFaceFileReader(const CFaceFileReader&) = delete;
    CFaceFileReader& operator=(const CFaceFileReader&) = delete;

    // The tables of the face Qt gives a font of that family, weight (Qt's
    // scale, 1 to 1000) and slant, or nothing. Call it once the font
    // configuration has loaded, on one thread at a time.
    std::optional<SFaceTables> Read(const QString& family, int weight, bool italic);

    // Of a family's listed faces, the one Qt's database picks for the weight
    // and slant: the nearest style, where it is the only one that near and
    // every face is of a kind the rule was checked for. Else -1.
    static int PickFace(const std::vector<SListedFace>& faces, const QString& family, int weight, bool italic);

    // A font file's tables as FreeType reads them for Qt, where the face is
    // a scalable TrueType one with all three tables whole. Else nothing.
    std::optional<SFaceTables> ReadFile(const std::string& file, int index);

    // The installed faces the font configuration lists under a family name.
    std::vector<SListedFace> ListFamily(const QString& family);

private:
    struct SLibraries;
    std::unique_ptr<SLibraries> m_lib;
    // The family last listed, for the next face of it.
    QString m_listedFamily;
    std::vector<SListedFace> m_listed;
};
