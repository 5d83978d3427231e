/*
 * Brings the times a project file gives its rides, groups and In/Out range into what the editor
 * can hold, before they are used. The settle functions change the record in place, log each change
 * and put the ride's name in a list by kind of change. Tracks already built from the unsettled
 * record get the same numbers copied in. The lists then become one text for the user.
 */
#include "app/project_io/settle_numbers.h"

#include <algorithm>
#include <cmath>

#include "app/project_io/apply_steps.h"
#include "app/project_io/named_notice.h"
#include "core/log.h"
#include "telemetry/recording_span.h"

namespace corvanta::app::project_io {

namespace {

using steps::kPlayDebug;

// No ride is placed, moved or cut by more than the longest recording, either way.
constexpr double kLongestSeconds = std::chrono::duration<double>(telemetry::kLongestRecording).count();

// A number of seconds a ride can have: finite and within the longest recording. One beyond is cut
// to it, no number at all is 0. Whether it was settled.
bool settle_seconds(double& seconds) {
    // The limit itself is allowed, and the sign is kept. With the thirty days the messages name,
    // which is 2,592,000 seconds, 3,000,000 becomes 2,592,000 and minus infinity becomes
    // -2,592,000.
    if (std::isfinite(seconds) && std::fabs(seconds) <= kLongestSeconds) return false;
    // NaN needs its own case: it compares false with both bounds, so clamp would hand it back
    // unchanged.
    seconds = std::isnan(seconds) ? 0.0 : std::clamp(seconds, -kLongestSeconds, kLongestSeconds);
    return true;
}

// Names stay in the order first met. A ride stored both among the tracks and in the merged view is
// settled twice but named once; two rides sharing a name also count as one.
void name_once(std::vector<std::string>& names, const std::string& name) {
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

void settle_offset(double& offset, const std::string& name, SettledNumbers& out) {
    // Kept for the log, since settling overwrites the offset.
    const double read = offset;
    if (!settle_seconds(offset)) return;
    log::event(log::Level::Warn, kPlayDebug, "sync offset no ride can have: cut to thirty days",
               {{"name", name}, {"offset", read}});
    name_once(out.offsets, name);
}

// One entry in the list covers the whole correction, however many of its numbers were changed. A
// ride without a correction is left without one.
void settle_drift(std::optional<telemetry::TelemetryDriftCorrection>& drift, const std::string& name, SettledNumbers& out) {
    if (!drift) return;
    // Each of the three, and not only the first that is wrong.
    const bool start = settle_seconds(drift->start_timeline_seconds);
    const bool end = settle_seconds(drift->end_timeline_seconds);
    const bool adjustment = settle_seconds(drift->end_adjustment_seconds);
    if (!start && !end && !adjustment) return;
    log::event(log::Level::Warn, kPlayDebug, "drift correction no ride can have: cut to thirty days", {{"name", name}});
    name_once(out.drifts, name);
}

void settle_trim(std::optional<project::TelemetryTrim>& trim, const std::string& name, SettledNumbers& out) {
    if (!trim) return;
    // This comes before the order test because a comparison with NaN is false, and before the cut
    // because that would turn NaN into 0: a trim from 50 to NaN would become 50 to 0.
    if (std::isnan(trim->in_point) || std::isnan(trim->out_point)) {
        // No number to cut to: the ride is kept whole.
        trim.reset();
        log::event(log::Level::Warn, kPlayDebug, "trim of no number: the ride opens whole", {{"name", name}});
        name_once(out.trims, name);
        return;
    }
    // Ordering comes before cutting, and cutting keeps the order. A trim from 3,000,000 to 100
    // becomes 100 to 3,000,000, then 100 to 2,592,000, and its name goes into both trim lists.
    if (trim->in_point > trim->out_point) {
        std::swap(trim->in_point, trim->out_point);
        log::event(log::Level::Warn, kPlayDebug, "trim that runs backwards: put in order", {{"name", name}});
        name_once(out.ordered_trims, name);
    }
    // The in point is settled in its own statement, so that both ends are cut; two calls joined by
    // || would skip the second once the first had changed something.
    const bool in = settle_seconds(trim->in_point);
    if (settle_seconds(trim->out_point) || in) {
        log::event(log::Level::Warn, kPlayDebug, "trim no ride can have: cut to thirty days", {{"name", name}});
        name_once(out.trims, name);
    }
}

// The settled numbers of a stored track, each counted once.
void settle_track(project::ProjectTelemetryTrack& track, SettledNumbers& out) {
    settle_offset(track.offset_seconds, track.name, out);
    settle_drift(track.drift_correction, track.name, out);
    settle_trim(track.trim, track.name, out);
}

// The name used in the log and the notice: the embedded ride's, else the file's, else a plain
// phrase, so the result is not empty for a ride with neither.
std::string legacy_name(const project::ProjectTelemetry& legacy) {
    if (legacy.embedded_data && !legacy.embedded_data->name.empty()) return legacy.embedded_data->name;
    if (legacy.file_path && legacy.file_path->has_filename()) return file_name_text(legacy.file_path->filename());
    return "the ride";
}

}  // namespace

// Joins the sentences with single spaces, leaving out empty ones. Each list has three wordings:
// for one name, for two, and for more, where a count stands in for the rest.
std::string SettledNumbers::notice() const {
    std::string text;
    const auto add = [&](std::string part) {
        if (!part.empty()) text = text.empty() ? std::move(part) : text + " " + part;
    };
    add(named_notice(offsets,
                     {"The project gave \u201c{}\u201d a sync offset no ride can have: it opens with the offset cut to 30 "
                      "days.",
                      "The project gave \u201c{}\u201d and \u201c{}\u201d sync offsets no ride can have: they open "
                      "with the offsets cut to 30 days.",
                      "The project gave {} rides and groups (\u201c{}\u201d and {} more) sync offsets no ride can "
                      "have: they open with the offsets cut to 30 days."}));
    add(named_notice(drifts, {"The project gave \u201c{}\u201d a drift correction no ride can have: it opens with the drift cut "
                              "to 30 days.",
                              "The project gave \u201c{}\u201d and \u201c{}\u201d drift corrections no ride can have: they "
                              "open with the drifts cut to 30 days.",
                              "The project gave {} rides (\u201c{}\u201d and {} more) drift corrections no ride can have: "
                              "they open with the drifts cut to 30 days."}));
    // Separate from the trims that were cut, as a backwards trim can lie wholly within the limit
    // and lose nothing. A trim that was both appears in both sentences.
    add(named_notice(ordered_trims, {"The project gave \u201c{}\u201d a trim that runs backwards: it opens put in order.",
                                     "The project gave \u201c{}\u201d and \u201c{}\u201d trims that run backwards: they open "
                                     "put in order.",
                                     "The project gave {} rides (\u201c{}\u201d and {} more) trims that run backwards: they "
                                     "open put in order."}));
    add(named_notice(trims, {"The project gave \u201c{}\u201d a trim no ride can have: it opens with the trim cut to 30 days.",
                             "The project gave \u201c{}\u201d and \u201c{}\u201d trims no ride can have: they open with the "
                             "trims cut to 30 days.",
                             "The project gave {} rides (\u201c{}\u201d and {} more) trims no ride can have: they open with "
                             "the trims cut to 30 days."}));
    if (ordered_range) add("The project's In/Out range runs backwards: it opens put in order.");
    return text;
}

// Changes the project in place, and also the restored tracks when given; null means none were
// built yet. Restored tracks are matched to stored ones by index, so they must be in the stored
// order; a list of another size is left untouched.
SettledNumbers settle_numbers(project::Project& project, std::vector<project::conversions::TrackLoad>* restored) {
    SettledNumbers out;
    if (auto& legacy = project.telemetry) {
        const std::string name = legacy_name(*legacy);
        settle_offset(legacy->offset_seconds, name, out);
        settle_trim(legacy->trim, name, out);
    }
    if (auto& v2 = project.telemetry_v2) {
        for (auto& track : v2->tracks) settle_track(track, out);
        // The tracks read from the record before it was settled take its numbers, as a rebuild does.
        if (restored && restored->size() == v2->tracks.size())
            for (std::size_t i = 0; i < v2->tracks.size(); ++i) {
                auto& entry = (*restored)[i];
                // A track that failed to load has no entry to take the numbers; its stored record
                // is settled all the same.
                if (!entry) continue;
                const auto& track = v2->tracks[i];
                entry->offset_seconds = track.offset_seconds;
                entry->drift_correction = track.drift_correction;
                // Cleared first, so that a trim dropped from the stored track as no number goes
                // from the restored one too.
                entry->trim.reset();
                if (track.trim) entry->trim = telemetry::TrackTrim{track.trim->in_point, track.trim->out_point};
            }
        // The merged view stores its own copy of each ride's numbers, so it is settled separately.
        if (v2->merged_tracks)
            for (auto& track : v2->merged_tracks->tracks) settle_track(track, out);
    }
    // Groups share the offsets list with the rides, which is why that notice speaks of rides and
    // groups.
    for (auto& group : project.timeline.groups) settle_offset(group.telemetry_offset_seconds, group.name, out);
    // Only the order is settled here; the limit for rides is not applied to the In/Out range.
    if (auto& range = project.timeline.video_trim; range && range->in_point > range->out_point) {
        std::swap(range->in_point, range->out_point);
        // Logged after the swap, so the line shows the range as it opens.
        log::event(log::Level::Warn, kPlayDebug, "In/Out range that runs backwards: put in order",
                   {{"in", range->in_point}, {"out", range->out_point}});
        out.ordered_range = true;
    }
    return out;
}

}  // namespace corvanta::app::project_io
