#pragma once
// The voxel-luxe primitive's geometry: content pixels and the clip rectangle from the logical
// bounds, the supersampled offscreen target size, and the resize hysteresis.
#include <cstdint>
#include <optional>

#include "compositor/drawing/geometry.h"

namespace corvanta::compositor::voxel_luxe {

struct Size2 {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool operator==(const Size2&) const = default;
};

// The size an effect is first built at: at least 16, twice the content up to a long side of
// 1024, 2048 up to 2048, 1:1 up to 4096, then scaled down to 4096.
[[nodiscard]] Size2 effect_render_size(std::uint32_t width, std::uint32_t height);
// The pipeline's target size for the content; the segment panel supersamples by two up to 2048.
[[nodiscard]] Size2 target_size(std::uint32_t width, std::uint32_t height, bool segment_panel);

struct Viewport {
    std::uint32_t width = 0, height = 0;  // physical pixels
    float scale_factor = 1.0f;
    // With no laid-out legibility: the layout's look raises its texts on a small square file
    // (style::raised_on_small_square_file).
    bool small_square_raised = true;
};

struct Placement {
    Size2 content;
    drawing::PointF ndc_min;  // left, top
    drawing::PointF ndc_max;  // right, bottom
    float height_fraction = 1.0f;
    float width_fraction = 1.0f;
    drawing::RectF pixels;  // where the content is drawn, in physical pixels
};

// With the flame on, the readout's content reaches this many of its element's heights above the
// element's top: the plume rises about one and a half times the digits' height above them.
inline constexpr float kFlameRoom = 1.0f;

// A readout's unit or label is raised to stay legible: its capitals this much taller than the
// least legible capital (the tilted glyphs, their bevels' shading and the smoothing take a little
// off), on a dark casing reaching so far, and standing so far above the value's face (4 px clear
// past the dark rings the blit draws round either), all in px at 1080 lines; the value's glow,
// which reaches in proportion to the readout's size, adds a share of the height it is fitted to.
inline constexpr float kCaptionMargin = 1.25f;
inline constexpr float kCaptionCasingPx = 2.0f;
inline constexpr float kCaptionGapPx = 9.5f;
inline constexpr float kCaptionGlowShare = 0.06f;
// Over the flame the raised caption stands in the flame's own room, and this much taller again:
// at the least size its letters' seven dot rows were about 1.6 px, and the M's point ran into its
// stems ("KMH" read "KNH"); at about 1.85 px it stands apart.
inline constexpr float kFlameCaptionGain = 1.15f;
// On a small frame a raised caption's glyph models lose their strokes to the bevels and the
// smoothing: at 960 x 540 the least legible capital (4.5 px, 9 px at 1080 lines in proportion)
// blurred into blobs. Under 768 lines the caption is sized from 6.4 px (capitals of 8 px with the
// margin above), and on frames smaller than 540 lines from 1.42 times its own least size.
inline constexpr float kCaptionLeastCapPx = 6.4f;
inline constexpr float kCaptionSmallFrameGain = kCaptionLeastCapPx / 4.5f;
// The dark rim round a readout's pale digits, in px past their edge, for a frame whose least
// legible capital is `least_cap` px: 2 px at 1080 lines, in proportion on larger frames and never
// less. Over snow the pale face stands at about 1.1:1; the rim must be wide enough to carry the
// figure's shape on its own.
[[nodiscard]] float rim_reach(float least_cap);
// Whether a readout's figures, fitted into `height` px below its `top_room` share, stand so small
// (under about 19 px) that a "1"'s stem is three pixels across or less.
[[nodiscard]] bool small_figures(std::uint32_t height, float top_room);

// The room above a readout fitted `fitted` px high that its raised unit takes past the room the
// model's own unit stands in, for capitals of at least `least_cap` px; none for a readout large
// enough that its unit needs no raising.
[[nodiscard]] float caption_room(float least_cap, float fitted);

// The Pixel Segment panel is fitted into its rectangle as one model, so its smallest words (the
// bar, box and marker labels and the distance: capitals of 0.125 of a 1.8-unit glyph, in a kit
// framed 12.3 x 5.8 units) shrink with it. The growth its rectangle, `width` x `height` px, needs
// for those capitals to stand `least_cap` px tall; 1 when they do already.
[[nodiscard]] float segment_panel_growth(float least_cap, float width, float height);
// The share of a panel's rectangle, `width` x `height` px, above its ink: the kit stands in the
// middle of its view, and the tilt and the glow reach a little past its framed top.
[[nodiscard]] float segment_panel_ink_top(float width, float height);
// `rect` grown by `grow` within `room`, as far as it fits: each side keeps its share of the room
// beside it, so a rect in a corner stays there and a centred one grows about its centre.
[[nodiscard]] drawing::RectF grown_in_room(const drawing::RectF& rect, const drawing::RectF& room, float grow);

// Where a voxel-luxe readout draws for the rectangle its content fills: 18 % wider on each side,
// 30 % taller below for the reflection and, with the flame, the flame's room above.
struct SpillPlacement {
    drawing::RectF rect;
    float height_fraction = 1.0f;  // of the rectangle, the content's (the room included)
    float width_fraction = 1.0f;
    float top_room = 0.0f;  // of the content's height, above the element's own top
};
[[nodiscard]] SpillPlacement spill_placement(const drawing::RectF& content, bool flame);

// None for bounds under one logical unit on either side. With `whole_pixels_across` the content
// spans its own width in pixels from a pixel edge, the room beside it whole pixels too: the
// target's columns and the blit's layers then fall on the picture's pixels alike wherever the
// element stands.
[[nodiscard]] std::optional<Placement> place(const drawing::RectF& bounds, const Viewport& viewport, float height_fraction,
                                             float width_fraction, bool segment_panel, bool whole_pixels_across = false);

// Three prepares asking for the same new size re-create the targets; the force flag at once.
struct PendingResize {
    bool pending = false;
    Size2 size;
    std::uint32_t count = 0;
};
// True when the targets are re-created at `target` now.
[[nodiscard]] bool resize_now(PendingResize& pending, Size2 current, Size2 target, bool force);

}  // namespace corvanta::compositor::voxel_luxe
