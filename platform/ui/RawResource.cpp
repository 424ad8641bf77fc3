#include "platform/ui/RawResource.h"

#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace {

struct SRawBlock {
    const unsigned char* data;
    std::size_t size;
};

std::mutex g_mutex;
RawResourceFinder g_finder = nullptr;
RawPictureDecoder g_pictureDecoder = nullptr;
RawPictureSizer g_pictureSizer = nullptr;
// One record per distinct block, kept for the program's life like the
// platform's resource handles (the set is as small as the resources).
std::map<std::pair<const unsigned char*, std::size_t>, std::unique_ptr<SRawBlock>> g_blocks;

// An installed hook called with (type, name, out), read under the lock and
// called outside it; FALSE when none is installed or a name is missing.
template <typename Hook, typename Out>
BOOL CallRawHook(const Hook& installed, LPCTSTR type, LPCTSTR name, Out& out)
{
    Hook hook;
    {
        std::lock_guard lock(g_mutex);
        hook = installed;
    }
    return hook && type && name ? hook(type, name, out) : FALSE;
}

}  // namespace

void SetRawResourceFinder(RawResourceFinder finder)
{
    std::lock_guard lock(g_mutex);
    g_finder = finder;
}

void SetRawPictureDecoder(RawPictureDecoder decoder)
{
    std::lock_guard lock(g_mutex);
    g_pictureDecoder = decoder;
}

BOOL DecodeRawPicture(LPCTSTR type, LPCTSTR name, QImage& out)
{
    return CallRawHook(g_pictureDecoder, type, name, out);
}

void SetRawPictureSizer(RawPictureSizer sizer)
{
    std::lock_guard lock(g_mutex);
    g_pictureSizer = sizer;
}

BOOL RawPictureSize(LPCTSTR type, LPCTSTR name, QSize& out)
{
    return CallRawHook(g_pictureSizer, type, name, out);
}

HRSRC FindResource(HMODULE, LPCTSTR lpName, LPCTSTR lpType)
{
    RawResourceFinder finder;
    {
        std::lock_guard lock(g_mutex);
        finder = g_finder;
    }
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    if (!finder || !lpName || !lpType || !finder(lpType, lpName, &data, &size) || !data)
        return nullptr;
    std::lock_guard lock(g_mutex);
    auto& slot = g_blocks[{data, size}];
    if (!slot)
        slot = std::make_unique<SRawBlock>(SRawBlock{data, size});
    return reinterpret_cast<HRSRC>(slot.get());
}

HGLOBAL LoadResource(HMODULE, HRSRC hResInfo)
{
    return reinterpret_cast<HGLOBAL>(hResInfo);
}

void* LockResource(HGLOBAL hResData)
{
    if (!hResData)
        return nullptr;
    return const_cast<unsigned char*>(reinterpret_cast<SRawBlock*>(hResData)->data);
}

DWORD SizeofResource(HMODULE, HRSRC hResInfo)
{
    return hResInfo ? static_cast<DWORD>(reinterpret_cast<SRawBlock*>(hResInfo)->size) : 0;
}

BOOL FreeResource(HGLOBAL)
{
    return FALSE;
}
