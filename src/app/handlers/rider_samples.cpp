// Compared riders: one profile set per athlete track, and each rider's sample at the playhead
// for the overlays bound to a rider and the multi-rider widgets.
#include <algorithm>
#include <cmath>
#include <set>

#include "app/handlers/compare/athletes.h"
#include "app/handlers/derived_profiles.h"
#include "app/handlers/profile_builds.h"
#include "app/profiles/athlete_profiles.h"
#include "app/profiles/track_fingerprint.h"
#include "app/state/derived_profiles.h"
#include "app/state/track_queries.h"
#include "compositor/layout/route_profile.h"

namespace corvanta::app::handlers {

namespace tm = corvanta::telemetry;
using compositor::layout::OverlayType;

namespace {

// A rider's own value wins whenever it is set, even when it is 0; the global value fills in only
// for an empty one.
template <class T>
std::optional<T> own_or_global(const std::optional<T>& own, const std::optional<T>& global) {
    return own ? own : global;
}

// Both conditions must hold, so switching a track off takes it out of the rider count, the athlete
// rows and the rider routes at the next refresh.
bool is_rider_track(const tm::TelemetryTrackEntry& e) { return compare::is_eligible_athlete(e) && e.enabled; }

// Gates multi-rider mode together with the rider count: with none of these widgets in the layout,
// samples are gathered only for tracks that an element is bound to.
bool layout_has_multi_rider_widget(const Document& document) {
    return std::any_of(document.overlay.layout.elements.begin(), document.overlay.layout.elements.end(), [](const auto& e) {
        switch (e.overlay_type) {
            case OverlayType::MiniMap:
            case OverlayType::GhostDelta:
            case OverlayType::ClimbProfile:
            case OverlayType::SprintCallout:
            case OverlayType::StatCard:
            case OverlayType::RiderBoard: return true;
            default: return false;
        }
    });
}

bool layout_has(const Document& document, OverlayType kind) {
    return std::any_of(document.overlay.layout.elements.begin(), document.overlay.layout.elements.end(),
                       [kind](const auto& e) { return e.overlay_type == kind; });
}

// Every (count / 200)-th point that has a distance and an elevation; none below two points.
std::vector<compositor::overlay::ClimbProfilePoint> climb_line(const tm::TelemetryTrack& track) {
    std::vector<compositor::overlay::ClimbProfilePoint> out;
    // The division rounds down, so the line holds at most 399 points: 399 points give step 1 and
    // are all visited, 400 give step 2 and 200 visits, 1000 give step 5 and again 200. The minimum
    // of 1 keeps the loop moving on tracks shorter than 200 points.
    const std::size_t step = std::max<std::size_t>(1, track.points.size() / 200);
    for (std::size_t i = 0; i < track.points.size(); i += step) {
        const auto& p = track.points[i];
        if (!p.distance_m || !p.elevation_m || !std::isfinite(*p.distance_m) || !std::isfinite(*p.elevation_m)) continue;
        // A missing or non-finite gradient counts as flat rather than dropping the point, since
        // the line itself needs only distance and elevation.
        const double grade = p.gradient_pct && std::isfinite(*p.gradient_pct) ? *p.gradient_pct : 0.0;
        out.push_back({*p.distance_m, *p.elevation_m, grade});
    }
    if (out.size() < 2) out.clear();
    return out;
}

// Runs on each refresh outside multi-rider mode, so it returns early when there is nothing to
// clear; otherwise each playing tick would invalidate the canvas. Clearing the routes and the
// climb line also makes the next entry into the mode fetch them again.
void leave_multi_rider_mode(compositor::overlay::OverlayCanvas& c) {
    if (c.athlete_rows.empty() && c.climb_profile_points.empty() && c.rider_routes.empty()) return;
    c.athlete_rows.clear();
    c.climb_profile_points.clear();
    c.rider_routes.clear();
    c.invalidate();
}

// The editor's own profiles (of the active track) that an athlete of this track and these
// thresholds would build again: their kept inputs say what each was built from.
compare::AthleteProfiles already_built(const ProfileMemo& memo, const TrackPrint& track, const compare::AthleteThresholds& t) {
    compare::AthleteProfiles p;
    // Copies a kept profile only if its key equals the wanted one exactly. A mismatch leaves the
    // output empty, which tells the athlete build that this profile is not available to share.
    const auto from = [&](const auto& kept, const auto& key, auto& out) {
        if (kept.key && *kept.key == key) out = kept.value;
    };
    from(memo.pace, track, p.pace);
    from(memo.splits, track, p.splits);
    from(memo.grade, track, p.grade);
    from(memo.elevation_summary, track, p.elevation);
    if (memo.laps.key && *memo.laps.key == track) p.laps = memo.laps.value.first;
    // A threshold of 0 is treated like a missing one, so no zones, stress or W' balance profile is
    // taken over for it.
    const auto positive = [](const auto& v) { return v && *v != 0; };
    if (positive(t.ftp)) {
        const auto ftp = static_cast<float>(*t.ftp);
        from(memo.zones, std::pair{track, ftp}, p.zones);
        const auto& o = t.stress_options;
        // The key has to match field by field what the editor's profile was built from, including
        // the FTP as a float; a different zero-handling option or range start means a different
        // profile.
        const StressKey stress{track, true, ftp, o.include_zeros_in_average, o.include_zeros_in_np, o.range_start};
        // Either training slot may hold a match; the first one found is kept.
        for (const auto& kept : memo.training)
            if (!p.training_stress) from(kept, stress, p.training_stress);
    }
    if (positive(t.cp) && positive(t.w_prime))
        from(memo.wbal, std::pair{track, std::pair{static_cast<float>(*t.w_prime), static_cast<float>(*t.cp)}}, p.wbal);
    return p;
}

}  // namespace

// Settles each threshold separately: the rider's own value, then the document's, then a default
// derived from FTP. A track with no rider, or whose rider has no metadata, gets the document's
// values.
compare::AthleteThresholds athlete_thresholds(const Document& document, const tm::TelemetryTrackEntry& entry) {
    const corvanta::project::RiderMetadata* own = nullptr;
    if (entry.rider_id)
        if (const auto it = document.rider_metadata.find(*entry.rider_id); it != document.rider_metadata.end()) own = &it->second;
    compare::AthleteThresholds t;
    t.ftp = own_or_global(own ? own->ftp : std::nullopt, document.overlay.ftp);
    t.cp = own_or_global(own ? own->cp : std::nullopt, document.overlay.cp);
    t.w_prime = own_or_global(own ? own->w_prime : std::nullopt, document.overlay.w_prime);
    // The defaults apply only when an FTP is known. With an FTP of 250 and nothing else set, CP
    // becomes round(0.96 * 250) = 240 and W' 20000. The clamp keeps the result within 16 bits
    // before the cast.
    if (t.ftp) {
        if (!t.w_prime) t.w_prime = 20000;
        if (!t.cp) t.cp = static_cast<std::uint16_t>(std::clamp(std::round(0.96 * *t.ftp), 0.0, 65535.0));
    }
    t.stress_options.include_zeros_in_average = document.overlay.styles.average_power_include_zeros;
    return t;
}

void refresh_athlete_entries(const Document& document, DerivedProfiles& d) {
    TrackPrints prints;
    refresh_athlete_entries(document, d, prints);
}

// Rebuilds the athlete map from scratch but reuses memoised sets whose key is unchanged. Memo
// entries of tracks no longer in the document are dropped first, so they do not pile up.
void refresh_athlete_entries(const Document& document, DerivedProfiles& d, TrackPrints& prints) {
    d.athletes.clear();
    std::erase_if(d.memo.athletes, [&](const auto& item) { return !document.track_manager.find(item.first); });
    const auto* active = document.track_manager.active_entry();
    // The active track's set shares the editor's own profiles: while those are still being built
    // it is built after them in the same batch rather than building them twice.
    const bool own_pending = d.builds.deferring && profile_builds::own_profiles_pending(d.builds);
    for (const auto& e : document.track_manager.entries) {
        const auto t = athlete_thresholds(document, e);
        const auto& o = t.stress_options;
        // The key carries the resolved thresholds, not the rider's raw ones, so editing a
        // document-wide FTP also renews the sets of riders who fall back on it.
        const AthleteKey key{prints.of(e.track),
                             t.w_prime,
                             t.ftp,
                             t.cp,
                             {{}, o.has_ftp, o.ftp_w, o.include_zeros_in_average, o.include_zeros_in_np, o.range_start}};
        const auto slot = "athlete/" + e.id.to_string();
        const auto locate = [id = e.id](DerivedProfiles& into) { return &into.memo.athletes[id]; };
        // The track and thresholds are captured by value, so a build that runs later does not
        // depend on the document entry still being there.
        const auto build = [track = e.track, t](const compare::AthleteProfiles& built) {
            return std::make_shared<const compare::AthleteProfiles>(compare::build_athlete_profiles(track, t, built));
        };
        auto profiles =
            own_pending && &e == active
                ? profile_builds::kept_or_asked_after(d, slot, locate, key,
                                                      [build, print = key.track, t](const DerivedProfiles& before) {
                                                          // The editor's profiles are looked up when this
                                                          // build runs, not when it is asked for, because they
                                                          // are still pending now.
                                                          return build(already_built(before.memo, print, t));
                                                      })
                : profile_builds::kept_or_asked(d, slot, locate, key,
                                                [build, built = already_built(d.memo, key.track, t)] { return build(built); });
        // A set without a result yet leaves the athlete out of the map.
        if (profiles) d.athletes[e.id] = profiles;
    }
}

// Collects the tracks that need a sample, samples them at `u`, then fills the multi-rider data.
// The order matters: the rows are made only for riders found in the samples just set.
void refresh_overlay_rider_samples(AppState& state, double u) {
    auto& c = state.overlay_canvas;
    const auto& entries = state.document.track_manager.entries;
    std::set<tm::TelemetryTrackId> ids;
    for (const auto& e : state.document.overlay.layout.elements)
        if (e.style.telemetry_track_id) ids.insert(*e.style.telemetry_track_id);

    const auto riders = std::count_if(entries.begin(), entries.end(), is_rider_track);
    const bool multi = riders >= 2 && layout_has_multi_rider_widget(state.document);
    if (multi)
        for (const auto& e : entries)
            if (is_rider_track(e)) ids.insert(e.id);

    // Multi-rider mode would have added at least two ids, so an empty set also means the mode is
    // off.
    if (ids.empty()) {
        if (!c.rider_samples.empty()) c.set_rider_samples({});
        leave_multi_rider_mode(c);
        return;
    }

    std::map<tm::TelemetryTrackId, tm::TelemetryPoint> samples;
    for (const auto& id : ids) {
        const auto* e = state.document.track_manager.find(id);
        // A rider whose track does not cover this moment gets no sample, and so no row either.
        if (!e || !e->covers_time(u)) continue;
        if (auto p = e->sample_at_timeline(u)) samples.emplace(id, std::move(*p));
    }
    // Unchanged samples keep the drawing caches: this runs on every playing tick.
    if (samples != c.rider_samples) c.set_rider_samples(std::move(samples));

    if (!multi) {
        leave_multi_rider_mode(c);
        return;
    }
    std::vector<compositor::overlay::AthleteRow> rows;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        if (!is_rider_track(e) || !c.rider_samples.contains(e.id)) continue;
        std::optional<float> weight;
        if (e.rider_id)
            if (const auto it = state.document.rider_metadata.find(*e.rider_id); it != state.document.rider_metadata.end())
                weight = it->second.rider_weight_kg;
        // The index is the position among all entries, not among the rows: with the first of three
        // tracks disabled, the second still passes 1, so hiding a rider does not shift the index
        // of the others.
        const ui::Color colour = views::track_display_colour(e, i);
        rows.push_back({e.name, weight, e.id, {colour.r, colour.g, colour.b, colour.a}});
    }
    if (rows != c.athlete_rows) {
        c.athlete_rows = std::move(rows);
        c.invalidate();
    }
    if (c.rider_routes.empty() || state.derived_profiles.builds.deferring) {
        // Built once while the riders stay (an opening project's arrive one by one).
        TrackPrints prints;
        bool added = false;
        for (const auto& e : entries) {
            if (!is_rider_track(e) || c.rider_routes.contains(e.id)) continue;
            const auto& route = profile_builds::kept_or_asked(
                state.derived_profiles, "rider_route/" + e.id.to_string(),
                [id = e.id](DerivedProfiles& into) { return &into.rider_route_memo[id]; }, prints.of(e.track),
                [track = e.track]() -> std::shared_ptr<const compositor::overlay::profiles::RouteProfile> {
                    auto built = compositor::overlay::profiles::RouteProfile::build(track.points, track.gaps);
                    return built ? std::make_shared<const compositor::overlay::profiles::RouteProfile>(std::move(*built))
                                 : nullptr;
                });
            // A rider whose route is not available is skipped without an entry, so a later pass
            // through this loop asks again.
            if (!route) continue;
            c.rider_routes[e.id] = {route, e.track.total_distance_m.value_or(0.0)};
            added = true;
        }
        if (added || c.rider_routes.empty()) c.invalidate();
    }
    if (c.climb_profile_points.empty() && layout_has(state.document, OverlayType::ClimbProfile))
        if (const auto* active = active_track_entry(state.document)) {
            c.climb_profile_points = climb_line(active->track);
            c.invalidate();
        }
}

}  // namespace corvanta::app::handlers
