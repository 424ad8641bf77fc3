// USB device discovery, the claims that keep two running editors off one
// processor, and device arrival and removal. User-interface thread, except
// OpenHidPath and ReleaseUsbPath, which the worker also runs (reopening the
// device, and the restart after a firmware apply).
#include <mutex>
#include <string>

#include "link/CommLinkState.h"
#include "link/FirmwareSteps.h"
#include "link/LinkGlobals.h"
#include "link/LinkTrace.h"
#include "link/ViewLink.h"
#include "model/LinkState.h"
#include "platform/base/Registry.h"
#include "platform/io/ProcessInfo.h"

namespace {

CString CurrentPath()
{
    std::lock_guard lock(g_usbDeviceLock);
    return g_usbDevicePath;
}

}  // namespace

BOOL CViewLink::EnumerateHidDevices()
{
    std::vector<CString> found;
    for (const SHidDeviceInfo& d : GetHidBackend()->Enumerate()) {
        if (d.vendorId == m_profile.usbVendorId && d.productId == m_profile.usbProductId &&
            d.release == m_profile.usbVersion)
            found.push_back(d.path);
    }
    const BOOL any = !found.empty();
    {
        std::lock_guard lock(g_usbDeviceLock);
        g_usbDevicePaths = std::move(found);
    }
    // An open device is left alone: this may run because another device went
    // away while the link is up. Only when no processor is left at all is it
    // closed, since it is gone too.
    if (any)
        return TRUE;
    RecreateUsbRegistryKey();
    CloseUsbHandles();
    g_usbOpen = 0;
    return FALSE;
}

BOOL CViewLink::IsUsbPathFree(const char* path)
{
    if (!m_profile.usbClaimsKey)
        return TRUE;
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, m_profile.usbClaimsKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) {
        RegCreateKey(HKEY_CURRENT_USER, m_profile.usbClaimsKey, &key);
        if (key)
            RegCloseKey(key);
        return TRUE;
    }
    char tag[128] = {};
    DWORD size = sizeof tag - 1;
    DWORD type = 0;
    const LONG result = RegQueryValueEx(key, path, nullptr, &type, reinterpret_cast<LPBYTE>(tag), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS)
        return TRUE;
    // A claim left by an editor that ended without releasing it (a crash, a
    // kill) would block the processor until it is unplugged.
    return IsProcessTagRunning(tag) ? FALSE : TRUE;
}

BOOL CViewLink::ClaimUsbPath()
{
    if (!m_profile.usbClaimsKey)
        return TRUE;
    const CString path = CurrentPath();
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, m_profile.usbClaimsKey, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
        RegSetValueEx(key, path.GetString(), 0, REG_SZ, reinterpret_cast<const BYTE*>(m_claimTag.GetString()),
                      static_cast<DWORD>(m_claimTag.GetLength() + 1));
        // Other running editors look for the claim: it cannot wait for the
        // end of a burst of settings.
        RegFlushKey(key);
        RegCloseKey(key);
    }
    return TRUE;
}

BOOL CViewLink::ReleaseUsbPath()
{
    if (!m_profile.usbClaimsKey)
        return TRUE;
    const CString path = CurrentPath();
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, m_profile.usbClaimsKey, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
        RegDeleteValue(key, path.GetString());
        RegFlushKey(key);
        RegCloseKey(key);
    }
    return TRUE;
}

void CViewLink::EnsureUsbRegistryKey()
{
    if (!m_profile.usbClaimsKey)
        return;
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, m_profile.usbClaimsKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        RegCreateKey(HKEY_CURRENT_USER, m_profile.usbClaimsKey, &key);
    if (key)
        RegCloseKey(key);
}

void CViewLink::RecreateUsbRegistryKey()
{
    if (!m_profile.usbClaimsKey)
        return;
    RegDeleteTree(HKEY_CURRENT_USER, m_profile.usbClaimsKey);
    HKEY key = nullptr;
    RegCreateKey(HKEY_CURRENT_USER, m_profile.usbClaimsKey, &key);
    if (key)
        RegCloseKey(key);
}

BOOL CViewLink::PickFreeUsbPath()
{
    const CString current = CurrentPath();
    if (!current.IsEmpty() && IsUsbPathFree(current.GetString()))
        return TRUE;
    if (!EnumerateHidDevices())
        return FALSE;
    std::vector<CString> paths;
    {
        std::lock_guard lock(g_usbDeviceLock);
        paths = g_usbDevicePaths;
    }
    for (const CString& path : paths) {
        if (IsUsbPathFree(path.GetString())) {
            std::lock_guard lock(g_usbDeviceLock);
            g_usbDevicePath = path;
            return TRUE;
        }
    }
    std::lock_guard lock(g_usbDeviceLock);
    g_usbDevicePath.Empty();
    return FALSE;
}

