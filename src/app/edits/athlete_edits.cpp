/*
 * Adds riders to the project and edits their name and colour. Tracks that come from a file or
 * Strava count as riders, and their number before an add becomes the new rider's palette index.
 * Adding works on the bare document, while the name and colour edits go through DocumentEdit, so
 * they can refresh the rows and the playhead once a track has really changed.
 */
#include "app/edits/athlete_edits.h"

#include <algorithm>

#include "app/edits/track_edits.h"
#include "project/paths.h"
#include "telemetry/importers/parse_telemetry_file.h"

namespace corvanta::app::edits {

namespace {
using Source = corvanta::telemetry::ProjectTelemetryTrackSource;

// The rows show the rider's name and colour, and so does the preview's rider readout.
void show_rider_change(DocumentEdit& edit) {
    edit.refresh(Refresh::TelemetryRows);
    edit.refresh(Refresh::Playhead);
}
}  // namespace

corvanta::telemetry::TrackColor athlete_color(std::size_t index) {
    static constexpr std::uint32_t kPalette[8] = {0xE69F00, 0x56B4E9, 0x009E73, 0xF0E442, 0x0072B2, 0xD55E00, 0xCC79A7, 0xBBBBBB};
    const std::uint32_t rgb = kPalette[index % 8];
    float factor = 1.0F;
    // Integer division gives the number of full eights: index 8 gives 0.88, index 16 gives 0.76,
    // and index 40 would give 0.4 but is held at 0.5.
    if (index >= 8) factor = std::clamp(1.0F - 0.12F * static_cast<float>(index / 8), 0.5F, 1.0F);
    auto channel = [&](int shift) { return static_cast<float>((rgb >> shift) & 0xFF) / 255.0F * factor; };
    return {channel(16), channel(8), channel(0), 1.0F};
}

bool is_eligible_athlete(const corvanta::telemetry::TelemetryTrackEntry& entry) {
    return std::holds_alternative<Source::File>(entry.source.kind) || std::holds_alternative<Source::Strava>(entry.source.kind);
}

std::size_t athlete_count(const Document& document) {
    const auto& entries = document.track_manager.entries;
    return static_cast<std::size_t>(std::count_if(entries.begin(), entries.end(), is_eligible_athlete));
}

void add_athlete(Document& document, corvanta::telemetry::TelemetryTrack track, const Path& path) {
    // Counted before the track joins, so the first rider gets index 0.
    const std::size_t k = athlete_count(document);
    auto entry = corvanta::telemetry::TelemetryTrackEntry::create(
        std::move(track), Source{Source::File{corvanta::project::paths::display_text(path),
                                              corvanta::telemetry::telemetry_extension(path).value_or("gpx")}});
    entry.rider_id = corvanta::telemetry::RiderId::new_v4();
    entry.color = athlete_color(k);
    document.track_manager.add_track(std::move(entry));
    // `entry` has been moved from by now, so the merge step gets the stored one through back().
    add_beside_merge(document, document.track_manager.entries.back());
}

void rename_athlete(DocumentEdit& edit, TelemetryTrackId id, std::string name) {
    const auto first = name.find_first_not_of(" \t\r\n\v\f");
    if (first == std::string::npos) return;
    // A non-blank character is known to exist here, so the second search cannot fail. For "  Ana "
    // first is 2 and the last is 4, which keeps 3 characters.
    name = name.substr(first, name.find_last_not_of(" \t\r\n\v\f") - first + 1);
    auto& entries = edit.document.track_manager.entries;
    const auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.id == id; });
    if (it == entries.end()) return;
    it->name = std::move(name);
    show_rider_change(edit);
}

void reset_athlete_color(DocumentEdit& edit, TelemetryTrackId id) {
    std::size_t count = 0;
    for (auto& e : edit.document.track_manager.entries) {
        if (!is_eligible_athlete(e)) continue;
        ++count;
        if (e.id != id) continue;
        e.color = athlete_color(count);
        show_rider_change(edit);
        return;
    }
}

}  // namespace corvanta::app::edits
