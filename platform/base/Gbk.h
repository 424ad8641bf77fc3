#pragma once
// GBK (the Chinese code page) text. Names in the processor's image and in
// preset files are GBK bytes; everywhere else text is UTF-8. Byte limits of
// the image count GBK bytes.
#include <string>
#include <string_view>

#include "platform/base/String.h"

// UTF-8 to GBK bytes. FALSE, with gbk emptied, when the input is not valid
// UTF-8 or holds a character GBK does not have.
BOOL Utf8ToGbk(std::string_view utf8, std::string& gbk);

// GBK bytes to UTF-8. FALSE, with utf8 emptied, on a malformed sequence.
BOOL GbkToUtf8(std::string_view gbk, CString& utf8);

// As GbkToUtf8, but a byte that starts no valid character becomes '?', so
// text from the device or a file always shows.
CString GbkToUtf8Lossy(std::string_view gbk);

// Number of GBK bytes the text needs, -1 when it cannot be encoded.
int GbkByteLength(const CString& utf8);

// GBK bytes of one character (a code point): 1 or 2, 0 when GBK has no
// form for it.
int GbkCharLength(char32_t c);

// Bytes of the character that starts at gbk[at]: 1 for a byte below 0x80,
// 2 for a lead byte whose pair is a GBK character, 0 for a byte that starts
// none (0x80, 0xFF, a lead byte without its trail, a pair GBK leaves unused).
size_t GbkCharSizeAt(std::string_view gbk, size_t at);

// Length of the longest prefix of gbk, at most maxBytes long, that ends on
// a character boundary.
size_t GbkPrefixLength(std::string_view gbk, size_t maxBytes);

// Text that fits maxBytes of GBK, cut at a character boundary. FALSE when
// the text cannot be encoded at all.
BOOL TruncateToGbkBytes(const CString& utf8, size_t maxBytes, CString& out);

// A NUL-padded GBK field of the image as text: ends at the first NUL or at
// the field's end, undecodable bytes shown as '?'.
CString GbkFieldToString(const BYTE* field, size_t size);

// Writes text into a GBK field: the encoded bytes, then zeros to the end.
// FALSE, leaving the field untouched, when the text does not encode or does
// not fit (a full field without terminator is allowed).
BOOL StringToGbkField(const CString& utf8, BYTE* field, size_t size);
