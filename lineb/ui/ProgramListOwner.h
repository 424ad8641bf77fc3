#pragma once
// What the program list asks of the main form: the transfers and program
// files are the form's, the list only picks the program and the name. The
// form implements this and hands itself to the list before running it.
#include "platform/base/Types.h"

namespace lineb {

class IProgramListOwner {
public:
    virtual ~IProgramListOwner() = default;
    // The live program's name (already in the image) on the form.
    virtual void ShowLiveProgramName() = 0;
    // Writes the model into the image and sends it as stored program n
    // (1..20), with its name when withName, under the transfer window.
    virtual void SendProgramToDevice(int n, BOOL withName) = 0;
    // Reads stored program n from the processor as the live program.
    virtual void ReadPresetFromDevice(int n) = 0;
    // Sends system item `item` of program n (item 0: its name).
    virtual void QueueSystemItem(int item, int n) = 0;
    // The program files: all programs from a file (TRUE when read), one
    // program from a file, programs 1..10 read from the processor into a
    // file, the live program into a file.
    virtual BOOL OpenAllProgramsFile() = 0;
    virtual BOOL OpenProgramFile() = 0;
    virtual void ReadAllProgramsToFile() = 0;
    virtual BOOL SaveProgramFile() = 0;
};

}  // namespace lineb
