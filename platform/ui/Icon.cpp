/*
 * Turns icon resource ids into picture handles. A request goes through LoadIconSized, which looks
 * in a shared map under one lock and on a miss asks the installed loader, scales the picture and
 * stores it. SetIconLoader must have run before a first load can succeed.
 */
#include "platform/ui/Icon.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

namespace {
std::atomic<IconLoader> g_iconLoader{nullptr};

// Loaded icons, one per id and size, kept for the program's life.
std::mutex g_iconMutex;
std::map<std::tuple<UINT, int, int>, std::unique_ptr<HICON__>> g_loaded;
}  // namespace

HICON CreateIconFromImage(const QImage& image, UINT id)
{
    if (image.isNull())
        return nullptr;
    auto* icon = new HICON__;
    icon->image = image.convertToFormat(QImage::Format_ARGB32);
    icon->id = id;
    return icon;
}

HICON LoadIconSized(UINT nIDResource, int cx, int cy)
{
    if (cx <= 0 || cy <= 0)
        cx = cy = 0;
    // The lock is held while the loader runs, so a loader must not load icons itself: the mutex is
    // not recursive.
    std::lock_guard lock(g_iconMutex);
    auto& slot = g_loaded[{nIDResource, cx, cy}];
    if (slot)
        return slot.get();
    const IconLoader loader = g_iconLoader.load();
    QImage image;
    if (!loader || !loader(nIDResource, image) || image.isNull()) {
        // A failure leaves no empty entry, so a later call asks the loader again.
        g_loaded.erase({nIDResource, cx, cy});
        return nullptr;
    }
    if (cx > 0 && image.size() != QSize(cx, cy))
        image = image.scaled(cx, cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    slot = std::make_unique<HICON__>();
    slot->image = image.convertToFormat(QImage::Format_ARGB32);
    slot->id = nIDResource;
    return slot.get();
}

HICON LoadIcon(HINSTANCE, UINT nIDResource)
{
    return LoadIconSized(nIDResource, 0, 0);
}

HICON LoadIcon(HINSTANCE hInstance, LPCTSTR lpIconName)
{
    if (!IS_INTRESOURCE(lpIconName))
        return nullptr;
    return LoadIcon(hInstance, static_cast<UINT>(reinterpret_cast<std::uintptr_t>(lpIconName)));
}

void SetIconLoader(IconLoader loader)
{
    g_iconLoader = loader;
}
