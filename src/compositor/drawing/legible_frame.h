#pragma once
// Keeps an element readable over any footage, whatever its widget draws: no text whose capitals
// are shorter than a viewer reads at the output's size, and a dark casing under every opaque light
// text and mark, drawn for the whole element before its ink so that neighbouring marks never
// shade each other. The layer cache records through it, so what it keeps holds the casing too.
#include <cmath>
#include <functional>
#include <optional>

#include "compositor/drawing/draw_target.h"

namespace corvanta::compositor::drawing {

struct Casing {
    Rgba colour{0.0f, 0.0f, 0.0f, 1.0f};
    float reach = 1.75f;  // px past the ink's edge
    bool operator==(const Casing&) const = default;
};

struct Legibility {
    float least_cap_height = 0.0f;  // px; 0 keeps every size
    std::optional<Casing> casing;
    float opacity = 1.0f;  // the element's: its marks fade with it, and so do their casings
    // The window of the frame the elements are laid out in, when not the whole frame (a portrait
    // window of a landscape preview): a widget that grows keeps to it as the export's frame.
    std::optional<RectF> room;
    // The lines of the file's own frame the element is drawn for (the export's file, or the one a
    // preview shows), and the picture's pixels per pixel of that file; none when no file is known.
    std::optional<float> file_lines;
    float file_scale = 1.0f;
    // The target's pixels per drawn unit (2 on a HiDPI screen): a least stroke is a pixel of the
    // screen, not of the drawing's units.
    float pixel_scale = 1.0f;
    // Raised on an upright file narrower than 720 px, whose width holds no wider widgets.
    bool narrow_file = false;
    // The file's frame is taller than wide.
    bool upright_file = false;
    bool operator==(const Legibility&) const = default;
};

// What every overlay element keeps to in a video of that size: capitals at least 9 px tall and a
// casing reaching 1.75 px at 1080 lines, in proportion at other sizes, the capitals never under
// 8 px on landscape frames of 960 x 540 or more, on upright or square frames 720 or more wide
// (the 720p upright and square files) and on upright frames 540 to 720 wide (a 540 x 960 file),
// the casing in proportion to them and never under 1.25 px. On a square frame 540 to 720 wide
// (a 540 x 540 file) the same 8 px where `small_square_raised`, for the looks whose layouts hold
// them there (style::raised_on_small_square_file), else in proportion.
[[nodiscard]] Legibility overlay_legibility(SizeF video, float opacity, bool small_square_raised = true);
// The same for elements laid out in `window` of a larger frame (the picture a frame shows): the
// least size follows the window, and a widget that grows keeps to it; the casing stays in
// proportion, as the frame scaled to the window shows it.
[[nodiscard]] Legibility laid_out_legibility(const RectF& window, float opacity);
// What a file of `file` pixels keeps to for elements laid out in `window`, in a picture that shows
// the file `scale` times its size: the file's least size and casing, scaled. At scale 1 the
// picture draws what the file holds; at another, the same picture scaled. A `window` of the whole
// file at scale 1 keeps to overlay_legibility. No file (or no scale): laid_out_legibility.
[[nodiscard]] Legibility framed_legibility(const RectF& window, SizeF file, float scale, float opacity,
                                           bool small_square_raised = true);
// Whether elements laid out in a window of `window` pixels of a file of `file` pixels are on a
// square file 540 to 720 wide, raised there only for the looks that hold it.
[[nodiscard]] bool narrow_square_file(SizeF window, SizeF file);

// Whether a colour of an element at that opacity is opaque and light enough to carry a casing.
[[nodiscard]] bool takes_casing(const Rgba& colour, float opacity);

class LegibleFrame final : public DrawTarget {
public:
    enum class Pass : std::uint8_t { Casing, Ink };
    LegibleFrame(DrawTarget& inner, const Legibility& legibility, Pass pass)
        : inner_(inner), legibility_(legibility), pass_(pass) {}

    [[nodiscard]] SizeF size() const override { return inner_.size(); }
    void fill(const Path& path, const Rgba& colour) override;
    void stroke(const Path& path, const Stroke& stroke) override;
    void fill_text(const TextRun& run) override;
    void stroke_text_outlines(const TextRun& run, const Stroke& stroke) override;
    void draw_image(const ImageRef& image, const RectF& dst, const ImageOptions& options) override;
    void underlay(bool on) override { inner_.underlay(on); }
    [[nodiscard]] bool shows_pixels() const override { return inner_.shows_pixels(); }

    [[nodiscard]] DrawTarget& inner() const { return inner_; }
    [[nodiscard]] const Legibility& legibility() const { return legibility_; }
    [[nodiscard]] Pass pass() const { return pass_; }

private:
    [[nodiscard]] TextRun readable(const TextRun& run) const;
    [[nodiscard]] std::optional<Stroke> casing_for(const Rgba& colour, float width, const Stroke* like) const;

