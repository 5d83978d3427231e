// Any text as a RaceBox CSV export, its track through the admission step: a track whose
// points are all sound, or an error.
#include <cstdlib>

#include "quiet_log.h"
#include "telemetry/admission.h"
#include "telemetry/importers/racebox_csv_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    corvanta::fuzz::silence_logs();
    auto track = corvanta::telemetry::racebox_csv_parser::parse_racebox_text(corvanta::fuzz::text_of(data, size), "f.csv");
    if (!track) return 0;
    const auto admitted = corvanta::telemetry::admit_track(std::move(*track), "f.csv");
    if (admitted)
        for (const auto& p : admitted->points)
            if (!corvanta::telemetry::is_sound_point(p)) std::abort();
    return 0;
}
