// The value kinds of the numeric field: any (kind, field, text) gives a code
// inside the range for the commit and the silent reading, and texts of any
// code never fault. The first byte picks one of the pages' settings or, when
// high, takes the kind, range, step, offset and code from the input.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "controls/NumKinds.h"
#include "tests/controls/NumKindSettings.h"

namespace {

constexpr size_t kSettingCount = sizeof kNumKindSettings / sizeof kNumKindSettings[0];

template <class T>
T Take(const uint8_t*& data, size_t& size)
{
    T v{};
    if (size >= sizeof v) {
        std::memcpy(&v, data, sizeof v);
        data += sizeof v;
        size -= sizeof v;
    }
    return v;
}

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const uint8_t pick = *data++;
    const uint8_t flags = *data++;
    size -= 2;
    SNumField f;
    if (pick < 0x80) {
        const SNumKindSetting& s = kNumKindSettings[pick % kSettingCount];
        f = NumKindField(s, s.minimum + static_cast<int>(Take<uint16_t>(data, size) % (s.maximum - s.minimum + 1)));
    } else {
        f.kind = Take<uint8_t>(data, size) % 48;
        f.minimum = Take<int32_t>(data, size);
        f.maximum = Take<int32_t>(data, size);
        f.step = Take<double>(data, size);
        f.offset = Take<double>(data, size);
        f.value = Take<int32_t>(data, size);
        f.temperatureCode = Take<int16_t>(data, size);
    }
    const std::string text(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
    const bool chinese = flags & 1;
    const bool edited = flags & 2;
    const bool ordered = f.minimum <= f.maximum;
    // The field's own operations keep its code in range (SetRange moves it to
    // the minimum, SetValue refuses others); the rules may leave it alone.
    if (ordered && (f.value < f.minimum || f.value > f.maximum))
        f.value = f.minimum;

    CString shown;
    SNumField display = f;
    NumKindText(display, chinese, shown);

    SNumField committed = f;
    const int before = committed.value;
    const ENumCommit result = NumKindCommit(committed, text.c_str(), edited, chinese);
    if (result == ENumCommit::None)
        Check(committed.value == before);
    else if (ordered)
        Check(committed.value >= f.minimum && committed.value <= f.maximum);
    if (result == ENumCommit::Shown)
        NumKindText(committed, chinese, shown);

    SNumField read = f;
    NumKindRead(read, text.c_str(), chinese);
    if (ordered && read.value != f.value)
        Check(read.value >= f.minimum && read.value <= f.maximum);
    return 0;
}
