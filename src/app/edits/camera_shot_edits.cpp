/*
 * Edits the Shots in a 360 clip's reframe, their stops, and the Me and ahead directions of the
 * clip. Most Shot edits run through one helper that checks the clip and index, records the undo
 * step, and hands fresh references to the change. Edits that span several calls or clips, such as
 * a lane drag, a steered take or a placed Move, decide for themselves when to record. Shots are
 * addressed by index in a list kept in order by sorted inserts, so an insert or erase can shift
 * the index of other Shots.
 */
#include "app/edits/camera_shot_edits.h"

#include <algorithm>
#include <cmath>

namespace corvanta::app::edits {

namespace tc = ::corvanta::timeline::camera;
using ::corvanta::timeline::CameraShot;
using ::corvanta::timeline::Clip;
using ::corvanta::timeline::ShotCurve;

namespace {

// A non-null result has a reframe, which is why callers dereference it without another test.
Clip* clip_360(Document& document, ClipId clip) {
    for (auto& c : document.timeline.clips)
        if (c.id == clip) return c.reframe ? &c : nullptr;
    return nullptr;
}

CameraShot* shot_of(Document& document, ClipId clip, std::size_t shot) {
    auto* c = clip_360(document, clip);
    return c && shot < c->reframe->shots.size() ? &c->reframe->shots[shot] : nullptr;
}

// Runs `change` on the Shot after the undo step under `label`; false when the Shot is not there.
template <class F>
bool edit_shot(DocumentEdit& edit, ClipId clip, std::size_t shot, std::string_view label, F change) {
    // Checked before recording, so a stale index takes no step. The Shot is looked up again
    // afterwards instead of holding a pointer across record().
    if (!shot_of(edit.document, clip, shot)) return false;
    edit.record(label);
    auto* c = clip_360(edit.document, clip);
    change(*c, c->reframe->shots[shot]);
    return true;
}

}  // namespace

std::optional<std::size_t> insert_shot(DocumentEdit& edit, ClipId clip, std::string_view label, CameraShot shot) {
    if (!clip_360(edit.document, clip)) return std::nullopt;
    edit.record(label);
    return tc::insert_shot_sorted(clip_360(edit.document, clip)->reframe->shots, std::move(shot));
}

void add_stop(DocumentEdit& edit, ClipId clip, std::size_t shot, CameraShot with_stop) {
    edit_shot(edit, clip, shot, "Add Stop", [&](Clip&, CameraShot& s) { s = std::move(with_stop); });
}

void place_move(DocumentEdit& edit, bool replaces, std::vector<ClipShots> clips) {
    // One step covers all the clips, so a Move across a cut is undone as a whole. An id without a
    // 360 clip is skipped by the loop.
    edit.record(replaces ? "Replace Shot" : "Add Move");
    for (auto& [id, shots] : clips)
        if (auto* c = clip_360(edit.document, id)) c->reframe->shots = std::move(shots);
}

std::optional<std::size_t> insert_steered_shot(DocumentEdit& edit, ClipId clip, CameraShot shot, const CameraShot* replaced) {
    if (!clip_360(edit.document, clip)) return std::nullopt;
    if (replaced) {
        // Put back before recording and erased after it. With A and C in the clip and B replaced,
        // B goes in at 1, the step holds A, B, C, and then index 1 is erased. Recording earlier
        // would leave B out of what Undo restores.
        const std::size_t at = tc::insert_shot_sorted(clip_360(edit.document, clip)->reframe->shots, *replaced);
        edit.record("Steer Again");
        auto& shots = clip_360(edit.document, clip)->reframe->shots;
        shots.erase(shots.begin() + static_cast<std::ptrdiff_t>(at));
    } else {
        edit.record("Steer");
    }
    // Inserted after the erase, so the index returned already counts without the replaced Shot.
    return tc::insert_shot_sorted(clip_360(edit.document, clip)->reframe->shots, std::move(shot));
}

std::optional<CameraShot> take_out_shot(DocumentEdit& edit, ClipId clip, std::size_t shot) {
    if (!shot_of(edit.document, clip, shot)) return std::nullopt;
    auto& shots = clip_360(edit.document, clip)->reframe->shots;
    // Moved out before the erase destroys it. Later Shots move down by one, so indices held for
    // them no longer fit.
    CameraShot out = std::move(shots[shot]);
    shots.erase(shots.begin() + static_cast<std::ptrdiff_t>(shot));
    return out;
}

void put_back_shot(DocumentEdit& edit, ClipId clip, CameraShot shot) {
    if (auto* c = clip_360(edit.document, clip)) tc::insert_shot_sorted(c->reframe->shots, std::move(shot));
}

bool delete_shot(DocumentEdit& edit, ClipId clip, std::size_t shot) {
    // The Shot parameter is left unnamed because the erase ends the life of what it refers to;
    // edit_shot does not touch it after the change.
    return edit_shot(edit, clip, shot, "Delete Shot", [&](Clip& c, CameraShot&) {
        auto& shots = c.reframe->shots;
        shots.erase(shots.begin() + static_cast<std::ptrdiff_t>(shot));
    });
}

bool delete_stop(DocumentEdit& edit, ClipId clip, std::size_t shot, std::size_t stop) {
    const auto* s = shot_of(edit.document, clip, shot);
    // The stop is checked here because edit_shot only checks the Shot, and would record a step
    // before an erase out of range.
    if (!s || stop >= s->stops.size()) return false;
    return edit_shot(edit, clip, shot, "Delete Stop",
                     [&](Clip&, CameraShot& s) { s.stops.erase(s.stops.begin() + static_cast<std::ptrdiff_t>(stop)); });
}

void drag_lane_key(DocumentEdit& edit, const LaneKey& key, const CameraShot& start, bool first_change, LaneKeyChange change,
                   double value) {
    using ::corvanta::timeline::ShotKey;
    if (!shot_of(edit.document, key.clip, key.shot)) return;
    // Later changes of the same drag record nothing, so one Undo goes back to before the drag.
    if (first_change) edit.record(change == LaneKeyChange::Retime ? "Move Shot" : "Aim Keyframe");
    auto* clip = clip_360(edit.document, key.clip);
    auto& shots = clip->reframe->shots;
    if (change == LaneKeyChange::Retime) {
        const auto bounds = tc::clip_source_bounds(*clip);
        tc::retime_shot(shots, key.shot, start, key.key, key.stop, value, bounds.lo, bounds.hi);
        return;
    }
    // Each change starts again from `start`, so values do not add up over the drag. With a field
    // of view of 100 and lens 0, a factor of 2 gives 200, clamped to 150, and a following factor
    // of 0.5 gives 50, not 75.
    CameraShot copy = start;
    ::corvanta::timeline::CameraView* view = nullptr;
    // The end of the hold shows the Shot's own view when there are no stops, else the view of the
    // last stop.
    const bool own = key.key == ShotKey::At || (key.key == ShotKey::HoldEnd && copy.stops.empty());
    if (own) {
        // Done before the turn is added, so the aim is counted from Me's direction when the Shot
        // was looking at Me. A zoom leaves the following as it is.
        if (change == LaneKeyChange::Aim) detach_from_me(copy, *clip->reframe);
        view = &copy.view;
    } else if (key.key == ShotKey::HoldEnd) {
        view = &copy.stops.back().view;
    } else if (key.key == ShotKey::Stop && key.stop < copy.stops.size()) {
        view = &copy.stops[key.stop].view;
    }
    if (view && change == LaneKeyChange::Aim) view->yaw_deg = ::corvanta::timeline::wrap_degrees(value + view->yaw_deg);
    if (view && change == LaneKeyChange::Zoom) view->hfov_deg = clamp_hfov(view->hfov_deg * value, view->lens);
    // For a key without a view of its own, such as a swing's end, `view` stays null and the Shot
    // is written back as it was at the start of the drag.
    shots[key.shot] = std::move(copy);
}

bool change_shot(DocumentEdit& edit, ClipId clip, std::size_t shot, ::corvanta::timeline::ShotPresetKind kind) {
    return edit_shot(edit, clip, shot, "Change Shot", [&](Clip& c, CameraShot& s) {
        if (kind == ::corvanta::timeline::ShotPresetKind::Wide) {
            // Tested before the lens and pitch are overwritten, as they decide whether this is a
            // planet view.
            if (is_planet_view(s.view)) s.view.pitch_deg = -10;
            s.view.roll_deg = 0;
            s.view.hfov_deg = 170;
            s.view.lens = 1;
        } else {
            // Built from the clip's base view with the Shot's own time and style. Only the name,
            // view and Me-following are taken over, so the rest of the Shot's timing stays.
            const auto preset = tc::new_preset_shot(kind, c.reframe->base, s.at, s.style);
            s.name = preset.name;
            s.view = preset.view;
            s.looks_at_me = preset.looks_at_me;
            s.stops.clear();
        }
    });
}

void rename_shot(DocumentEdit& edit, ClipId clip, std::size_t shot, const std::string& name) {
    if (!shot_of(edit.document, clip, shot)) return;
    edit.record_once("Rename Shot");
    // Found again after record_once. The name is stored as given, even when it is empty.
    shot_of(edit.document, clip, shot)->name = name;
}

void change_shot_move(DocumentEdit& edit, ClipId clip, std::size_t shot, ShotCurve curve) {
    edit_shot(edit, clip, shot, "Change Move", [&](Clip& c, CameraShot&) {
        const auto bounds = tc::clip_source_bounds(c);
        tc::set_shot_move(c.reframe->shots, shot, curve, bounds.lo, bounds.hi);
    });
}

void change_segment_curve(DocumentEdit& edit, ClipId clip, std::size_t shot, ::corvanta::timeline::ShotKey key, std::size_t stop,
                          ShotCurve curve) {
    edit_shot(edit, clip, shot, "Change Curve", [&](Clip&, CameraShot& s) { tc::set_segment_curve(s, key, stop, curve); });
}

void change_move_side(DocumentEdit& edit, ClipId clip, std::size_t shot, ::corvanta::timeline::MoveSide side) {
    edit_shot(edit, clip, shot, "Change Direction",
              [&](Clip& c, CameraShot& s) { tc::set_move_side(s, c.reframe->base.yaw_deg, side); });
}

bool change_move_pace(DocumentEdit& edit, ClipId clip, std::size_t shot, ::corvanta::timeline::MovePace pace) {
    auto* c = clip_360(edit.document, clip);
    // Answers true although nothing changed, so false means one thing to the caller: no room for
    // the new timing.
    if (!c || shot >= c->reframe->shots.size()) return true;
    const auto& shots = c->reframe->shots;
    if (!shots[shot].made_from) return true;
    auto copy = shots[shot];
    tc::set_move_pace(copy, pace);
    const auto bounds = tc::clip_source_bounds(*c);
    // The new pace is tried on a copy of the whole list, since the room depends on the
    // neighbouring Shots. The document and the undo steps stay untouched until it fits.
    auto trial = shots;
    trial[shot] = copy;
    if (tc::shot_outside_room(trial, shot, bounds.lo, bounds.hi)) return false;
    edit_shot(edit, clip, shot, "Change Pace", [&](Clip&, CameraShot& s) { s = std::move(copy); });
    return true;
}

void retime_shot(DocumentEdit& edit, ClipId clip, std::size_t shot, ::corvanta::timeline::ShotKey key, double delta) {
    if (!std::isfinite(delta)) return;
    edit_shot(edit, clip, shot, "Retime Shot", [&](Clip& c, CameraShot&) {
        auto& shots = c.reframe->shots;
        const auto bounds = tc::clip_source_bounds(c);
        using ::corvanta::timeline::ShotKey;
        // A cut gets the smooth style before a swing key is moved, in the same undo step.
        if ((key == ShotKey::SwingInStart || key == ShotKey::SwingOutEnd) && shots[shot].style == ShotCurve::Cut)
            tc::set_shot_move(shots, shot, ShotCurve::Smooth, bounds.lo, bounds.hi);
        // Copied after the possible change to smooth, so the retiming counts from the timing that
        // change left.
        const CameraShot before = shots[shot];
        tc::retime_shot(shots, shot, before, key, 0, delta, bounds.lo, bounds.hi);
    });
}

std::size_t apply_move_to_other_shots(DocumentEdit& edit, ClipId clip, ShotCurve curve) {
    if (!clip_360(edit.document, clip)) return 0;
    edit.record("Change Move");
    auto* c = clip_360(edit.document, clip);
    auto& shots = c->reframe->shots;
    const auto bounds = tc::clip_source_bounds(*c);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < shots.size(); ++i) {
        // Both conditions are needed: a glide without stops takes the new style like the others.
        // With five Shots, two of them glides with stops, three change and the answer is 2.
        if (shots[i].style == ShotCurve::Glide && !shots[i].stops.empty()) {
            ++kept;
            continue;
        }
        tc::set_shot_move(shots, i, curve, bounds.lo, bounds.hi);
    }
    return kept;
}

