// Reads arbitrary bytes through the archive: counted strings, text and every
// value width, in an order the input picks. Every short or malformed read
// must show as the failed state, leave its target as it was and move
// nothing; a read that succeeds takes exactly the bytes at the position.
//
// Input: byte 0 holds the number of operations n (1..16), the next n bytes
// the operations, the rest is the file.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "platform/base/String.h"

namespace {

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

template <typename T>
void ReadValue(CArchive& ar, const std::string& file)
{
    const bool wasFailed = ar.IsFailed();
    const ULONGLONG pos = ar.GetFile()->GetPosition();
    const bool fits = !wasFailed && ar.Remaining() >= sizeof(T);
    T v{};
    std::memset(&v, 0x5A, sizeof v);
    T untouched = v;
    ar >> v;
    if (fits) {
        Check(!ar.IsFailed());
        Check(std::memcmp(&v, file.data() + pos, sizeof v) == 0);
        Check(ar.GetFile()->GetPosition() == pos + sizeof(T));
    } else {
        Check(ar.IsFailed());
        Check(std::memcmp(&v, &untouched, sizeof v) == 0);
    }
}

void ReadCounted(CArchive& ar, const std::string& file, size_t maxLen)
{
    const bool wasFailed = ar.IsFailed();
    const ULONGLONG pos = ar.GetFile()->GetPosition();
    std::string bytes = "x";
    const BOOL ok = ar.ReadCountedBytes(bytes, maxLen);
    Check((ok != FALSE) == !ar.IsFailed());
    if (wasFailed)
        Check(!ok && ar.GetFile()->GetPosition() == pos);
    if (ok) {
        Check(bytes.size() <= maxLen);
        const ULONGLONG end = ar.GetFile()->GetPosition();
        Check(end <= file.size() && end - pos >= bytes.size() + 1);
        Check(file.compare(static_cast<size_t>(end - bytes.size()), bytes.size(), bytes) == 0);
    }
}

void ReadText(CArchive& ar)
{
    const bool wasFailed = ar.IsFailed();
    const ULONGLONG pos = ar.GetFile()->GetPosition();
    CString s = "unchanged";
    ar >> s;
    // Text that is not GBK leaves the string empty; anything else failed leaves it.
    if (ar.IsFailed())
        Check(s == "unchanged" || s.IsEmpty());
    if (wasFailed)
        Check(ar.GetFile()->GetPosition() == pos);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const size_t ops = std::min<size_t>(data[0] % 16 + 1, size - 1);
    const std::string file(reinterpret_cast<const char*>(data + 1 + ops), size - 1 - ops);
    CMemFile mem(file);
    CArchive ar(&mem, CArchive::load);
    for (size_t i = 0; i < ops; ++i) {
        const std::uint8_t op = data[1 + i];
        switch (op % 10) {
        case 0: ReadText(ar); break;
        case 1: ReadCounted(ar, file, op / 10); break;  // a small limit, as the signature check uses
        case 2: ReadCounted(ar, file, std::string::npos); break;
        case 3: ReadValue<BYTE>(ar, file); break;
        case 4: ReadValue<WORD>(ar, file); break;
        case 5: ReadValue<DWORD>(ar, file); break;
        case 6: ReadValue<LONG>(ar, file); break;
        case 7: ReadValue<double>(ar, file); break;
        case 8: ReadValue<float>(ar, file); break;
        default: {
            // A write on a reading archive fails it and writes nothing.
            const BYTE b = 1;
            ar.Write(&b, 1);
            Check(ar.IsFailed() && mem.Data() == file);
            break;
        }
        }
    }
    return 0;
}
