#include "platform/gdi/FaceFileReader.h"

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

namespace {

constexpr int kFcResultMatch = 0;

template <typename F>
bool LookUp(F& fn, const char* name)
{
    fn = reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
    return fn != nullptr;
}

unsigned TableTag(const char* tag)
{
    return (static_cast<unsigned>(static_cast<unsigned char>(tag[0])) << 24) |
           (static_cast<unsigned>(static_cast<unsigned char>(tag[1])) << 16) |
           (static_cast<unsigned>(static_cast<unsigned char>(tag[2])) << 8) |
           static_cast<unsigned>(static_cast<unsigned char>(tag[3]));
}

// Qt's weight for the configuration's named weights; any other value Qt
// places between them by a rule not repeated here.
int QtWeightOfFcWeight(int fcWeight)
{
    struct SPair {
        int fc, qt;
    };
    static const SPair kWeights[] = {{0, 100},   {40, 200},  {50, 300},  {80, 400}, {100, 500},
                                     {180, 600}, {200, 700}, {205, 800}, {210, 900}};
    for (const SPair& p : kWeights) {
        if (p.fc == fcWeight)
            return p.qt;
    }
    return -1;
}

} // namespace

// The few entry points used of the font configuration and of FreeType, both
// loaded with Qt's GUI library where it draws with them: looked up at run
// time, so the program does not depend on either itself. Their C interfaces
// have kept these shapes for many years.
struct CFaceFileReader::SLibraries {
    struct SFcPattern;
    struct SFcObjectSet;
    struct SFcConfig;
    struct SFcFontSet {
        int nfont;
        int sfont;
        SFcPattern** fonts;
    };
    struct SFtLibrary;
    struct SFtFace;

    // Font configuration.
    SFcPattern* (*patternCreate)() = nullptr;
    int (*patternAddString)(SFcPattern*, const char*, const unsigned char*) = nullptr;
    int (*patternAddBool)(SFcPattern*, const char*, int) = nullptr;
    void (*patternDestroy)(SFcPattern*) = nullptr;
    int (*patternGetString)(const SFcPattern*, const char*, int, unsigned char**) = nullptr;
    int (*patternGetInteger)(const SFcPattern*, const char*, int, int*) = nullptr;
    int (*patternGetBool)(const SFcPattern*, const char*, int, int*) = nullptr;
    SFcObjectSet* (*objectSetBuild)(const char*, ...) = nullptr;
    void (*objectSetDestroy)(SFcObjectSet*) = nullptr;
    SFcFontSet* (*fontList)(SFcConfig*, SFcPattern*, SFcObjectSet*) = nullptr;
    void (*fontSetDestroy)(SFcFontSet*) = nullptr;
    bool fc = false;
    // FreeType, with a library of its own (one per thread).
    int (*initFreeType)(SFtLibrary**) = nullptr;
    int (*doneFreeType)(SFtLibrary*) = nullptr;
    int (*newFace)(SFtLibrary*, const char*, long, SFtFace**) = nullptr;
    int (*doneFace)(SFtFace*) = nullptr;
    int (*loadSfntTable)(SFtFace*, unsigned long, long, unsigned char*, unsigned long*) = nullptr;
    const char* (*fontFormat)(SFtFace*) = nullptr;
    bool ft = false;
    SFtLibrary* library = nullptr;
    bool libraryTried = false;
};

CFaceFileReader::CFaceFileReader() : m_lib(std::make_unique<SLibraries>())
{
    SLibraries& l = *m_lib;
    l.fc = LookUp(l.patternCreate, "FcPatternCreate") && LookUp(l.patternAddString, "FcPatternAddString") &&
           LookUp(l.patternAddBool, "FcPatternAddBool") && LookUp(l.patternDestroy, "FcPatternDestroy") &&
           LookUp(l.patternGetString, "FcPatternGetString") && LookUp(l.patternGetInteger, "FcPatternGetInteger") &&
           LookUp(l.patternGetBool, "FcPatternGetBool") && LookUp(l.objectSetBuild, "FcObjectSetBuild") &&
           LookUp(l.objectSetDestroy, "FcObjectSetDestroy") && LookUp(l.fontList, "FcFontList") &&
           LookUp(l.fontSetDestroy, "FcFontSetDestroy");
    l.ft = LookUp(l.initFreeType, "FT_Init_FreeType") && LookUp(l.doneFreeType, "FT_Done_FreeType") &&
           LookUp(l.newFace, "FT_New_Face") && LookUp(l.doneFace, "FT_Done_Face") &&
           LookUp(l.loadSfntTable, "FT_Load_Sfnt_Table") && LookUp(l.fontFormat, "FT_Get_Font_Format");
}

CFaceFileReader::~CFaceFileReader()
{
    if (m_lib->library)
        m_lib->doneFreeType(m_lib->library);
}

