// Any text as a VBO file, its track held to one recording's length: a track whose points are all
// sound, or an error.
#include <cstdlib>

#include "quiet_log.h"
#include "telemetry/importers/recording_span.h"
#include "telemetry/importers/sound_points.h"
#include "telemetry/importers/vbo_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    corvanta::fuzz::silence_logs();
    auto track = corvanta::telemetry::vbo_parser::parse_vbo_content(corvanta::fuzz::text_of(data, size), "f.vbo");
    if (track) track = corvanta::telemetry::keep_one_recording(std::move(*track), "f.vbo");
    if (track)
        for (const auto& p : track->points)
            if (!corvanta::telemetry::is_sound_point(p)) std::abort();
    return 0;
}
