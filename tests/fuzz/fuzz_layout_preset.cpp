// Any bytes as a layout preset file: a preset or an error; what is read writes back readable.
#include <cstdlib>

#include "compositor/overlay_records/layout_records.h"
#include "quiet_log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    corvanta::fuzz::silence_logs();
    using namespace corvanta::compositor::overlay_records;
    auto preset = parse_layout_preset(corvanta::fuzz::text_of(data, size));
    if (!preset) return 0;
    auto text = write_layout_preset(*preset);
    if (text && !parse_layout_preset(*text)) std::abort();
    return 0;
}
