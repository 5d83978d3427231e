/*
 * Builds six immutable overlay themes and selects one by theme type. Small helpers fill the
 * banner, progress and result records from the values that vary between themes and fix the rest.
 * Four builders spell out a whole theme this way, while Minimal and Retro Pixel start from a fresh
 * Modern value and overwrite fields, so an edit to Modern reaches them too. Each preset accessor
 * keeps its theme in a function-local static, and theme_preset maps a type to an accessor.
 */
#include "compositor/segment_overlay/theme_presets.h"

namespace corvanta::compositor::segment_overlay {

namespace {

using E = SegmentEasing;
using C = SerializableColor;

// The second member stays empty, so a theme made through this helper carries nothing but the kind.
CelebrationMode celebration(CelebrationMode::Kind kind) { return {kind, std::nullopt}; }

// Fills BannerConfig by position, so the order must match its members; two neighbouring floats or
// flags could be swapped and still compile. The themes share the top position, CubicIn on the way
// out and the five true flags. Modern passes 0.5, 3.0 and 0.4 for in, hold and out, 3.9 in sum.
BannerConfig banner(SlideDirection slide, float in, float hold, float out, E easing_in, BannerStyle style, float height,
                    float padding) {
    return {
        BannerPosition::Top, slide, in, hold, out, easing_in, E::CubicIn, style, true, true, true, true, true, height, padding};
}

// Of the six flags in this record, delta_kom is the one a caller can choose; the rest are true for
// each theme built here.
ProgressConfig progress(bool delta_kom, float height, float padding, float fade) {
    return {ProgressPosition::Bottom,
            ProgressStyle::Detailed,
            true,
            true,
            true,
            delta_kom,
            true,
            height,
            padding,
            fade,
            E::CubicOut,
            true,
            "PR"};
}

// Puts a fixed 5.0f between in and out and ends on a fixed 0.95f, so the themes share both. Card
// is fixed here as well, which is why build_minimal has to replace the style afterwards.
ResultConfig result(ResultAnimation animation, float in, float out, E easing_in, CelebrationMode::Kind kind, bool kom_comparison,
                    float width) {
    return {animation, in,   5.0f,           out,   easing_in, E::CubicIn, ResultStyle::Card, celebration(kind),
            true,      true, kom_comparison, width, 0.95f};
}

// Also the base of Minimal and Retro Pixel. The fifteen colours are matched by position, so one
// added or dropped in the middle shifts each later colour into another role with no type error.
SegmentOverlayTheme build_modern() {
    return {"Modern",
            "Apple-inspired frosted glass with refined typography",
            ThemeType::Modern,
            banner(SlideDirection::Top, 0.5f, 3.0f, 0.4f, E::CubicOut, BannerStyle::Glass, 0.11f, 0.02f),
            progress(false, 0.075f, 0.025f, 0.3f),
            result(ResultAnimation::ScaleUp, 0.45f, 0.35f, E::BackOut, CelebrationMode::Kind::Auto, false, 0.65f),
            {C{0.15f, 0.15f, 0.17f, 0.78f}, C{1, 1, 1, 1}, C{0.86f, 0.86f, 0.88f, 0.85f}, C{1, 0.84f, 0.47f, 1},
             C{0.3f, 0.85f, 0.39f, 1}, C{1, 0.42f, 0.208f, 1}, C{1, 0.84f, 0.25f, 1}, C{1, 0.68f, 0.26f, 1},
             C{1, 0.55f, 0.25f, 1}, C{1, 0.38f, 0.26f, 1}, C{0.98f, 0.27f, 0.27f, 1}, C{1, 0.42f, 0.208f, 1},
             C{0.35f, 0.35f, 0.38f, 0.5f}, C{0.3f, 0.85f, 0.39f, 1}, C{0.98f, 0.27f, 0.27f, 1}}};
}

SegmentOverlayTheme build_gradient() {
    return {"Gradient",
            "Modern glass morphism with soft gradients and elegant transitions",
            ThemeType::Gradient,
            banner(SlideDirection::Top, 0.45f, 2.8f, 0.35f, E::CubicOut, BannerStyle::Glass, 0.09f, 0.025f),
            progress(false, 0.07f, 0.025f, 0.25f),
            result(ResultAnimation::ScaleUp, 0.4f, 0.4f, E::CubicOut, CelebrationMode::Kind::Auto, true, 0.65f),
            {C{0.12f, 0.1f, 0.18f, 0.78f}, C{0.98f, 0.98f, 1, 1}, C{0.8f, 0.78f, 0.88f, 0.88f}, C{1, 0.8f, 0.35f, 1},
             C{0.4f, 0.9f, 0.7f, 1}, C{0.65f, 0.7f, 1, 1}, C{0.95f, 0.9f, 0.5f, 1}, C{1, 0.75f, 0.45f, 1}, C{1, 0.6f, 0.45f, 1},
             C{0.95f, 0.45f, 0.45f, 1}, C{0.85f, 0.35f, 0.45f, 1}, C{0.7f, 0.5f, 1, 1}, C{0.25f, 0.22f, 0.35f, 0.6f},
             C{0.4f, 0.9f, 0.7f, 1}, C{1, 0.55f, 0.55f, 1}}};
}

// The one theme with a solid banner, a left slide and delta_kom switched on.
SegmentOverlayTheme build_led() {
    return {
        "LED",
        "Industrial segmented display with amber/red indicators",
        ThemeType::LED,
        banner(SlideDirection::Left, 0.3f, 2.5f, 0.25f, E::CubicOut, BannerStyle::Solid, 0.085f, 0.02f),
        progress(true, 0.075f, 0.02f, 0.15f),
        result(ResultAnimation::Fade, 0.25f, 0.25f, E::CubicOut, CelebrationMode::Kind::Subtle, true, 0.65f),
        {C{0.08f, 0.08f, 0.06f, 0.94f}, C{1, 0.85f, 0.3f, 1}, C{0.8f, 0.7f, 0.3f, 0.85f}, C{1, 0.85f, 0, 1}, C{0.2f, 1, 0.3f, 1},
         C{0.3f, 0.6f, 1, 1}, C{1, 0.9f, 0.2f, 1}, C{1, 0.75f, 0.1f, 1}, C{1, 0.55f, 0, 1}, C{1, 0.35f, 0, 1}, C{1, 0.15f, 0, 1},
         C{1, 0.75f, 0, 1}, C{0.2f, 0.18f, 0.1f, 0.8f}, C{0.2f, 1, 0.3f, 1}, C{1, 0.2f, 0.1f, 1}}};
}

// Shares Modern's progress settings and eleven of its fifteen colours; the first, third, twelfth
// and last differ, and the result is wider at 0.85f against 0.65f.
SegmentOverlayTheme build_cyberpunk() {
    return {"Cyberpunk",
            "Futuristic segmented bar HUD with digital readouts",
            ThemeType::Cyberpunk,
            banner(SlideDirection::Top, 0.55f, 3.0f, 0.3f, E::CubicInOut, BannerStyle::Glass, 0.11f, 0.02f),
            progress(false, 0.075f, 0.025f, 0.3f),
            result(ResultAnimation::ScaleUp, 0.45f, 0.35f, E::BackOut, CelebrationMode::Kind::Auto, false, 0.85f),
            {C{0.12f, 0.12f, 0.14f, 0.82f}, C{1, 1, 1, 1}, C{0.69f, 0.69f, 0.72f, 0.85f}, C{1, 0.84f, 0.47f, 1},
             C{0.3f, 0.85f, 0.39f, 1}, C{1, 0.42f, 0.208f, 1}, C{1, 0.84f, 0.25f, 1}, C{1, 0.68f, 0.26f, 1},
             C{1, 0.55f, 0.25f, 1}, C{1, 0.38f, 0.26f, 1}, C{0.98f, 0.27f, 0.27f, 1}, C{0.91f, 0.44f, 0.23f, 1},
             C{0.35f, 0.35f, 0.38f, 0.5f}, C{0.3f, 0.85f, 0.39f, 1}, C{0.88f, 0.14f, 0.16f, 1}}};
}

SegmentOverlayTheme build_minimal() {
    // Calls the builder and not modern_preset(), so the edits below work on a separate value and
    // leave the shared Modern theme alone.
    SegmentOverlayTheme t = build_modern();
    t.name = "Minimal";
    t.description = "Text-first segment overlays with restrained chrome";
    t.theme_type = ThemeType::Minimal;
    t.banner.style = BannerStyle::TextOnly;
    t.banner.height_fraction = 0.095f;
    t.progress.show_ghost_bar = false;
    // The animation changes, but the BackOut easing and the 0.45f and 0.35f times stay as Modern
    // set them.
    t.result.animation = ResultAnimation::Fade;
    t.result.style = ResultStyle::Minimal;
    t.result.width_fraction = 0.55f;
    // Colours not assigned from here on keep Modern's values.
    t.colors.background = {0, 0, 0, 0.2f};
    t.colors.text_primary = {1, 1, 1, 1};
    t.colors.text_secondary = {0.82f, 0.82f, 0.82f, 0.9f};
    t.colors.progress_fill = {1, 1, 1, 1};
    t.colors.progress_bg = {1, 1, 1, 0.22f};
    return t;
}

// Differs from Modern in name, description and type alone, so code that must tell the two apart
// has to look at one of these.
SegmentOverlayTheme build_retro_pixel() {
    SegmentOverlayTheme t = build_modern();
    t.name = "Retro Pixel";
    t.description = "Arcade voxel segment panel";
    t.theme_type = ThemeType::RetroPixel;
    return t;
}

}  // namespace

// The static is initialised on the first call, and the language makes concurrent first calls wait
// for it. The reference stays valid until static destruction, so callers need no copy.
const SegmentOverlayTheme& modern_preset() {
    static const SegmentOverlayTheme t = build_modern();
    return t;
}
const SegmentOverlayTheme& gradient_preset() {
    static const SegmentOverlayTheme t = build_gradient();
    return t;
}
const SegmentOverlayTheme& led_preset() {
    static const SegmentOverlayTheme t = build_led();
    return t;
}
const SegmentOverlayTheme& cyberpunk_preset() {
    static const SegmentOverlayTheme t = build_cyberpunk();
    return t;
}
const SegmentOverlayTheme& minimal_preset() {
    static const SegmentOverlayTheme t = build_minimal();
    return t;
}
const SegmentOverlayTheme& retro_pixel_preset() {
    static const SegmentOverlayTheme t = build_retro_pixel();
    return t;
}

// The switch has no default label, which lets a compiler warn when a new ThemeType has no case.
const SegmentOverlayTheme& theme_preset(ThemeType type) {
    switch (type) {
        case ThemeType::Modern: return modern_preset();
        case ThemeType::Gradient: return gradient_preset();
        case ThemeType::LED: return led_preset();
        case ThemeType::Cyberpunk: return cyberpunk_preset();
        case ThemeType::Minimal: return minimal_preset();
        case ThemeType::RetroPixel: return retro_pixel_preset();
    }
    // Reached when the value matches no case, for instance after a cast from an unchecked number;
    // the caller still gets a usable theme.
    return modern_preset();
}

}  // namespace corvanta::compositor::segment_overlay
