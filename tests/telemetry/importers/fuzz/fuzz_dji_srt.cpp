// Any text through the DJI subtitle reader as a file is imported (the clock, the metrics derived
// between its jumps, the admission step): points or a failure reason, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "telemetry/admission.h"
#include "telemetry/derive_metrics.h"
#include "telemetry/importers/dji_srt.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace srt = corvanta::telemetry::dji_srt;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto parsed = srt::parse_srt(text);
    if (parsed.points.empty()) {
        (void)srt::failure_text(srt::srt_failure_reason(text));
        return 0;
    }
    corvanta::telemetry::track::derive_missing_metrics(parsed.points, parsed.gaps);
    (void)corvanta::telemetry::admit_track(srt::srt_track(std::move(parsed)), "fuzz.srt");
    return 0;
}
