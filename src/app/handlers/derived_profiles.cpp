/*
 * Rebuilds the profiles that depend on the active track, the rider settings and the export range,
 * and hands those the canvas draws over to it. A refresher clears its slot, makes a key from the
 * track's print and the settings it reads, and passes the key, a memo slot and a build closure to
 * kept_or_asked. The closures hold their own copies of the inputs, so a build does not reach back
 * into the document. A full refresh shares one TrackPrints among the refreshers, while the single
 * ones take their own. Sampling functions and the lap memory then work from the finished profiles
 * at the playhead.
 */
#include "app/handlers/derived_profiles.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <tuple>
#include <utility>

#include "app/handlers/playback_controls.h"
#include "app/handlers/profile_builds.h"
#include "app/handlers/refresh.h"
#include "app/profiles/track_fingerprint.h"
#include "app/project_io/handler_calls.h"
#include "app/state/derived_profiles.h"
#include "app/steps/track_steps.h"
#include "compositor/layout/overlay_settings.h"
#include "compositor/renders/motorsport_renders.h"
#include "core/numeric.h"

namespace corvanta::app::handlers {

namespace tm = corvanta::telemetry;
namespace da = corvanta::telemetry::display_averaging;
using compositor::style::CumulativeScope;
using compositor::layout::OverlayType;
using compositor::overlay::profiles::RouteProfile;

namespace {

// Moves the profile into a const object, so the memo, the derived slot and the canvas can hold the
// same one and none of them can change it.
template <class T>
std::shared_ptr<const T> shared(T value) {
    return std::make_shared<const T>(std::move(value));
}

using profile_builds::kept_or_asked;

// The memo slot of a member, as a build's answer finds it again.
template <auto Member>
constexpr auto memo_slot = [](DerivedProfiles& d) { return &(d.memo.*Member); };

// The profile built from the active track's points, or none without one; kept while the track
// is unchanged.
template <auto Member>
auto built_from_active(const Document& document, DerivedProfiles& derived, TrackPrints& prints, const char* slot) {
    using Value = std::remove_cvref_t<decltype((derived.memo.*Member).value)>;
    using Profile = std::remove_const_t<typename Value::element_type>;
    // Without an entry the result is an empty pointer and the memo is left alone, so the kept
    // profile can be used again when the same track comes back.
    const auto* e = document.track_manager.active_entry();
    if (!e) return Value{};
    return kept_or_asked(derived, slot, memo_slot<Member>, prints.of(e->track),
                         [track = e->track] { return shared(Profile::build(track)); });
}

// An FTP of 0 counts as not set, so callers need no zero check of their own.
std::optional<float> ftp_of(const Document& document) {
    const auto& ftp = document.overlay.ftp;
    if (!ftp || *ftp == 0) return std::nullopt;
    return static_cast<float>(*ftp);
}

// Whether any power readout counts from the export range: a kind's setting or an element's own.
bool export_scope_in_use(const Document& document) {
    const auto& st = document.overlay.styles;
    const auto ranged = [](CumulativeScope s) { return s == CumulativeScope::ExportedRange; };
    if (ranged(st.average_power_scope) || ranged(st.normalized_power_scope) || ranged(st.tss_scope) ||
        ranged(st.kilojoules_scope) || ranged(st.variability_index_scope))
        return true;
    // An element can count from the export range through its own style even when the setting of
    // its kind does not.
    for (const auto& e : document.overlay.layout.elements) {
        const auto& s = e.style;
        // Stays empty for other overlay types and for elements that set no scope of their own; the
        // kind settings tested above cover those.
        std::optional<CumulativeScope> own;
        switch (e.overlay_type) {
            case OverlayType::AveragePower: own = s.average_power_scope; break;
            case OverlayType::NormalizedPower: own = s.normalized_power_scope; break;
            case OverlayType::TrainingStress: own = s.tss_scope; break;
            case OverlayType::Kilojoules: own = s.kilojoules_scope; break;
            case OverlayType::VariabilityIndex: own = s.variability_index_scope; break;
            default: break;
        }
        if (own && ranged(*own)) return true;
    }
    return false;
}

// The parameters of the training-stress series from the export range start; none while no power
// readout counts from the export range, without an active track or without a track start time.
std::optional<tm::TrainingStressParams> export_scope_params(const Document& document, double range_start, bool ftp_known,
                                                            float ftp, bool zeros_in_average, bool zeros_in_np) {
    // Tested first because it needs neither a track nor the time mapping.
    if (!export_scope_in_use(document)) return std::nullopt;
    const auto* e = document.track_manager.active_entry();
    // The range start is handed on as a point in absolute time, which cannot be formed without the
    // track's start time.
    if (!e || !e->track.start_time) return std::nullopt;
    // The range starts where the ride is at the range's first frame, in the ride's own clock.
    const double x = e->track_time(playback::telemetry::telemetry_time_at(document, range_start));
    // Cuts to whole milliseconds toward zero: 12.3456 s into the track becomes 12345 ms after its
    // start time.
    const std::int64_t ms = saturating_cast<std::int64_t>(std::trunc(x * 1000.0));
    return tm::TrainingStressParams{ftp_known, ftp, zeros_in_average, zeros_in_np,
                                    *e->track.start_time + std::chrono::milliseconds(ms)};
}

// The refreshers, reading each track's print at most once per pass.

void zones_from(const Document& document, DerivedProfiles& derived, TrackPrints& prints) {
    auto& slot = derived.zones;
    // Cleared before the conditions are tested, so removing the FTP or the last track also removes
    // the old zones.
    slot.reset();
    const auto* e = document.track_manager.active_entry();
    if (const auto ftp = ftp_of(document); ftp && e)
        slot = kept_or_asked(derived, "zones", memo_slot<&ProfileMemo::zones>, std::pair{prints.of(e->track), *ftp},
                             [track = e->track, ftp = *ftp]() -> std::shared_ptr<const tm::ZoneProfile> {
                                 // A build without samples is turned into a null pointer, so
                                 // readers have one test for "no zones".
                                 auto profile = tm::ZoneProfile::build(track, ftp);
                                 return profile.samples.empty() ? nullptr : shared(std::move(profile));
                             });
}

void wbal_from(const Document& document, DerivedProfiles& derived, TrackPrints& prints) {
    auto& slot = derived.wbal;
    slot.reset();
    const auto* e = document.track_manager.active_entry();
    const auto& o = document.overlay;
    // Both CP and W' must be set and not 0; with one of them missing the slot stays empty.
    if (e && o.cp && *o.cp != 0 && o.w_prime && *o.w_prime != 0) {
        const auto w_prime = static_cast<float>(*o.w_prime);
        const auto cp = static_cast<float>(*o.cp);
        slot =
            kept_or_asked(derived, "wbal", memo_slot<&ProfileMemo::wbal>, std::pair{prints.of(e->track), std::pair{w_prime, cp}},
                          [track = e->track, w_prime, cp] { return shared(tm::WbalProfile::build(track, w_prime, cp)); });
    }
}

// Fills six slots in pairs: the even one covers the whole ride, the odd one after it counts from
// the export range start. Slots 0 and 1 need an FTP and follow the setting for zeros in the
// average, 2 and 3 count zeros in both average and normalised power, and 4 and 5 in neither.
void training_stress_from(const Document& document, DerivedProfiles& derived, TrackPrints& prints) {
    auto& slots = derived.training;
    // All six are cleared up front, so the early returns below leave no series of an earlier track
    // behind.
    for (auto& s : slots) s.reset();
    const auto* e = document.track_manager.active_entry();
    if (!e) return;
    // A ride that recorded no power has nothing to normalise: its series would stay "still
    // filling" for the whole ride, so the power readouts say there is no power data instead.
    const auto& points = e->track.points;
    if (std::none_of(points.begin(), points.end(), [](const tm::TelemetryPoint& p) { return p.power_w.has_value(); }))
        return;
    const auto ftp = ftp_of(document);
    // The flag travels with the number because f falls back to 0 when there is no FTP; the flag
    // tells that 0 from a real value.
    const bool known = ftp.has_value();
    const float f = ftp.value_or(0.0f);
    const bool zeros = document.overlay.styles.average_power_include_zeros;
    const double start = document.in_point;
    const TrackPrint print = prints.of(e->track);
    auto& kept = derived.memo.training;
    // Keys requested in this pass that the memo did not hold yet, by slot.
    std::array<std::optional<StressKey>, 6> asked;
    const auto build = [&](std::size_t slot, const std::optional<tm::TrainingStressParams>& p) {
        // No parameters means that the series does not apply, so its slot stays cleared.
        if (!p) return;
        // Holds every parameter the build is given besides the print. A new parameter has to join
        // the key too, or a profile built with its old value would be reused.
        const StressKey key{print, p->has_ftp, p->ftp_w, p->include_zeros_in_average, p->include_zeros_in_np, p->range_start};
        // Two slots that ask the same (the main series counts zeros as one of the others does)
        // hold one profile; while the first one's is being built, the second waits for it.
        for (std::size_t j = 0; j < slot; ++j) {
            // With an FTP of 250 and zeros left out of the average, slots 0 and 4 both ask for
            // {250, false, false, no range start}, so slot 4 takes over the profile of slot 0. Its
            // memo entry is filled as well, so that slot's own memo matches what it shows.
            if (slots[j] && kept[j].key == key) {
                kept[slot].key = key;
                kept[slot].value = slots[slot] = slots[j];
                return;
            }
            // The same series was already requested for an earlier slot. This one stays empty for
            // now, and a later pass copies the profile once the earlier slot has it.
            if (asked[j] == key) return;
        }
        // The memo's key is compared before kept_or_asked runs, while it still tells whether this
        // series has to be requested. If the earlier slot is filled at once, the copy test above
        // comes first and the mark has no effect.
        if (!(kept[slot].key == key)) asked[slot] = key;
        slots[slot] = kept_or_asked(
            derived, "training/" + std::to_string(slot), [slot](DerivedProfiles& d) { return &d.memo.training[slot]; }, key,
            [track = e->track, params = *p] { return shared(tm::TrainingStressProfile::build(track, params)); });
    };
    // The empty last field means that there is no range start, which makes this a whole-ride
    // series.
    const auto whole = [&](bool a, bool b) { return tm::TrainingStressParams{known, f, a, b, std::nullopt}; };
    // Without an FTP the first pair is skipped, while the other four slots are still filled with
    // the flag off.
    if (known) {
        build(0, whole(zeros, false));
        build(1, export_scope_params(document, start, known, f, zeros, false));
    }
    build(2, whole(true, true));
    build(3, export_scope_params(document, start, known, f, true, true));
    build(4, whole(false, false));
    build(5, export_scope_params(document, start, known, f, false, false));
}

void power_sparkline_from(AppState& state, TrackPrints& prints) {
    auto& c = state.overlay_canvas;
    c.power_series.reset();
    if (const auto* e = state.document.track_manager.active_entry()) {
        const auto& ftp = state.document.overlay.ftp;
        // An FTP of 0 becomes none before it enters the key, so "0" and "not set" share one kept
        // sparkline.
        const auto reference = ftp && *ftp != 0 ? ftp : std::nullopt;
        c.power_series = kept_or_asked(state.derived_profiles, "power_series", memo_slot<&ProfileMemo::power_series>,
                                       std::pair{prints.of(e->track), reference},
                                       [track = e->track, reference]() -> std::shared_ptr<const tm::PowerSparkline> {
                                           // The track may yield no sparkline; that becomes a null
                                           // pointer instead of an empty object.
                                           auto p = track.power_sparkline(reference);
                                           return p ? shared(std::move(*p)) : nullptr;
                                       });
    }
    // Stands outside the condition, so the canvas also redraws when the series has just been
    // removed.
    c.invalidate();
}

void heart_rate_sparkline_from(AppState& state, TrackPrints& prints) {
    auto& c = state.overlay_canvas;
    c.heart_rate_series.reset();
    if (const auto* e = state.document.track_manager.active_entry()) {
        // The threshold is part of the key, so changing the settings it comes from leads to a new
        // sparkline even though the track is the same.
        const std::optional<std::uint8_t> threshold = compositor::layout::effective_max_hr(state.document.overlay);
        c.heart_rate_series = kept_or_asked(state.derived_profiles, "heart_rate_series",
                                            memo_slot<&ProfileMemo::heart_rate_series>, std::pair{prints.of(e->track), threshold},
                                            [track = e->track, threshold]() -> std::shared_ptr<const tm::HeartRateSparkline> {
                                                auto h = track.heart_rate_sparkline(threshold);
                                                return h ? shared(std::move(*h)) : nullptr;
                                            });
    }
    c.invalidate();
}

void speed_summary_from(AppState& state, TrackPrints& prints) {
    auto& c = state.overlay_canvas;
    c.speed_series.reset();
    // The speed may come from another track than the active one. The result then either borrows an
    // existing track or owns one put together for this call.
    if (const auto speed_track = state.document.track_manager.active_track_with_speed_override()) {
        const tm::TelemetryTrack& live = speed_track->get();
        // A rebuilt track lives only here: its address says nothing about its content.
        const TrackPrint print = speed_track->is_borrowed() ? prints.of(live) : track_fingerprint(live);
        // The closure needs a track of its own: one put together here ends with speed_track at the
        // close of this block, and a reference to it would dangle.
        const tm::TelemetryTrack track = live;  // shares its points
        c.speed_series = kept_or_asked(state.derived_profiles, "speed_series", memo_slot<&ProfileMemo::speed_series>, print,
                                       [track]() -> std::shared_ptr<const tm::SpeedSparkline> {
                                           auto s = track.speed_sparkline();
                                           if (!s) return nullptr;
                                           const auto summary = track.summary();
                                           // The speed graph scales its average line and reads the speed under its marker with
                                           // the ride's top speed; a ride that never moves has none.
                                           s->max_value = summary.max_speed_kmh ? *summary.max_speed_kmh / 3.6 : 0.0;
                                           // The summary is in km/h and the series in m/s, so 36
                                           // km/h becomes 10. Without an average the field keeps
                                           // the value the sparkline came with.
                                           if (summary.avg_speed_kmh) s->average_mps = *summary.avg_speed_kmh / 3.6;
                                           return shared(std::move(*s));
                                       });
    }
    c.invalidate();
}

void splits_from(AppState& state, TrackPrints& prints) {
    state.derived_profiles.splits =
        built_from_active<&ProfileMemo::splits>(state.document, state.derived_profiles, prints, "splits");
    // Passed on even when null, so the canvas drops the splits of a track that is gone.
    state.overlay_canvas.set_splits(state.derived_profiles.splits);
}

// The lap whose route outlines the circuit: the best lap, else the first whole one.
std::optional<LapWindow> chosen_lap_window(const tm::LapProfile& laps) {
    const auto& all = laps.laps();
    // The index is checked against the list before use; one out of range falls through to the
    // first valid lap.
    if (const auto best = laps.best_lap_index(); best && *best < all.size()) return LapWindow{all[*best].start, all[*best].end};
    for (const auto& lap : all)
        if (lap.valid()) return LapWindow{lap.start, lap.end};
    // Without a best or a valid lap there is no window, and the map gets no circuit outline.
    return std::nullopt;
}

// The chosen lap's samples, retained by the lap window test, as a route.
std::shared_ptr<const RouteProfile> lap_route(const tm::TelemetryTrack& track, LapWindow window) {
    // The points are copied out because the route is built from a plain list; the track's start
    // time goes into the window test along with each point.
    std::vector<tm::TelemetryPoint> lap;
    for (const auto& p : track.points)
        if (in_lap_window(track.start_time, window, p)) lap.push_back(p);
    auto built = RouteProfile::build(lap, {});
    return built ? std::make_shared<const RouteProfile>(std::move(*built)) : nullptr;
}

void laps_from(AppState& state, TrackPrints& prints) {
    auto& d = state.derived_profiles;
    auto& c = state.overlay_canvas;
    d.laps.reset();
    d.max_lean_angle.reset();
    if (const auto* e = state.document.track_manager.active_entry()) {
        // Laps and largest lean angle come from one build and share one memo slot, so both always
        // belong to the same track print.
        std::tie(d.laps, d.max_lean_angle) =
            kept_or_asked(d, "laps", memo_slot<&ProfileMemo::laps>, prints.of(e->track), [track = e->track] {
                // Stays empty when no point has a finite lean angle, which keeps "not recorded"
                // apart from 0. The sign is dropped: -48 and 41 degrees give 48.
                std::optional<double> lean;
                for (const auto& p : track.points)
                    if (p.motorsport && p.motorsport->lean_angle && std::isfinite(*p.motorsport->lean_angle))
                        lean = std::fmax(lean.value_or(0.0), std::fabs(*p.motorsport->lean_angle));
                auto laps = tm::LapProfile::build(track);
                return std::pair{laps.empty() ? nullptr : shared(std::move(laps)), lean};
            });
    }
    c.max_abs_lean_angle = d.max_lean_angle;
    // A lap state taken from earlier laps would otherwise stay on the canvas after the laps are
    // gone.
    if (!d.laps) c.set_lap_state(std::nullopt);
    std::shared_ptr<const RouteProfile> outline;
    const auto* e = state.document.track_manager.active_entry();
    // The print alone is enough as the key of the outline, because the window follows from laps
    // built from the same track. If the choice of lap came to depend on a setting, that setting
    // would have to join the key.
    if (const auto window = d.laps && e ? chosen_lap_window(*d.laps) : std::nullopt)
        outline = profile_builds::kept_or_asked(
            d, "lap_route", [](DerivedProfiles& into) { return &into.lap_route_memo; }, prints.of(e->track),
            [track = e->track, w = *window] { return lap_route(track, w); });
    // A null outline is stored too and replaces that of the previous track.
    c.track_outline = outline;
    c.invalidate();
    fit_route_map_boxes(state);
}

}  // namespace

const tm::TelemetryTrackEntry* active_track_entry(const Document& document) { return document.track_manager.active_entry(); }

double active_track_time(const Document& document, double u) {
    const auto* e = active_track_entry(document);
    return e ? e->track_time(u) : u;
}

// Differs from active_track_time only without tracks: that one returns the telemetry time itself,
// this one the caller's fallback position.
double profile_time(const Document& document, double fallback, double u) {
    const auto* e = active_track_entry(document);
    return e ? e->track_time(u) : fallback;
}

compositor::overlay::AveragedValues averaged_value_at(const Document& document, const DerivedProfiles& derived, double u) {
    const auto& series = derived.averaging;
    // Until a series exists both values are empty, so nothing is averaged from a partial state.
    if (!series) return {};
    const auto& st = document.overlay.styles;
    // The in-point is mapped to telemetry time because the series is sampled at u, which is on
    // that clock.
    const double start = playback::telemetry::telemetry_time_at(document, document.in_point);
    // The export start limits a readout only when it has a real averaging window and the
    // export-length scope. Power and heart rate are decided separately, so one can be limited
    // while the other is not.
    const auto clamp = [](tm::DisplayAveragingWindow w, tm::DisplayAveragingScope s) {
        return w != tm::DisplayAveragingWindow::Instant && s == tm::DisplayAveragingScope::ExportLength;
    };
    const auto r = da::averaged_power_and_heart_rate(
        *series, u, st.power_display_average_window, clamp(st.power_display_average_window, st.power_display_average_scope),
        start, st.heart_rate_display_average_window,
        clamp(st.heart_rate_display_average_window, st.heart_rate_display_average_scope), start);
    return {r.power_w, r.heart_rate_bpm};
}

namespace {

// Lists what can change the averaged series: the two track choices and, for each entry, its print,
// timing, trim, rider and switches. An entry field that the build comes to read has to be added
// here, or changing it would bring back the old series.
AveragingKey averaging_key(const tm::TrackManager& manager, TrackPrints& prints) {
    AveragingKey key{{}, manager.active_track_id, manager.speed_source_track_id};
    for (const auto& e : manager.entries)
        key.entries.push_back({prints.of(e.track), e.id, e.offset_seconds, e.drift_correction, e.enabled,
                               e.capabilities.has_speed, e.rider_id, e.trim});
    return key;
}

void display_averaging_from(AppState& state, TrackPrints& prints) {
    auto& slot = state.derived_profiles.averaging;
    slot.reset();
    const auto& manager = state.document.track_manager;
    // An empty manager gets no build at all; the null slot goes on to the canvas below.
    if (!manager.entries.empty())
        slot = kept_or_asked(
            state.derived_profiles, "averaging", [](DerivedProfiles& d) { return &d.averaging_memo; },
            averaging_key(manager, prints),
            [manager]() -> std::shared_ptr<const da::DisplayAveragingSeries> {
                // Takes the whole manager, not one track, since the speed source and the other
                // entries count too.
                auto series = da::build_per_second_samples(manager);
                return series.samples.empty() ? nullptr : shared(std::move(series));
            });
    state.overlay_canvas.display_averaging = slot;
    state.overlay_canvas.invalidate();
}

}  // namespace

void refresh_display_averaging(AppState& state) {
    // Prints are taken afresh for this call. Keeping the object across an edit of the tracks could
    // pair an old print with new points.
    TrackPrints prints;
    display_averaging_from(state, prints);
}

void refresh_training_stress_profile(AppState& state) {
    TrackPrints prints;
    training_stress_from(state.document, state.derived_profiles, prints);
}

void refresh_export_range_training_stress(AppState& state) {
    // The full refresh visits all six slots, but the whole-ride keys do not contain the range
    // start, so moving the range leaves them unchanged.
    if (export_scope_in_use(state.document)) return refresh_training_stress_profile(state);
    // Without a readout that counts from the range, its series are none (the whole-ride ones do
    // not depend on the range): no need to read the track.
    auto& slots = state.derived_profiles.training;
    // The odd slots are those counted from the range start; the whole-ride series in 0, 2 and 4
    // stay in place.
    for (const std::size_t slot : {1, 3, 5}) slots[slot].reset();
}

void refresh_power_sparkline(AppState& state) {
    TrackPrints prints;
    power_sparkline_from(state, prints);
}

void refresh_heart_rate_sparkline(AppState& state) {
    TrackPrints prints;
    heart_rate_sparkline_from(state, prints);
}

void refresh_speed_summary(AppState& state) {
    TrackPrints prints;
    speed_summary_from(state, prints);
}

// The lap start is worked back from the sample: at track time 125 s with 5 s into the lap it is
// 120 s. Both times must be on the track's clock.
LapSample lap_sample_of(const tm::LapState& lap, double track_time) {
    LapSample s;
    s.lap_number = lap.lap_number;
    s.completed_laps = lap.completed_laps.size();
    s.lap_start = track_time - lap.elapsed_in_lap;
    return s;
}

void record_lap_transition(AppState& state, std::optional<LapSample> sample) {
    auto& m = state.derived_profiles.lap_memory;
    // Forgetting the previous sample means that the next one starts afresh and raises neither an
    // event nor a marker.
    if (!sample) {
        m = {};
        return;
    }
    const double now = state.playhead_time;
    // Compares counts only if the previous sample had one. Going from 2 to 3 laps raises Completed
    // and losing the count raises Cleared, while an equal or lower count, as after seeking back,
    // removes the event.
    if (m.previous && m.previous->completed_laps) {
        const std::size_t before = *m.previous->completed_laps;
        if (!sample->completed_laps)
            m.lap_event = LapEvent{LapEvent::Kind::Cleared, now, before, std::nullopt};
        else if (*sample->completed_laps > before)
            m.lap_event = LapEvent{LapEvent::Kind::Completed, now, before, sample->completed_laps};
        else
            m.lap_event.reset();
    }
    // Starts are taken as the sample time less the time into the lap: equal within rounding.
    const auto same_start = [](const std::optional<double>& a, const std::optional<double>& b) {
        return a && b && std::fabs(*a - *b) <= 1e-6;
    };
    // No marker for the first sample or while the lap goes on: starts of 120.0 and 120.0000004 s
    // count as the same. A later sample without a lap number counts as a change.
    if (!m.previous || (sample->lap_number && same_start(sample->lap_start, m.previous->lap_start)))
        m.lap_change.reset();
    else
        m.lap_change = LapChangeMarker{sample->lap_number.has_value(), sample->lap_start, m.previous->lap_start, now, *sample};
    // Comes last, because the marker above still reads the previous lap start and copies the
    // sample that is moved from here.
    m.previous = std::move(sample);
}

void refresh_all_derived_profiles(AppState& state) {
    // Each track's print is taken once; every profile whose inputs are unchanged is reused.
    TrackPrints prints;
    auto& d = state.derived_profiles;
    display_averaging_from(state, prints);
    zones_from(state.document, d, prints);
    wbal_from(state.document, d, prints);
    training_stress_from(state.document, d, prints);
    power_sparkline_from(state, prints);
    heart_rate_sparkline_from(state, prints);
    speed_summary_from(state, prints);
    d.pace = built_from_active<&ProfileMemo::pace>(state.document, d, prints, "pace");
    splits_from(state, prints);
    d.section_stats = built_from_active<&ProfileMemo::section_stats>(state.document, d, prints, "section_stats");
    laps_from(state, prints);
    d.grade = built_from_active<&ProfileMemo::grade>(state.document, d, prints, "grade");
    d.elevation_summary = built_from_active<&ProfileMemo::elevation_summary>(state.document, d, prints, "elevation_summary");
    // Gets the same prints as the steps before it, so the tracks already read in this pass are not
    // read again for the athletes.
    refresh_athlete_entries(state.document, d, prints);
}

}  // namespace corvanta::app::handlers
