#pragma once
// Device arrival and removal as the window layer reports them: a
// window registered for HID interfaces receives WM_DEVICECHANGE with
// DBT_DEVICEARRIVAL or DBT_DEVICEREMOVECOMPLETE in wParam and, in lParam, a
// DEV_BROADCAST_DEVICEINTERFACE naming the interface's path. The message is
// posted; the record it points to stays valid long after it is handled.
#include "platform/base/Messages.h"
#include "platform/base/Types.h"

constexpr WPARAM DBT_DEVICEARRIVAL = 0x8000;
constexpr WPARAM DBT_DEVICEREMOVECOMPLETE = 0x8004;
constexpr DWORD DBT_DEVTYP_DEVICEINTERFACE = 5;
constexpr DWORD DEVICE_NOTIFY_WINDOW_HANDLE = 0;

struct DEV_BROADCAST_HDR {
    DWORD dbch_size;
    DWORD dbch_devicetype;
    DWORD dbch_reserved;
};

struct DEV_BROADCAST_DEVICEINTERFACE {
    DWORD dbcc_size;
    DWORD dbcc_devicetype;
    DWORD dbcc_reserved;
    BYTE dbcc_classguid[16];
    char dbcc_name[260];  // the interface path
};

using HDEVNOTIFY = void*;

// Registers hwnd for arrival and removal of the HID interfaces of the
// current backend (filter: a DEV_BROADCAST_DEVICEINTERFACE of type 5; other
// filters are refused). Null on failure.
HDEVNOTIFY RegisterDeviceNotification(HWND hwnd, const void* filter, DWORD flags);
BOOL UnregisterDeviceNotification(HDEVNOTIFY handle);