BOOL CViewLink::OpenHidPath()
{
    const CString path = CurrentPath();
    // A handle of ours still open on the device would keep an exclusive
    // open out, so it goes first.
    CloseUsbHandles();
    if (path.IsEmpty())
        return FALSE;
    std::unique_ptr<IHidDevice> opened, writer;
    if (m_profile.sharedHidHandles) {
        opened = GetHidBackend()->OpenShared(path.GetString(), EHidAccess::kRead);
        if (!opened)
            return FALSE;
        opened->Drain();
        writer = GetHidBackend()->OpenShared(path.GetString(), EHidAccess::kWrite);
        if (!writer) {
            opened->Close();
            return FALSE;
        }
        writer->Drain();
    } else {
        opened = GetHidBackend()->OpenExclusive(path.GetString());
        if (!opened)
            return FALSE;
        opened->Drain();
    }
    {
        std::lock_guard lock(g_usbDeviceLock);
        m_hUsbDevice = std::move(opened);
        m_hUsbWriteDevice = std::move(writer);
    }
    m_bUsbFailureReported = 0;
    g_usbOpen = 1;
    ClaimUsbPath();
    return TRUE;
}

void CViewLink::RegisterHidNotification()
{
    if (m_hDeviceNotify)
        return;
    DEV_BROADCAST_DEVICEINTERFACE filter{};
    filter.dbcc_size = 32;
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    m_hDeviceNotify = RegisterDeviceNotification(g_pMainViewWnd.load(), &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
}

BOOL CViewLink::OnDeviceChange(UINT event, LPARAM data)
{
    const auto* record = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE*>(data);
    if (!record || record->dbcc_devicetype != DBT_DEVTYP_DEVICEINTERFACE)
        return TRUE;
    // A device that arrives while the connect key's close waits finds the
    // link closed, as it would have once the close was made.
    if (event == DBT_DEVICEARRIVAL && m_pOwner)
        m_pOwner->FinishPendingClose();
    // Taken where an upgrade retry may be searching (no link running); not
    // across the owner's boxes.
    std::unique_lock pathLock(m_usbPathLock);
    const CString path(record->dbcc_name);
    TraceLinkEvent("USB device %s: %s", event == DBT_DEVICEARRIVAL ? "arrived" : "removed", path.GetString());
    if (event == DBT_DEVICEARRIVAL) {
        if (g_connectionMode != 0 || m_bLinkRunning || g_upgradeStarted)
            return TRUE;
        // Only a processor of ours is opened, claimed and sent frames.
        BOOL ours = FALSE;
        for (const SHidDeviceInfo& d : GetHidBackend()->Enumerate()) {
            if (d.path.CompareNoCase(path.GetString()) == 0)
                ours = d.vendorId == m_profile.usbVendorId && d.productId == m_profile.usbProductId &&
                       d.release == m_profile.usbVersion;
        }
        if (ours && m_pOwner)
            m_pOwner->ConnectUsbPath(path.GetString());
        return TRUE;
    }
    if (event != DBT_DEVICEREMOVECOMPLETE)
        return TRUE;
    const CString current = CurrentPath();
    if (current.CompareNoCase(path.GetString()) != 0 || g_connectionMode != 1) {
        EnumerateHidDevices();
        return TRUE;
    }
    if (!g_usbOpen || !m_bLinkRunning)
        return TRUE;
    pathLock.unlock();
    // The step of an upgrade frame counts only while that upgrade runs.
    const BOOL upgrading = g_upgradeInProgress != 0;
    const int step = upgrading ? g_curIapStep.load() : 0;
    if (step == kStepApply) {
        g_usbOpen = 0;
        return TRUE;
    }
    if (step == kStepKeepAlive)
        return TRUE;
    g_usbOpen = 0;
    if (m_pOwner) {
        m_pOwner->StopLinkAfterUpgradeError();
        if (!upgrading)
            m_pOwner->ShowUsbConnectFailed();
    }
    CloseUsbHandles();
    ReleaseUsbPath();
    EnumerateHidDevices();
    g_upgradeInProgress = 0;
    std::lock_guard lock(g_usbDeviceLock);
    g_usbDevicePath.Empty();
    return TRUE;
}
