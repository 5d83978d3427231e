/*
 * Each setter applies one inspector change to the document held by a DocumentEdit, calling record
 * with the name of the change before it writes anything. Values needed from the old state, such as
 * the previous fade or background setting, are therefore read ahead of the write and passed on as
 * the animation's starting point. Setters with a key animate only when the caller supplies one.
 * The visibility setters and both fades work on the element from target_of and share one optional
 * window, which is created on first need.
 */
#include "app/edits/visibility_fades.h"

#include <algorithm>
#include <cmath>

#include "app/edits/element_edits.h"
#include "compositor/canvas/settings_edits.h"

namespace corvanta::app::edits {

namespace {

using compositor::layout::VisibilityWindow;

// The index in this table, not the number of seconds, is what the fade animation moves between.
// The loop in fade_position has its bound of 4 written out, so a new preset must change both.
constexpr float kFadePresets[] = {0.0f, 0.3f, 0.5f, 1.0f};

// The nearest preset; a tie keeps the shorter one.
float fade_position(float v) {
    // For 0.8 the distances to the presets are 0.8, 0.5, 0.3 and 0.2, so the result is position 3.
    // The strict comparison is what lets the earlier, shorter preset win a tie.
    int best = 0;
    for (int i = 1; i < 4; ++i)
        if (std::fabs(v - kFadePresets[i]) < std::fabs(v - kFadePresets[best])) best = i;
    return static_cast<float>(best);
}

// Kinds whose Dark Background switch animates when the selected overlay takes the change.
bool animates_element_background(OverlayType k) {
    using K = OverlayType;
    // Every kind listed here is also in animates_kind_background, which has more. Cadence, for
    // example, animates only through the kind-wide setting. A kind outside the lists still
    // switches, just without animation.
    switch (k) {
        case K::SpeedGauge:
        case K::AverageSpeed:
        case K::SectionAvgSpeed:
        case K::SectionAvgGrade:
        case K::Gradient:
        case K::HeartRate:
        case K::HeartRateZone:
        case K::Power:
        case K::Clock: return true;
        default: return false;
    }
}

// Kinds whose Dark Background switch animates when the kind-wide setting changes.
bool animates_kind_background(OverlayType k) {
    using K = OverlayType;
    switch (k) {
        case K::SpeedGauge:
        case K::AverageSpeed:
        case K::SectionAvgSpeed:
        case K::SectionAvgGrade:
        case K::Gradient:
        case K::HeartRate:
        case K::HeartRateZone:
        case K::Power:
        case K::Cadence:
        case K::Temperature:
        case K::Elevation:
        case K::ElevationGain:
        case K::ElevationGainLoss:
        case K::ElevationGraph:
        case K::PowerGraph:
        case K::HeartRateGraph:
        case K::MiniMap:
        case K::Compass:
        case K::PowerZones:
        case K::NormalizedPower:
        case K::AveragePower:
        case K::VariabilityIndex:
        case K::Pace:
        case K::AveragePace:
        case K::Splits:
        case K::GradeAdjustedPace:
        case K::FinishProjection:
        case K::PaceVsTarget:
        case K::Kilojoules:
        case K::PowerToWeight:
        case K::TrainingStress:
        case K::WbalGauge:
        case K::TimeInZones:
        case K::Clock:
        case K::DistanceLeft:
        case K::RideDuration: return true;
        default: return false;
    }
}

// Both fades start at 0.3, the same value set_fade assumes for an element with no window, so the
// two must change together.
VisibilityWindow new_window(double start, double end) { return VisibilityWindow{start, end, 0.3f, 0.3f}; }

// One body serves both fades; FadeIn picks the field and the recorded name at compile time.
template <bool FadeIn>
void set_fade(DocumentEdit& edit, float seconds, OverlayType kind, const std::optional<std::string>& key) {
    // The old fade has to be read before the write below, because the spring starts from it. The
    // element is looked up again after record instead of reusing this pointer.
    const OverlayElement* before = target_of(edit, kind);
    const float old = before && before->visibility_window
                          ? (FadeIn ? before->visibility_window->fade_in : before->visibility_window->fade_out)
                          : 0.3f;
    edit.record(FadeIn ? "Set Fade In" : "Set Fade Out");
    OverlayElement* e = target_of(edit, kind);
    // NaN and infinity leave the window and the animation untouched. A negative number passes and
    // becomes 0 below.
    if (!e || !std::isfinite(seconds)) return;
    // An element without a window gets one from 0 to 10, and the fade that is not being set keeps
    // 0.3.
    if (!e->visibility_window) e->visibility_window = new_window(0.0, 10.0);
    const float v = std::fmax(seconds, 0.0f);
    (FadeIn ? e->visibility_window->fade_in : e->visibility_window->fade_out) = v;
    if (key) edit.spring_to(*key, fade_position(v), fade_position(old));
}

}  // namespace

void set_segment_theme(DocumentEdit& edit, compositor::segment_overlay::ThemeType theme) {
    edit.record("Change Theme");
    compositor::overlay::set_segment_theme_type(edit.document.overlay, &edit.document.segment_theme, theme);
}

void change_segment_style(DocumentEdit& edit, OverlayType kind, std::optional<compositor::style::StyleOverride> value) {
    edit.record("Change Style");
    auto& elements = edit.document.overlay.layout.elements;
    // Only the first element of the kind changes; later ones of the same kind keep their style.
    // With no match, nothing is assigned but the pop calls below still run.
    const auto first = std::find_if(elements.begin(), elements.end(), [&](const auto& e) { return e.overlay_type == kind; });
    if (first != elements.end()) first->style_override = std::move(value);
    if (kind == OverlayType::SegmentBanner) edit.pop("segment_banner.theme");
    if (kind == OverlayType::SegmentProgress) edit.pop("segment_progress.theme");
    if (kind == OverlayType::SegmentResult) edit.pop("segment_result.theme");
}

void set_theme_font(DocumentEdit& edit, std::string family) {
    edit.record("Set Theme Font");
    edit.document.overlay.styles.custom_font_family = std::move(family);
}

void set_font_weight(DocumentEdit& edit, std::uint16_t weight) {
    edit.record("Set Font Weight");
    edit.document.overlay.styles.custom_font_weight = weight;
}

void reset_theme_font(DocumentEdit& edit) {
    edit.record("Reset Theme Font");
    auto& styles = edit.document.overlay.styles;
    // Family and weight are cleared together under one recorded change.
    styles.custom_font_family.reset();
    styles.custom_font_weight.reset();
}

void toggle_theme_background(DocumentEdit& edit, OverlayType kind, std::optional<std::string> key) {
    auto& map = edit.document.overlay.styles.theme_bg_visible;
    const auto it = map.find(kind);
    // A kind without a map entry counts as on.
    const bool kind_setting = it == map.end() || it->second;
    if (OverlayElement* e = selected_of(edit, {kind})) {
        // The element's own value wins, and the kind-wide setting fills in when it has none.
        const bool next = !e->style.theme_bg_visible.value_or(kind_setting);
        // The id is kept so that the element can be fetched afresh once record has run.
        const ElementId id = e->id;
        edit.record("Toggle Theme Background");
        // An override is stored only while it differs from the kind-wide setting. With the kind
        // on, the first toggle stores false and the second clears the override, so the element
        // follows later kind-wide changes again.
        element_mut(edit.document, id)->style.theme_bg_visible = next == kind_setting ? std::nullopt : std::optional<bool>(next);
        if (animates_element_background(kind) && key) edit.ease_to(*key, next ? 1.0f : 0.0f, next ? 0.0f : 1.0f);
        return;
    }
    edit.record("Toggle Theme Background");
    auto& kinds = edit.document.overlay.styles.theme_bg_visible;
    const auto found = kinds.find(kind);
    // A missing entry means on, so the first toggle stores false.
    const bool next = found == kinds.end() ? false : !found->second;
    kinds.insert_or_assign(kind, next);
    if (animates_kind_background(kind) && key) edit.ease_to(*key, next ? 1.0f : 0.0f, next ? 0.0f : 1.0f);
}

void change_visibility(DocumentEdit& edit, VisibilityMode mode, OverlayType kind, std::optional<std::string> key) {
    edit.record("Change Visibility");
    OverlayElement* e = target_of(edit, kind);
    if (!e) return;
    const VisibilityMode old = e->visibility_mode;
    e->visibility_mode = mode;
    // An existing window is kept, and leaving Timed does not clear it, so switching back restores
    // the earlier times and fades.
    if (mode == VisibilityMode::Timed && !e->visibility_window)
        e->visibility_window = new_window(edit.playhead_time, edit.playhead_time + 10.0);
    // Position 1 stands for Timed and 0 for any other mode. Choosing the current mode again starts
    // no animation.
    if (mode != old && key)
        edit.spring_to(*key, mode == VisibilityMode::Timed ? 1.0f : 0.0f, old == VisibilityMode::Timed ? 1.0f : 0.0f);
}

void set_visibility_start(DocumentEdit& edit, OverlayType kind) {
    edit.record("Set Visibility Start");
    OverlayElement* e = target_of(edit, kind);
    if (!e) return;
    const double p = edit.playhead_time;
    const double s = std::fmax(p, 0.0);
    if (e->visibility_window) {
        e->visibility_window->start = s;
        // The end moves only when the new start has passed it: a window from 2 to 8 with the
        // playhead at 9 becomes 9 to 10.
        if (s > e->visibility_window->end) e->visibility_window->end = s + 1.0;
    } else {
        e->visibility_window = new_window(s, p + 10.0);
    }
}

void set_visibility_end(DocumentEdit& edit, OverlayType kind) {
    edit.record("Set Visibility End");
    OverlayElement* e = target_of(edit, kind);
    if (!e) return;
    const double p = edit.playhead_time;
    if (e->visibility_window)
        e->visibility_window->end = std::fmax(p, e->visibility_window->start + 0.1);
    else
        e->visibility_window = new_window(0.0, std::fmax(p, 0.1));
}

void set_fade_in(DocumentEdit& edit, float seconds, OverlayType kind, std::optional<std::string> key) {
    set_fade<true>(edit, seconds, kind, key);
}

void set_fade_out(DocumentEdit& edit, float seconds, OverlayType kind, std::optional<std::string> key) {
    set_fade<false>(edit, seconds, kind, key);
}

}  // namespace corvanta::app::edits
