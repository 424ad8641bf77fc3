#pragma once
// The simulated processor's memory in its line's layout (SimLayout.h). Line
// A: the live preset, the six stored presets, the system setting bytes, the
// slot table, the status values and the identity text. Line B: the live
// program, twenty stored programs, twenty effect programs (name and effect
// area), the system records of its item table, the status values and the
// identity text.
#include <array>
#include <span>
#include <string>
#include <vector>

#include "platform/base/Types.h"
#include "tools/dspsim/SimLayout.h"

namespace dspsim {

// What a line-A memory holds at power-on: the processor's factory settings,
// or the blank memory of a processor never set up (every band flat at
// 1 kHz, everything else zero), which tests that count on zeros ask for.
// Line B has one memory at power-on, and the demonstration memory the
// dspsim program shows an editor; line A's demonstration memory is its
// factory one with output levels that move.
enum class ESimMemory { kFactory, kBlank, kDemonstration };

// The power-on values in which the line-A processors of the line's editors
// differ; the defaults are the processor that "DSP QE305" expects.
struct SLineAPowerOn {
    // Byte 0 of system item 2: the selected music input.
    BYTE selectedMusicInput = 1;
    // Speaker role codes of outputs 1..8 (system item 6 and, in the factory
    // memory, each output's level group).
    std::array<BYTE, kSystemBlockSize> outputRoles = {6, 12, 15, 18, 22, 23, 0, 0};
};

class CSimImage {
public:
    explicit CSimImage(const SSimLayout& layout = kLineALayout, ESimMemory memory = ESimMemory::kFactory,
                       const SLineAPowerOn& powerOn = {});

    // The power-on contents. Line A, factory: every output on at 0 dB with
    // a full-range crossover, its speaker role and name, equaliser bands
    // spread over the audio range at 0 dB, music inputs on at 0 dB with
    // their names, the same in every stored preset, the live preset named
    // "Custom", stored preset names of 15 blanks, the default input, master
    // and role settings. Line A, blank: flat equaliser bands at 1 kHz,
    // stored preset names of 15 blanks, the default input, master and role
    // settings. The selected input and the roles are SLineAPowerOn's. Line B:
    // flat bands at 1 kHz (nine of each input and output, eight of the
    // effect) in the live program, stored program names of 15 blanks and a
    // 0, effect names of 16 blanks, the records' defaults; the demonstration
    // memory also names the live program "DSPSIM DEMO" and sets every
    // output on with its own gain and delay, the front pairs' crossover
    // above 2 kHz, the last output's below 80 Hz, and output levels.
    void ResetToDefaults();
    // Line B's demonstration memory: the output levels of the status report
    // (values 4..9) take their next step, each output a little apart, so
    // that lamps that follow them move. Nothing in another memory.
    void StepDemonstrationLevels();
    const SSimLayout& Layout() const { return *m_layout; }

    // Preset p (0 live, then the stored ones) as a whole image; empty span
    // when p is out of range or an effect program.
    std::span<BYTE> Preset(int p);
    std::span<const BYTE> Preset(int p) const;
    // One channel block of preset p; empty when preset, type or channel is
    // out of range.
    std::span<BYTE> Block(int p, int type, int channel);
    std::span<const BYTE> Block(int p, int type, int channel) const;
    // The 16-byte name of program p, an effect program's included.
    std::span<BYTE> Name(int p);
    // Line B: the 168-byte record of effect program p (21..40), else empty.
    std::span<BYTE> EffectProgram(int p);
    // Line B: the record of a system item of the layout's table, else empty.
    std::span<BYTE> Record(int item);
    std::span<const BYTE> Record(int item) const;

    std::span<BYTE> SystemSettings() { return m_system; }
    std::span<const BYTE> SystemSettings() const { return m_system; }
    // The 8 bytes of system item 2, 5 or 6; empty for other items.
    std::span<BYTE> SystemBlock(int item);
    BYTE CurrentPreset() const { return m_system[kSysItem52Offset]; }
    void SetCurrentPreset(BYTE p) { m_system[kSysItem52Offset] = p; }

    std::span<BYTE> SlotTable() { return m_slots; }
    std::span<const BYTE> SlotTable() const { return m_slots; }

    // Status bytes (16 in line A, 12 in line B). Line A's bytes 14 and 15 are
    // filled from the selected music input and its source when the report is
    // made (StatusReport); in the demonstration memory bytes 6..13, the
    // outputs' level meters, move with the number of reports made.
    std::span<BYTE> Status() { return m_status; }
    std::array<BYTE, kStatusSize> StatusReport() const;
    // Line A: a status report went out (the demonstration's levels follow).
    void CountStatusReport();

    // Identity text: exactly kVersionSize bytes on the wire, blank-padded or cut.
    void SetVersionText(const std::string& text);
    std::array<BYTE, kVersionSize> VersionText() const { return m_version; }

private:
    void ResetLineB();
    void WriteLineBDemonstration();
    void WriteFactoryPreset(BYTE* preset) const;

    const SSimLayout* m_layout;
    ESimMemory m_memory;
    SLineAPowerOn m_powerOn;
    std::vector<std::vector<BYTE>> m_presets;
    std::vector<std::array<BYTE, layoutb::kEffectRecordSize>> m_effectPrograms;
    std::vector<BYTE> m_records;
    std::array<BYTE, kSystemSettingsSize> m_system{};
    std::array<BYTE, kSlotTableSize> m_slots{};
    std::vector<BYTE> m_status;
    std::array<BYTE, kVersionSize> m_version{};
    int m_levelStep = 0;
    int m_statusReports = 0;
};

}  // namespace dspsim
