#pragma once
// Dialog templates are C++ tables in this folder, registered by id under
// RT_DIALOG (RegisterDialogTemplate: each made when first looked up) from
// RegisterDialogTemplates, which InstallResources calls once. The dialog
// layer finds them with FindResourceTable(RT_DIALOG, id).
void RegisterDialogTemplates();
// The parameter report's template (102), kept in its own file.
void RegisterReportDialogTemplate();

struct SDialogTemplate;
// Line A's message box, which other editors show under their own id.
const SDialogTemplate& MessageBoxTemplate();
// Line A's level and delay page (522) and music input page (382), which
// other editors re-place under the same ids.
const SDialogTemplate& LevelPageTemplate();
const SDialogTemplate& InputPageTemplate();