std::vector<SListedFace> CFaceFileReader::ListFamily(const QString& family)
{
    std::vector<SListedFace> faces;
    SLibraries& l = *m_lib;
    if (!l.fc)
        return faces;
    SLibraries::SFcPattern* pattern = l.patternCreate();
    if (!pattern)
        return faces;
    const QByteArray name = family.toUtf8();
    // As Qt lists the installed fonts: the named instances of variable fonts,
    // not the variable faces themselves.
    SLibraries::SFcObjectSet* objects = nullptr;
    if (l.patternAddString(pattern, "family", reinterpret_cast<const unsigned char*>(name.constData())) &&
        l.patternAddBool(pattern, "variable", 0))
        objects = l.objectSetBuild("family", "foundry", "file", "index", "weight", "slant", "width", "scalable",
                                   static_cast<const char*>(nullptr));
    SLibraries::SFcFontSet* set = objects ? l.fontList(nullptr, pattern, objects) : nullptr;
    if (set) {
        for (int i = 0; i < set->nfont; ++i) {
            const SLibraries::SFcPattern* p = set->fonts[i];
            SListedFace face;
            unsigned char* s = nullptr;
            if (l.patternGetString(p, "family", 0, &s) == kFcResultMatch && s)
                face.family = QString::fromUtf8(reinterpret_cast<const char*>(s));
            if (l.patternGetString(p, "foundry", 0, &s) == kFcResultMatch && s)
                face.foundry = reinterpret_cast<const char*>(s);
            if (l.patternGetString(p, "file", 0, &s) == kFcResultMatch && s)
                face.file = reinterpret_cast<const char*>(s);
            int value = 0;
            if (l.patternGetInteger(p, "index", 0, &value) == kFcResultMatch)
                face.index = value;
            if (l.patternGetInteger(p, "weight", 0, &value) == kFcResultMatch)
                face.fcWeight = value;
            if (l.patternGetInteger(p, "slant", 0, &value) == kFcResultMatch)
                face.slant = value;
            if (l.patternGetInteger(p, "width", 0, &value) == kFcResultMatch)
                face.width = value;
            if (l.patternGetBool(p, "scalable", 0, &value) == kFcResultMatch)
                face.scalable = value != 0;
            faces.push_back(std::move(face));
        }
        l.fontSetDestroy(set);
    }
    if (objects)
        l.objectSetDestroy(objects);
    l.patternDestroy(pattern);
    return faces;
}

int CFaceFileReader::PickFace(const std::vector<SListedFace>& faces, const QString& family, int weight, bool italic)
{
    constexpr int kSlantItalic = 100;
    constexpr int kSlantOblique = 110;
    if (faces.empty())
        return -1;
    int best = -1;
    int bestDistance = 0;
    bool tied = false;
    for (size_t i = 0; i < faces.size(); ++i) {
        const SListedFace& f = faces[i];
        // Qt files a face under each of its names and keeps one face per
        // foundry and style: a face found by another of its names, another
        // foundry, a width or weight between the named ones, a bitmap face
        // or a file without a path could all change its pick.
        const int qtWeight = QtWeightOfFcWeight(f.fcWeight);
        if (f.family.compare(family, Qt::CaseInsensitive) != 0 || f.foundry != faces.front().foundry ||
            f.width != 100 || qtWeight < 0 || !f.scalable || f.file.empty())
            return -1;
        // Qt's distance of a style: a tenth of the weight apart, a slant apart
        // outweighing any weight, italic and oblique next to each other.
        const int style = f.slant == kSlantItalic ? 1 : f.slant == kSlantOblique ? 2 : 0;
        const int wanted = italic ? 1 : 0;
        int distance = std::abs((weight - qtWeight) / 10);
        if (style != wanted)
            distance += style != 0 && wanted != 0 ? 0x0001 : 0x1000;
        if (best < 0 || distance < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = distance;
            tied = false;
        } else if (distance == bestDistance) {
            tied = true;
        }
    }
    return tied ? -1 : best;
}

std::optional<SFaceTables> CFaceFileReader::ReadFile(const std::string& file, int index)
{
    SLibraries& l = *m_lib;
    if (!l.ft || file.empty() || index < 0 || index > 0xFFFF)
        return std::nullopt;  // a named instance of a variable font, too
    if (!l.libraryTried) {
        l.libraryTried = true;
        if (l.initFreeType(&l.library) != 0)
            l.library = nullptr;
    }
    if (!l.library)
        return std::nullopt;
    SLibraries::SFtFace* face = nullptr;
    if (l.newFace(l.library, file.c_str(), index, &face) != 0 || !face)
        return std::nullopt;
    // A table of the face, whole, within a length no sane one exceeds.
    auto table = [&](const char* tag, unsigned long least, QByteArray& out) {
        unsigned long length = 0;
        if (l.loadSfntTable(face, TableTag(tag), 0, nullptr, &length) != 0 || length < least || length > 4096)
            return false;
        out.resize(static_cast<qsizetype>(length));
        unsigned long got = length;
        return l.loadSfntTable(face, TableTag(tag), 0, reinterpret_cast<unsigned char*>(out.data()), &got) == 0 &&
               got == length;
    };
    SFaceTables t;
    // TrueType outlines: FreeType gives Qt the head table's em then; a face
    // without outlines is sized by its bitmaps instead.
    const char* format = l.fontFormat(face);
    unsigned long outlines = 0;
    bool ok = format && std::strcmp(format, "TrueType") == 0 &&
              l.loadSfntTable(face, TableTag("glyf"), 0, nullptr, &outlines) == 0 && outlines > 0 &&
              table("OS/2", 78, t.os2) && table("head", 54, t.head) && table("hhea", 36, t.hhea);
    if (ok) {
        t.upem = (static_cast<unsigned char>(t.head[18]) << 8) | static_cast<unsigned char>(t.head[19]);
        ok = t.upem >= 16 && t.upem <= 16384;
    }
    l.doneFace(face);
    if (!ok)
        return std::nullopt;
    return t;
}

std::optional<SFaceTables> CFaceFileReader::Read(const QString& family, int weight, bool italic)
{
    if (m_listedFamily.isNull() || m_listedFamily != family) {
        m_listed = ListFamily(family);
        m_listedFamily = family;
    }
    const int pick = PickFace(m_listed, family, weight, italic);
    if (pick < 0)
        return std::nullopt;
    const SListedFace& face = m_listed[static_cast<size_t>(pick)];
    return ReadFile(face.file, face.index);
}