    DrawTarget& inner_;
    Legibility legibility_;
    Pass pass_;
};

// The size a run of that size and font is drawn at by the element being drawn on this thread
// (draw_legibly): widgets that place characters or rows themselves lay them out at this size.
// The size itself outside draw_legibly.
[[nodiscard]] float readable_size(float size, const Font& font);
// The height of a capital the font draws at the readable size of `size`.
[[nodiscard]] float readable_cap_height(float size, const Font& font);
// The shaped width of the run drawn at its readable size.
[[nodiscard]] float readable_width(const TextRun& run);
// The room a reader needs between two words on one line, the smaller set at `size`: a third of
// its size as drawn.
[[nodiscard]] float word_space(float size, const Font& font);
// The box of the ink of its letters, drawn at its readable size; none when it draws nothing.
[[nodiscard]] std::optional<RectF> readable_ink(const TextRun& run);

// The rectangle a widget lays itself out in when its smallest text, `least_size` px tall as laid
// out in `rect`, would be drawn larger to stay legible: `rect` grown by as much (grown_within), so
// that every text keeps its room among the others and none is raised. `rect` itself when nothing
// would be raised.
[[nodiscard]] RectF legible_layout(const DrawTarget& frame, const RectF& rect, float least_size, const Font& font);
// A length given in pixels of a 1080-line frame, in proportion to the frame the element being
// drawn on this thread is laid out for (draw_legibly); the length itself outside it.
[[nodiscard]] float legible_px(float at_1080);
// The lines of the file's frame the element being drawn on this thread is drawn for, and the
// picture's pixels per pixel of it (draw_legibly with overlay_legibility or framed_legibility):
// a length of the file is that times the scale here. None outside draw_legibly or with no file.
struct FileFrameLines {
    float lines;
    float scale;
};
[[nodiscard]] std::optional<FileFrameLines> file_frame_lines();
// Whether the element being drawn on this thread is raised on an upright file under 720 px wide
// (draw_legibly): a widget wide enough for its raised texts grows in height alone there.
[[nodiscard]] bool on_narrow_file();
// Whether the element being drawn on this thread is drawn for an upright file under 1080 px wide
// (draw_legibly): the narrow ones, the 720p upright and 4:5 files.
[[nodiscard]] bool on_small_upright_file();
// The same on a square file 540 to 720 wide (laid out in a square window), whose frame is full
// enough that raised widgets keep their laid-out width where they can.
[[nodiscard]] bool on_narrow_square_file(const DrawTarget& frame);
// The window the element being drawn on this thread is laid out in (draw_legibly): its
// legibility's room, else the whole frame.
[[nodiscard]] RectF layout_room(const DrawTarget& frame);
// `rect` grown by `grow` (none below 1), keeping its place in the layout room: the room left on either
// side of it keeps its share, so a rect inside the frame stays inside, one in a corner stays there
// and a centred one grows about its centre.
[[nodiscard]] RectF grown_within(const DrawTarget& frame, const RectF& rect, float grow);

// A compact card w x h where the laid-out rect's corner of the frame keeps it, its top where laid out;
// with `dark_background` its dark plate is drawn there, corners rounded by `radius`.
RectF compact_card_plate(DrawTarget& frame, const RectF& rect, float w, float h, float radius, float opacity,
                         bool dark_background);
// The most `rect` grows by within the layout room: grown_within by it stays inside the room, along
// the width alone when `width_only`. 1 when the rect cannot grow or has no size to grow from
// (a zero or unknown extent).
[[nodiscard]] float growth_limit(const DrawTarget& frame, const RectF& rect, bool width_only = false);

// The growth a widget lays itself out at: `needed(g)` is the growth its texts want when it is laid
// out grown by `g` (1 or less when they fit). A widget grown far enough draws its texts larger
// again, so it is asked twice, or once when its growth does not move.
template <class Needed>
[[nodiscard]] float settled_growth(const Needed& needed) {
    float grow = 1.0f;
    for (int pass = 0; pass < 2; ++pass) {
        const float next = std::fmax(grow, static_cast<float>(needed(grow)));
        if (next == grow) break;
        grow = next;
    }
    return grow;
}

// Whether the target is the casing pass of draw_legibly: a routine that counts or caches its
// calls has nothing of its own to do there.
[[nodiscard]] bool casing_pass(const DrawTarget& frame);

// How much larger an element must be laid out for its texts to need no raising: the most any
// text it draws is raised to stay legible, and the most it grows its box for that (1: neither).
struct LegibilityNeeds {
    float raise = 1.0f;
    float growth = 1.0f;
    [[nodiscard]] float most() const { return std::fmax(raise, growth); }
};
// Collects the needs of what is drawn legibly on this thread while it lives.
class LegibilityProbe {
public:
    LegibilityProbe();
    ~LegibilityProbe();
    LegibilityProbe(const LegibilityProbe&) = delete;
    LegibilityProbe& operator=(const LegibilityProbe&) = delete;
    [[nodiscard]] const LegibilityNeeds& needs() const { return needs_; }

private:
    LegibilityNeeds needs_;
    LegibilityNeeds* before_;
};

// Draws what `draw` draws: with a casing and a frame that shows pixels, first the casing of all of
// it (marked as an underlay), then its ink; else its ink alone. Both with texts no smaller than the
// least cap height.
void draw_legibly(DrawTarget& frame, const Legibility& legibility, const std::function<void(DrawTarget&)>& draw);

// Whether the element being drawn on this thread (draw_legibly) raises its texts past their
// proportion to the frame it is laid out in.
[[nodiscard]] bool raised_past_proportion(const DrawTarget& frame);
// Draws what `draw` draws as the element being drawn legibly on this thread would draw it with its
// texts and casing in proportion to the frame it is laid out in: for a part of it that finds no room
// raised. As it comes outside draw_legibly.
void draw_in_proportion(DrawTarget& frame, const std::function<void(DrawTarget&)>& draw);

// Draws what `draw` draws into `probe` as the element being drawn legibly on this thread draws its
// ink: its texts raised to the least cap height. Where none is being drawn, as it comes.
void draw_ink_as_legible(DrawTarget& probe, const std::function<void(DrawTarget&)>& draw);

}  // namespace corvanta::compositor::drawing
