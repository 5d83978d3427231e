#include "app/embedded_telemetry/track_entries.h"

#include <array>

#include "project/paths.h"

namespace corvanta::app::embedded_telemetry {

namespace {
std::string video_name(const std::filesystem::path& video) {
    return video.has_filename() ? corvanta::project::paths::display_text(video.filename()) : "Unknown video";
}
}  // namespace

telemetry::TrackColor palette_color(std::size_t index) {
    static constexpr std::array<telemetry::TrackColor, 6> kPalette{{{0.95F, 0.55F, 0.25F, 1.0F},
                                                                    {0.25F, 0.75F, 0.95F, 1.0F},
                                                                    {0.75F, 0.35F, 0.95F, 1.0F},
                                                                    {0.35F, 0.85F, 0.55F, 1.0F},
                                                                    {0.95F, 0.45F, 0.55F, 1.0F},
                                                                    {0.95F, 0.85F, 0.35F, 1.0F}}};
    return kPalette[index % kPalette.size()];
}

telemetry::TelemetryTrackEntry make_embedded_track_entry(telemetry::TelemetryTrack track, const std::filesystem::path& video,
                                                         telemetry::EmbeddedTelemetrySource source) {
    using Source = telemetry::ProjectTelemetryTrackSource;
    const bool dji = source == telemetry::EmbeddedTelemetrySource::DjiSrt;
    auto entry = telemetry::TelemetryTrackEntry::create(
        std::move(track),
        Source{Source::EmbeddedVideo{corvanta::project::paths::display_text(video), dji ? "dji_srt" : "gopro_gpmf"}});
    entry.name = std::string(dji ? "DJI" : "GoPro") + " embedded telemetry from " + video_name(video);
    return entry;
}

telemetry::TelemetryTrackEntry make_dji_mp4_track_entry(telemetry::TelemetryTrack track, const std::filesystem::path& video) {
    using Source = telemetry::ProjectTelemetryTrackSource;
    auto entry = telemetry::TelemetryTrackEntry::create(
        std::move(track), Source{Source::DjiMp4Metadata{corvanta::project::paths::display_text(video)}});
    entry.name = "DJI MP4 metadata from " + video_name(video);
    return entry;
}

void mark_as_drone(telemetry::TelemetryTrack& track) { track.sport = telemetry::SportType::Drone; }

}  // namespace corvanta::app::embedded_telemetry