void detach_from_me(CameraShot& shot, const ::corvanta::timeline::ClipReframe& reframe) {
    if (!shot.looks_at_me) return;
    // Without a Me direction the Shot keeps its own yaw and pitch; the flag is cleared either way.
    // Roll, lens and field of view are not touched.
    if (reframe.me) {
        shot.view.yaw_deg = reframe.me->yaw_deg;
        shot.view.pitch_deg = reframe.me->pitch_deg;
    }
    shot.looks_at_me = false;
}

namespace {

// The key's Shot and stop (none for the Shot's own key), when they are there.
struct FoundKey {
    // An empty `shot` means the key was not found. A set `shot` with a null `stop` means the
    // Shot's own key, so callers test `shot` first.
    Clip* clip = nullptr;
    CameraShot* shot = nullptr;
    ::corvanta::timeline::ShotStop* stop = nullptr;
};
FoundKey find_key(Document& document, const ShotKeyRef& key) {
    auto* s = shot_of(document, key.clip, key.shot);
    if (!s) return {};
    if (!key.stop) return {clip_360(document, key.clip), s, nullptr};
    // A missing stop gives an entirely empty result, not the Shot, or the edit would fall on the
    // Shot's own key.
    if (*key.stop >= s->stops.size()) return {};
    return {clip_360(document, key.clip), s, &s->stops[*key.stop]};
}

}  // namespace

