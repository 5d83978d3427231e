/*
 * Wraps a telemetry track found in a video as a managed entry, recording the video as its source
 * and giving it a readable name. The source keeps the display text of the whole path, while the
 * name uses only the file name.
 */
#include "app/embedded_telemetry/track_entries.h"

#include <array>
#include <cstdint>

#include "project/paths.h"

namespace corvanta::app::embedded_telemetry {

namespace {
std::string video_name(const std::filesystem::path& video) {
    // A path that is empty or ends in a separator has no file name.
    return video.has_filename() ? corvanta::project::paths::display_text(video.filename()) : "Unknown video";
}
}  // namespace

telemetry::TrackColor palette_color(std::size_t index) {
    // Whole bytes, as a project file keeps a track's colour: a track added now draws as it will
    // when the project is opened again (and as the files saved so far hold these colours).
    static constexpr std::array<std::uint32_t, 6> kPalette{0xF28C3F, 0x3FBFF2, 0xBF59F2, 0x59D88C, 0xF2728C, 0xF2D859};
    // The index wraps, so the seventh track (index 6) gets the first colour again.
    const std::uint32_t rgb = kPalette[index % kPalette.size()];
    // Shifts of 16, 8 and 0 select red, green and blue; a byte of 0xFF becomes 1.0.
    const auto channel = [rgb](int shift) { return static_cast<float>((rgb >> shift) & 0xFF) / 255.0F; };
    return {channel(16), channel(8), channel(0), 1.0F};
}

telemetry::TelemetryTrackEntry make_embedded_track_entry(telemetry::TelemetryTrack track, const std::filesystem::path& video,
                                                         telemetry::EmbeddedTelemetrySource source) {
    using Source = telemetry::ProjectTelemetryTrackSource;
    // Any source other than DjiSrt is labelled GoPro, in both the source tag and the name, so a
    // new source kind needs its own case here.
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

// The entry makers above do not call this, so the caller has to mark the track itself.
void mark_as_drone(telemetry::TelemetryTrack& track) { track.sport = telemetry::SportType::Drone; }

}  // namespace corvanta::app::embedded_telemetry
