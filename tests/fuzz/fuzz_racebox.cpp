// Any text as a RaceBox CSV export, its track held to one recording's length: a track whose
// points are all sound, or an error.
#include <cstdlib>

#include "quiet_log.h"
#include "telemetry/importers/racebox_csv_parser.h"
#include "telemetry/importers/recording_span.h"
#include "telemetry/importers/sound_points.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    corvanta::fuzz::silence_logs();
    auto track = corvanta::telemetry::racebox_csv_parser::parse_racebox_text(corvanta::fuzz::text_of(data, size), "f.csv");
    if (track) track = corvanta::telemetry::keep_one_recording(std::move(*track), "f.csv");
    if (track)
        for (const auto& p : track->points)
            if (!corvanta::telemetry::is_sound_point(p)) std::abort();
    return 0;
}