void change_key_lens(DocumentEdit& edit, const ShotKeyRef& ref, LensKind lens) {
    edit.record("Change Lens");
    auto key = find_key(edit.document, ref);
    if (!key.shot) return;
    if (key.stop) {
        apply_lens_preset(key.stop->view, lens);
        return;
    }
    // Detaching comes first: it sets Me's yaw and pitch, then the planet preset turns the pitch to
    // -90 and leaves the yaw. The other way round, Me's pitch would replace the view straight
    // down.
    if (lens == LensKind::Planet) detach_from_me(*key.shot, *key.clip->reframe);
    apply_lens_preset(key.shot->view, lens);
    for (auto& stop : key.shot->stops) apply_lens_preset(stop.view, lens);
}

void zoom_key(DocumentEdit& edit, const ShotKeyRef& ref, double hfov) {
    if (!std::isfinite(hfov)) return;
    edit.record_once("Zoom");
    auto key = find_key(edit.document, ref);
    if (!key.shot) return;
    if (key.stop) {
        key.stop->view.hfov_deg = clamp_hfov(hfov, key.stop->view.lens);
        return;
    }
    // Kept before it is overwritten, as the factor for the stops is counted from it.
    const double old = key.shot->view.hfov_deg;
    key.shot->view.hfov_deg = clamp_hfov(hfov, key.shot->view.lens);
    // The old value counts as at least 1, which rules out a division by zero. Going from 100 to 50
    // gives 0.5, so a stop at 80 with lens 0 goes to 40; each stop is clamped for its own lens.
    const double factor = hfov / std::fmax(old, 1.0);
    for (auto& stop : key.shot->stops) stop.view.hfov_deg = clamp_hfov(stop.view.hfov_deg * factor, stop.view.lens);
}

