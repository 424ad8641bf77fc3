#pragma once
// The program files as the form's dialogs meet them: the live program into
// and out of a one-program file, all programs into and out of an
// all-programs file (the write after a read of the processor's programs
// goes to the file chosen before the read). Each starts its file dialog at
// the pattern given; a failure shows its box and changes nothing. The
// document writes each file whole through a temporary file and reads one
// only when it is whole, so a failure leaves the old file and the image as
// they were. title: the file's name without folder and last extension.
#include "platform/base/String.h"
#include "platform/base/Types.h"

class CWnd;

namespace lineb {

class CDSP827Doc;

// The title of the all-programs file chosen for the next write.
extern CString g_allPresetsFileTitle;

BOOL SaveProgramFileAs(CWnd* parent, CDSP827Doc* doc, const CString& pattern, CString& title);
BOOL ReadProgramFileFrom(CWnd* parent, CDSP827Doc* doc, const CString& pattern, CString& title);
// The file the next write of all programs goes to.
BOOL ChooseAllProgramsFileAt(CWnd* parent, const CString& pattern);
// All programs into the file chosen last.
BOOL WriteAllProgramsFile(CDSP827Doc* doc);
BOOL ReadAllProgramsFileFrom(CWnd* parent, CDSP827Doc* doc, const CString& pattern, CString& title);

}  // namespace lineb
