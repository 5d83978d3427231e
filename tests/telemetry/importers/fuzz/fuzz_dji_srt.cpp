// Any text through the DJI subtitle reader: points or a failure reason, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "telemetry/importers/dji_srt.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace srt = corvanta::telemetry::dji_srt;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto points = srt::parse_srt_points(text);
    if (points.empty()) (void)srt::failure_text(srt::srt_failure_reason(text));
    return 0;
}