void tilt_key(DocumentEdit& edit, const ShotKeyRef& ref, double roll) {
    if (!std::isfinite(roll)) return;
    edit.record_once("Tilt");
    auto key = find_key(edit.document, ref);
    if (!key.shot) return;
    if (key.stop) {
        key.stop->view.roll_deg = roll;
        return;
    }
    // Taken before the Shot's roll is replaced. From 5 to 15 the stops each gain 10, which keeps
    // their tilt relative to the Shot.
    const double change = roll - key.shot->view.roll_deg;
    key.shot->view.roll_deg = roll;
    for (auto& stop : key.shot->stops) stop.view.roll_deg += change;
}

namespace {

template <class F>
void edit_reframes(DocumentEdit& edit, const std::vector<ClipId>& clips, std::string_view label, F change) {
    edit.record(label);
    // Walks the timeline and not the id list, so an id given twice changes its clip once. Ids
    // without a 360 clip are passed over.
    for (auto& c : edit.document.timeline.clips)
        if (c.reframe && std::find(clips.begin(), clips.end(), c.id) != clips.end()) change(*c.reframe);
}

}  // namespace

void set_me(DocumentEdit& edit, const std::vector<ClipId>& clips, double yaw, double pitch) {
    // Both angles are checked before the step is recorded, so a bad pitch does not leave a new yaw
    // behind.
    if (!std::isfinite(yaw) || !std::isfinite(pitch)) return;
    edit_reframes(edit, clips, "Set Me", [&](::corvanta::timeline::ClipReframe& r) {
        r.me = ::corvanta::timeline::MeDirection{yaw, pitch};
    });
}

void set_ahead(DocumentEdit& edit, const std::vector<ClipId>& clips, double yaw) {
    if (!std::isfinite(yaw)) return;
    // Only the base yaw changes; the base pitch, roll, zoom and lens stay.
    edit_reframes(edit, clips, "Set Ahead", [&](::corvanta::timeline::ClipReframe& r) { r.base.yaw_deg = yaw; });
}

}  // namespace corvanta::app::edits
