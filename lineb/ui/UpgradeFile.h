#pragma once
// The firmware update's file: its path and name, kept in the settings under
// the build's key "DspMcu" once chosen, the file dialog that chooses it and
// reading it into line B's link.
#include "platform/base/String.h"
#include "platform/base/Types.h"

class CWnd;

namespace lineb {

class CLineBLink;

// The update file (the dialog's path field) and its name.
extern CString g_firmwareFilePath;
extern CString g_firmwareFileName;

// The name and path from the settings; a key not there yet is made with
// the current ones.
void LoadUpgradeFileSettings();
// The name and path into the settings, once the key is there.
void SaveUpgradeFileSettings();
// The file dialog for an update file, starting at pattern: TRUE with
// g_firmwareFilePath set and kept, and pattern the folder the dialog ended in.
BOOL BrowseUpgradeFile(CWnd* parent, CString& pattern);
// Reads g_firmwareFilePath into the link's upload. FALSE with a box when
// the file cannot be read (the path then forgotten) or holds no update.
BOOL ReadUpgradeFile(CLineBLink& link);

}  // namespace lineb
