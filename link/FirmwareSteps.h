#pragma once
// Firmware step codes: the item byte of an upgrade frame and of its answer.
// Every transport picks its way of sending a frame and its wait by them.
enum : int {
    kStepApply = 54,        // restarts the processor into its loader
    kStepStart = 55,        // the MCU image's start header
    kStepMcuData = 56,      // 48 MCU bytes
    kStepEnd = 57,          // the image checksum; the last step
    kStepDspRequest = 58,   // erases the DSP program memory
    kStepDspData = 59,      // offset and 44 DSP bytes
    kStepDspEnd = 60,       // answered by the device, never sent by the editor
    kStepKeepAlive = 255,   // wakes the loader; never answered
};
