/*
 * Finds a 360 clip by id and rewrites the base view in its reframe, or its horizon levelling. Each
 * edit checks that the clip is there, records the undo step, and only then writes. The lens
 * presets and the zoom clamp work on a bare view, so Shot and stop edits apply the same rules.
 */
#include "app/edits/camera_base_view.h"

#include <algorithm>
#include <cmath>

namespace corvanta::app::edits {

using ::corvanta::timeline::CameraView;
using ::corvanta::timeline::ClipReframe;

namespace {

// Null both for an unknown id and for a clip without a reframe, so callers need one test.
ClipReframe* reframe_of(Document& document, ClipId clip) {
    for (auto& c : document.timeline.clips)
        if (c.id == clip) return c.reframe ? &*c.reframe : nullptr;
    return nullptr;
}

}  // namespace

LensKind lens_kind(std::uint8_t lens) { return lens == 1 ? LensKind::Wide : lens == 2 ? LensKind::Planet : LensKind::Normal; }

bool is_planet_view(const CameraView& v) { return v.lens >= 0.5 && v.pitch_deg <= -60.0; }

double clamp_hfov(double hfov, double lens) { return lens < 0.5 ? std::clamp(hfov, 30.0, 150.0) : std::clamp(hfov, 60.0, 330.0); }

void apply_lens_preset(CameraView& v, LensKind lens) {
    // Read before the switch, because the cases overwrite the pitch and lens it is judged by.
    const bool planet = is_planet_view(v);
    v.roll_deg = 0;
    switch (lens) {
        case LensKind::Normal:
            // A planet view goes to pitch 0; another view keeps its pitch within 60 degrees, so
            // -75 with lens 0 becomes -60.
            v.pitch_deg = std::clamp(planet ? 0.0 : v.pitch_deg, -60.0, 60.0);
            v.hfov_deg = 100;
            v.lens = 0;
            break;
        case LensKind::Wide:
            if (planet) v.pitch_deg = -10;
            v.hfov_deg = 170;
            v.lens = 1;
            break;
        case LensKind::Planet:
            v.pitch_deg = -90;
            v.hfov_deg = 300;
            v.lens = 1;
            break;
    }
}

void reset_base_view(DocumentEdit& edit, ClipId clip) {
    if (!reframe_of(edit.document, clip)) return;
    edit.record("Reset view");
    // Looked up again, so no pointer into the document is held across record().
    reframe_of(edit.document, clip)->base = CameraView{0, 0, 0, 100, 0};
}

void set_base_lens(DocumentEdit& edit, ClipId clip, LensKind lens) {
    if (!reframe_of(edit.document, clip)) return;
    edit.record("Change lens");
    apply_lens_preset(reframe_of(edit.document, clip)->base, lens);
}

void set_base_zoom(DocumentEdit& edit, ClipId clip, double hfov) {
    // NaN has to be stopped here: its comparisons are false, so the clamp would let it through.
    if (!std::isfinite(hfov) || !reframe_of(edit.document, clip)) return;
    edit.record_once("Zoom");
    auto& base = reframe_of(edit.document, clip)->base;
    base.hfov_deg = clamp_hfov(hfov, base.lens);
}

void set_level_horizon(DocumentEdit& edit, ClipId clip, bool on) {
    if (!reframe_of(edit.document, clip)) return;
    edit.record("Level horizon");
    reframe_of(edit.document, clip)->level_horizon = on;
}

void apply_camera_to_all_360_clips(DocumentEdit& edit, ClipId from) {
    const auto* chosen = reframe_of(edit.document, from);
    if (!chosen) return;
    // A copy, since the loop also writes to the clip it came from. The other clips keep their own
    // Shots and Me direction.
    const ClipReframe source = *chosen;
    edit.record("Apply camera to all 360 clips");
    for (auto& c : edit.document.timeline.clips)
        if (c.reframe) {
            c.reframe->base = source.base;
            c.reframe->level_horizon = source.level_horizon;
        }
}

}  // namespace corvanta::app::edits
