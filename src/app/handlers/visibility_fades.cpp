// Segment overlay themes, the theme font, the Dark Background switch, and when an overlay is
// shown: its visibility mode, its timed window and its fades.
#include <algorithm>
#include <cmath>

#include "app/handlers/overlay_rows.h"
#include "app/handlers/style_edit.h"
#include "app/handlers/styles.h"
#include "app/state/editor_view_state.h"
#include "app/state/export_session_state.h"
#include "compositor/canvas/overlay_routines.h"
#include "compositor/canvas/settings_edits.h"
#include "core/json/value.h"

namespace corvanta::app::handlers::ui::styles {

namespace {

using compositor::layout::VisibilityWindow;

constexpr float kFadePresets[] = {0.0f, 0.3f, 0.5f, 1.0f};

// The nearest preset; a tie keeps the shorter one.
float fade_position(float v) {
    int best = 0;
    for (int i = 1; i < 4; ++i)
        if (std::fabs(v - kFadePresets[i]) < std::fabs(v - kFadePresets[best])) best = i;
    return static_cast<float>(best);
}

// Kinds whose Dark Background switch animates when the selected overlay takes the change.
bool animates_element_background(OverlayType k) {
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

VisibilityWindow new_window(double start, double end) { return VisibilityWindow{start, end, 0.3f, 0.3f}; }

// Timed windows changed: the timeline's bars follow, and the preview is drawn again.
void window_changed(AppState& state) { rebuild_overlay_bars(state); }

template <bool FadeIn>
void set_fade(AppState& state, float seconds, OverlayType kind) {
    const OverlayElement* before = target_of(state, kind);
    const float old = before && before->visibility_window
                          ? (FadeIn ? before->visibility_window->fade_in : before->visibility_window->fade_out)
                          : 0.3f;
    record(state, FadeIn ? "Set Fade In" : "Set Fade Out");
    OverlayElement* e = target_of(state, kind);
    if (!e || !std::isfinite(seconds)) return;
    if (!e->visibility_window) e->visibility_window = new_window(0.0, 10.0);
    const float v = std::fmax(seconds, 0.0f);
    (FadeIn ? e->visibility_window->fade_in : e->visibility_window->fade_out) = v;
    window_changed(state);
    if (auto key = kind_key(kind, FadeIn ? "fade_in" : "fade_out"))
        state.editor.ui_animations.spring_to(*key, fade_position(v), fade_position(old));
}

}  // namespace

void change_theme(AppState& state, ThemeType theme) {
    record(state, "Change Theme");
    compositor::overlay::set_segment_theme_type(state.document.overlay, &state.document.segment_theme, theme);
    if (state.export_session.analytics) {
        auto props = json::Value::object();
        const auto index = static_cast<std::size_t>(theme);
        props.set("theme", std::string(index < std::size(compositor::segment_overlay::kThemeTypeTexts)
                                           ? compositor::segment_overlay::kThemeTypeTexts[index]
                                           : "Modern"));
        state.export_session.analytics->track("theme_changed", std::move(props));
    }
}

void change_segment_style(AppState& state, OverlayType kind, std::optional<StyleOverride> value) {
    record(state, "Change Style");
    auto& elements = state.document.overlay.layout.elements;
    const auto first = std::find_if(elements.begin(), elements.end(), [&](const auto& e) { return e.overlay_type == kind; });
    if (first != elements.end()) first->style_override = std::move(value);
    if (kind == OverlayType::SegmentBanner) pop(state, "segment_banner.theme");
    if (kind == OverlayType::SegmentProgress) pop(state, "segment_progress.theme");
    if (kind == OverlayType::SegmentResult) pop(state, "segment_result.theme");
}

void set_theme_font(AppState& state, std::string family) {
    record(state, "Set Theme Font");
    state.document.overlay.styles.custom_font_family = std::move(family);
}

void set_font_weight(AppState& state, std::uint16_t weight) {
    record(state, "Set Font Weight");
    state.document.overlay.styles.custom_font_weight = weight;
}

void reset_theme_font(AppState& state) {
    record(state, "Reset Theme Font");
    auto& styles = state.document.overlay.styles;
    styles.custom_font_family.reset();
    styles.custom_font_weight.reset();
}

void toggle_theme_background(AppState& state, OverlayType kind) {
    auto& map = state.document.overlay.styles.theme_bg_visible;
    const auto it = map.find(kind);
    const bool kind_setting = it == map.end() || it->second;
    if (OverlayElement* e = selected_of(state, {kind})) {
        const bool next = !e->style.theme_bg_visible.value_or(kind_setting);
        const ElementId id = e->id;
        record(state, "Toggle Theme Background");
        element_mut(state, id)->style.theme_bg_visible = next == kind_setting ? std::nullopt : std::optional<bool>(next);
        if (animates_element_background(kind))
            if (auto key = kind_key(kind, "theme_background"))
                state.editor.ui_animations.ease_to(*key, next ? 1.0f : 0.0f, next ? 0.0f : 1.0f);
        return;
    }
    record(state, "Toggle Theme Background");
    const bool next = it == map.end() ? false : !it->second;
    map.insert_or_assign(kind, next);
    if (animates_kind_background(kind))
        if (auto key = kind_key(kind, "theme_background"))
            state.editor.ui_animations.ease_to(*key, next ? 1.0f : 0.0f, next ? 0.0f : 1.0f);
}

void change_visibility(AppState& state, VisibilityMode mode, OverlayType kind) {
    record(state, "Change Visibility");
    OverlayElement* e = target_of(state, kind);
    if (!e) return;
    const VisibilityMode old = e->visibility_mode;
    e->visibility_mode = mode;
    if (mode == VisibilityMode::Timed && !e->visibility_window)
        e->visibility_window = new_window(state.playhead_time, state.playhead_time + 10.0);
    window_changed(state);
    if (mode != old)
        if (auto key = kind_key(kind, "visibility_mode"))
            state.editor.ui_animations.spring_to(*key, mode == VisibilityMode::Timed ? 1.0f : 0.0f,
                                                 old == VisibilityMode::Timed ? 1.0f : 0.0f);
}

void set_visibility_start(AppState& state, OverlayType kind) {
    record(state, "Set Visibility Start");
    OverlayElement* e = target_of(state, kind);
    if (!e) return;
    const double p = state.playhead_time;
    const double s = std::fmax(p, 0.0);
    if (e->visibility_window) {
        e->visibility_window->start = s;
        if (s > e->visibility_window->end) e->visibility_window->end = s + 1.0;
    } else {
        e->visibility_window = new_window(s, p + 10.0);
    }
    window_changed(state);
}

void set_visibility_end(AppState& state, OverlayType kind) {
    record(state, "Set Visibility End");
    OverlayElement* e = target_of(state, kind);
    if (!e) return;
    const double p = state.playhead_time;
    if (e->visibility_window)
        e->visibility_window->end = std::fmax(p, e->visibility_window->start + 0.1);
    else
        e->visibility_window = new_window(0.0, std::fmax(p, 0.1));
    window_changed(state);
}

void set_fade_in(AppState& state, float seconds, OverlayType kind) { set_fade<true>(state, seconds, kind); }

void set_fade_out(AppState& state, float seconds, OverlayType kind) { set_fade<false>(state, seconds, kind); }

}  // namespace corvanta::app::handlers::ui::styles
