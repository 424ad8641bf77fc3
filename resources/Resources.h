#pragma once
// The program's resources by (type, id): pictures drawn at build time (kept
// as the pixels their users draw from, see Artwork.h), menus, strings and
// dialog templates written as C++ tables. Types
// are numbered (RT_BITMAP ...) or named ("PNG"); names compare without case.
// InstallResources makes them what the window layer's loaders find (bitmaps,
// icons, cursors, menus, strings). Tests add entries in memory; an added
// entry hides a built-in one of the same type and id until removed.
#include <cstddef>
#include <vector>

#include <QImage>

#include "platform/base/Types.h"
#include "platform/gdi/Bitmap.h"
#include "platform/ui/UiDefs.h"

inline const LPCTSTR RT_CURSOR = MAKEINTRESOURCE(1);
inline const LPCTSTR RT_BITMAP = MAKEINTRESOURCE(2);
inline const LPCTSTR RT_ICON = MAKEINTRESOURCE(3);
inline const LPCTSTR RT_MENU = MAKEINTRESOURCE(4);
inline const LPCTSTR RT_DIALOG = MAKEINTRESOURCE(5);
inline const LPCTSTR RT_STRING = MAKEINTRESOURCE(6);

// Registers the built-in tables and installs the loaders; later calls do
// nothing.
void InstallResources();

// The bytes of a picture resource (PNG or BMP file bytes; a built-in
// picture's are written as PNG when first asked for, and kept). FALSE, with
// the out values untouched, when there is none.
BOOL FindResourceBytes(LPCTSTR type, UINT id, const unsigned char** data, std::size_t* size);
// A picture resource decoded (once; the callers share the image); FALSE, out
// untouched, when there is none or it cannot be decoded. A built-in picture
// drawn with its alpha ("PNG") comes premultiplied, as it is drawn.
BOOL LoadResourceImage(LPCTSTR type, UINT id, QImage& out);
// A picture's size, read from its header, and the way to the pixels a bitmap
// of it holds (CBitmap::BitmapPixels) when they are first needed: CBitmap's
// resource loader. Each picture is decoded and converted once; every bitmap
// of it shares those pixels until it is drawn on. FALSE, out untouched, when
// there is none or its header is no picture's.
BOOL LoadResourcePicture(LPCTSTR type, UINT id, CBitmap::SPicture& out);
// The first rows of a built-in opaque picture, in the form a bitmap of it
// holds, unpacked now and kept by nobody: for a large picture of which a
// drawing needs a few rows, without holding the whole of it unpacked. rows
// is cut to the picture's height. FALSE, out untouched, for a picture that
// is not built in or not opaque, and for no rows.
BOOL LoadResourcePictureRows(LPCTSTR type, UINT id, int rows, QImage& out);
// The hot spot of a cursor resource (0, 0 when it has none).
POINT CursorHotSpot(UINT id);

// Table resources (menus, strings, dialog templates): the table an entry
// was registered with, or null. The table must outlive its entry.
void RegisterResourceTable(LPCTSTR type, UINT id, const void* table);
// A table made when it is first looked up, not when registered: make gives
// it (and the same one every time, as a function's static does); it is
// called after the store's lock is let go.
void RegisterResourceTableMaker(LPCTSTR type, UINT id, const void* (*make)());
const void* FindResourceTable(LPCTSTR type, UINT id);

// An editor's own resources over the shared ones of the same type and id:
// its dialog templates, strings and menus as tables, and the pictures
// resource_gen drew for its artwork set (rows typed "<set>/#2" and so on,
// found under their own type only while the overlay is installed).
// Installing an overlay replaces the one before; null removes it. Tests'
// in-memory entries still hide both.
struct SResourceTableEntry {
    LPCTSTR type;
    UINT id;
    const void* table;
};
struct SResourceOverlay {
    const char* artworkSet = nullptr;
    std::vector<SResourceTableEntry> tables;
};
void InstallResourceOverlay(const SResourceOverlay* overlay);

// In-memory entries (tests): picture bytes, hot spot for cursors.
void AddResourceBytes(LPCTSTR type, UINT id, std::vector<unsigned char> bytes, POINT hotSpot = POINT{0, 0});
void RemoveResource(LPCTSTR type, UINT id);

// Raw bytes by type and name (sounds): a numbered name is the numbered entry;
// named entries compare without case. The program ships none; tests add them.
BOOL FindNamedResourceBytes(LPCTSTR type, LPCTSTR name, const unsigned char** data, std::size_t* size);
// The picture of (type, name) decoded once and shared, as premultiplied ARGB
// (the raw picture decoder the loaders install); FALSE when there is none or
// it is no picture.
BOOL DecodeNamedResourcePicture(LPCTSTR type, LPCTSTR name, QImage& out);
// That picture's size without decoding it (the raw picture sizer the loaders
// install); FALSE when there is none or it is no picture.
BOOL NamedResourcePictureSize(LPCTSTR type, LPCTSTR name, QSize& out);
void AddNamedResourceBytes(LPCTSTR type, const char* name, std::vector<unsigned char> bytes);
void RemoveNamedResource(LPCTSTR type, const char* name);

// Menu tables: rows in order, each with its depth; a row with MF_POPUP opens
// a popup that holds the deeper rows after it. Ends with a null-text row of
// depth -1.
struct SMenuRow {
    int depth;
    UINT flags;  // MF_STRING, MF_POPUP, MF_SEPARATOR, MF_GRAYED ...
    UINT id;
    const char* text;
};

// String resources are registered as a const char* (UTF-8).
