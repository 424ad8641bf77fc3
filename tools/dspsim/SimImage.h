#pragma once
// The simulated processor's memory: the live preset, the six stored presets,
// the system setting bytes, the slot table, the status values and the
// identity text. Plain bytes in the line-A layout (see SimLayout.h).
#include <array>
#include <span>
#include <string>

#include "platform/base/Types.h"
#include "tools/dspsim/SimLayout.h"

namespace dspsim {

class CSimImage {
public:
    CSimImage();

    // The power-on contents: flat equaliser bands at 1 kHz, stored preset
    // names of 15 blanks, the default input, master and role settings.
    void ResetToDefaults();

    // Preset p (0 live, 1..6 stored); empty span when p is out of range.
    std::span<BYTE> Preset(int p);
    std::span<const BYTE> Preset(int p) const;
    // One channel block of preset p; empty when preset, type or channel is
    // out of range.
    std::span<BYTE> Block(int p, int type, int channel);
    std::span<const BYTE> Block(int p, int type, int channel) const;
    std::span<BYTE> Name(int p)
    {
        std::span<BYTE> preset = Preset(p);
        return preset.empty() ? preset : preset.first(kNameSize);
    }

    std::span<BYTE> SystemSettings() { return m_system; }
    std::span<const BYTE> SystemSettings() const { return m_system; }
    // The 8 bytes of system item 2, 5 or 6; empty for other items.
    std::span<BYTE> SystemBlock(int item);
    BYTE CurrentPreset() const { return m_system[kSysItem52Offset]; }
    void SetCurrentPreset(BYTE p) { m_system[kSysItem52Offset] = p; }

    std::span<BYTE> SlotTable() { return m_slots; }
    std::span<const BYTE> SlotTable() const { return m_slots; }

    // Status report bytes. Bytes 14 and 15 are filled from the selected music
    // input and its source when the report is made (StatusReport).
    std::span<BYTE> Status() { return m_status; }
    std::array<BYTE, kStatusSize> StatusReport() const;

    // Identity text: exactly kVersionSize bytes on the wire, blank-padded or cut.
    void SetVersionText(const std::string& text);
    std::array<BYTE, kVersionSize> VersionText() const { return m_version; }

private:
    std::array<std::array<BYTE, kPresetSize>, kPresetCount> m_presets{};
    std::array<BYTE, kSystemSettingsSize> m_system{};
    std::array<BYTE, kSlotTableSize> m_slots{};
    std::array<BYTE, kStatusSize> m_status{};
    std::array<BYTE, kVersionSize> m_version{};
};

}  // namespace dspsim
