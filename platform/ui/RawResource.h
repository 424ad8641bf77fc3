#pragma once
// Resources read as raw bytes by type and name (a sound from memory): found,
// loaded and locked as the platform does it. The resource layer installs the
// finder; without one, or for a name it lacks, FindResource gives null.
#include <cstddef>

#include <QImage>

#include "platform/ui/UiDefs.h"

using HMODULE = HINSTANCE;
struct HRSRC__;
using HRSRC = HRSRC__*;
struct HGLOBAL__;
using HGLOBAL = HGLOBAL__*;

// The bytes of (type, name); name and type are numbered (MAKEINTRESOURCE) or
// named. The bytes must stay valid while the entry exists.
using RawResourceFinder = BOOL (*)(LPCTSTR type, LPCTSTR name, const unsigned char** data, std::size_t* size);
void SetRawResourceFinder(RawResourceFinder finder);

// A picture resource of (type, name) decoded, as premultiplied ARGB: the
// resource layer decodes each once and every caller shares it. FALSE when
// there is none or it is no picture (or no decoder is installed).
using RawPictureDecoder = BOOL (*)(LPCTSTR type, LPCTSTR name, QImage& out);
void SetRawPictureDecoder(RawPictureDecoder decoder);
BOOL DecodeRawPicture(LPCTSTR type, LPCTSTR name, QImage& out);
// The size of that picture without decoding it. FALSE when there is none, it
// is no picture, or no sizer is installed.
using RawPictureSizer = BOOL (*)(LPCTSTR type, LPCTSTR name, QSize& out);
void SetRawPictureSizer(RawPictureSizer sizer);
BOOL RawPictureSize(LPCTSTR type, LPCTSTR name, QSize& out);

// The module is ignored: the program has one set of resources.
HRSRC FindResource(HMODULE hModule, LPCTSTR lpName, LPCTSTR lpType);
HGLOBAL LoadResource(HMODULE hModule, HRSRC hResInfo);
void* LockResource(HGLOBAL hResData);
DWORD SizeofResource(HMODULE hModule, HRSRC hResInfo);
// Resources stay loaded while the program runs; nothing to free.
BOOL FreeResource(HGLOBAL hResData);
