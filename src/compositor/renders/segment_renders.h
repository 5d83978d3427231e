#pragma once
// The three segment kinds (banner, progress, result) on both drawing targets: the preview hands
// its copy of the editor's state, the export its tracker's state, and both draw through here.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "compositor/drawing/legible_frame.h"
#include "compositor/layout/overlay_element.h"
#include "compositor/segment_overlay/elements.h"
#include "compositor/style/style_enums.h"

namespace corvanta::compositor::overlay {
class OverlayCanvas;
}

namespace corvanta::compositor::renders {

struct SegmentElementInputs {
    const segment_overlay::state::SegmentOverlayState& state;
    double time = 0.0;                       // on the clock of the state's entries
    std::optional<double> current_distance;  // metres along the track
    bool metric = true;
    drawing::SegmentDrawStyle style;
    const drawing::CelebrationPlayer* celebration = nullptr;  // none: cards without their celebration
    // The boxes of the other elements shown, which a progress or result card grown on a small frame
    // keeps clear of.
    std::span<const drawing::RectF> keep_clear{};
    // Of a progress card or a banner: the boxes of the elements that give way to it, as they stand unmoved.
    std::span<const drawing::RectF> giving_way{};
    // Of a banner: the progress cards below it, as they stand unmoved.
    std::span<const drawing::CardBelow> below{};
};

// Whether a progress or result card keeps clear of `other` as a neighbour: another element shown,
// not a result card (those give way to the others). The preview and the export ask alike.
[[nodiscard]] bool card_keeps_clear_of(const layout::OverlayElement& other, const layout::OverlayElement& card);
// Whether the element being drawn on this thread is drawn for a file of under 1080 lines, where
// the cards grown for their texts keep clear of their neighbours.
[[nodiscard]] bool on_small_file();
// Whether the element gives way to the segment cards on a small file: a Time in Zones card stands
// in their column, below the progress card, and moves clear of it and of the others around it.
[[nodiscard]] bool gives_way_to_cards(const layout::OverlayElement& e);
// Whether `other` is shown and gives way to `card`, a progress card or a banner, which weighs its
// own step against where `other` still finds room.
[[nodiscard]] bool gives_way_to(const layout::OverlayElement& other, const layout::OverlayElement& card);
// Where an element that gives way draws on a file's frame under 1080 lines: `rect` moved by the
// shortest whole-pixel step that clears `keep_clear`, found by drawing it there on a probe with
// `draw`; `rect` itself on a larger file or where no step within its size clears them.
[[nodiscard]] drawing::RectF given_way(const drawing::DrawTarget& frame, const layout::OverlayElement& e,
                                       const drawing::RectF& rect, std::span<const drawing::RectF> keep_clear,
                                       const std::function<void(drawing::DrawTarget&, const drawing::RectF&)>& draw);
// While one lives, the elements that give way to the cards draw on this thread where they are laid
// out: where they stand before they move is what a progress card weighs its own step against.
class StandingStill {
public:
    StandingStill();
    ~StandingStill();
    StandingStill(const StandingStill&) = delete;
    StandingStill& operator=(const StandingStill&) = delete;
};
// Whether one lives on this thread.
[[nodiscard]] bool standing_still_now();
// The element as it draws standing still: the same, under an id of its own so that what is kept of
// where it draws is kept apart from where it draws moved.
[[nodiscard]] layout::OverlayElement standing_still(const layout::OverlayElement& e);
// Whether a banner on a small file leaves room for `other` below it: a progress card shown, drawn
// on the canvas (the Pixel Segment panel finds its own place).
[[nodiscard]] bool stands_below_banner(const layout::OverlayElement& other);
// The progress cards the canvas draws below a banner on a frame of that size, as they stand unmoved.
[[nodiscard]] std::vector<drawing::CardBelow> canvas_cards_below(const overlay::OverlayCanvas& c, drawing::SizeF size);
// The boxes of what the canvas draws around `e` on a frame of that size, that `e` keeps clear of;
// with `still`, of the elements that give way to it, drawn standing still.
[[nodiscard]] std::vector<drawing::RectF> canvas_neighbours(const overlay::OverlayCanvas& c, const layout::OverlayElement& e,
                                                            drawing::SizeF size, bool still = false);
// Whether the element is a card that keeps clear of its neighbours when it has a segment to show.
[[nodiscard]] bool keeps_clear(const layout::OverlayElement& e, const segment_overlay::state::SegmentOverlayState& state);

// Whether an element of that GPU primitive kind is seen by its neighbours as its laid-out rect: its
// instrument fills the rect, and the preview's 2-D stand-in for it and the export's 2-D pass (which
// draws nothing of it) would each see it otherwise.
[[nodiscard]] bool seen_by_its_rect(std::uint8_t gpu_kind);
// Where what steps round a GPU instrument of that kind, laid out at `rect` on a frame `width` x
// `height` (`laid_out` as its primitive takes it), sees it: its rect, raised over the label a
// voxel-luxe or pixel-glow speedometer (`look`) stands above it on a small frame.
[[nodiscard]] drawing::RectF gpu_instrument_box(const drawing::RectF& rect, std::uint8_t gpu_kind, style::SpeedometerStyle look,
                                                float width, float height,
                                                const std::optional<drawing::Legibility>& laid_out = std::nullopt);
// What a progress or result card keeps clear of for that instrument: gpu_instrument_box's box, and
// for a voxel-luxe or pixel-glow speedometer all its quad may ink, the floor reflection that
// spreads past its rect's sides too.
[[nodiscard]] drawing::RectF gpu_instrument_card_box(const drawing::RectF& rect, std::uint8_t gpu_kind,
                                                     style::SpeedometerStyle look, float width, float height,
                                                     const std::optional<drawing::Legibility>& laid_out = std::nullopt);
// The boxes what steps along its row or column round that instrument sees, appended to `out`:
// gpu_instrument_box's, and for a voxel-luxe or retro-pixel elevation graph the box of its readout
// panel, whose label stands above the left of the graph only.
void add_gpu_instrument_boxes(std::vector<drawing::RectF>& out, const drawing::RectF& rect, std::uint8_t gpu_kind,
                              style::SpeedometerStyle look, float width, float height,
                              const std::optional<drawing::Legibility>& laid_out = std::nullopt);
// Where the canvas sees `other` drawn on that frame as a neighbour in its row or column, appended
// to `out`: a GPU-drawn element as add_gpu_instrument_boxes has it, any other as row_neighbour_box
// has it.
void add_canvas_neighbour(std::vector<drawing::RectF>& out, const overlay::OverlayCanvas& c, const layout::OverlayElement& other,
                          const drawing::DrawTarget& frame);
// What a click on the canvas takes a GPU-drawn element laid out at `rect` on a frame of that size
// to cover: its rect and the labels its primitive raises above it.
[[nodiscard]] drawing::RectF canvas_gpu_drawn(const overlay::OverlayCanvas& c, const layout::OverlayElement& e,
                                              const drawing::RectF& rect, drawing::SizeF size);
// What a neighbour laid out at `rect` is seen as: the box of the ink it draws, the reader sees no
// more of it (a dial's square rect reaches well past its round face); its rect when it draws nothing.
[[nodiscard]] drawing::RectF ink_or_rect(const drawing::RectF& rect, const std::optional<drawing::RectF>& ink);
// The box a result card keeps clear of for a neighbour laid out at `rect` on a frame `width` x
// `height` (`laid_out`: what its elements keep to when laid out in a window of it), `drawn` being
// where its 2-D drawing reaches: a progress element in the Pixel Segment theme draws its panel on
// the GPU, grown past its box for its words, and on a small file stepped clear of `panel_around`
// (what that element keeps clear of); an elevation graph whose readout is a GPU look
// (`gpu_readout`) draws it above its line, past where the line's ink reaches.
[[nodiscard]] drawing::RectF neighbour_box(const layout::OverlayElement& other, const drawing::RectF& rect,
                                           const drawing::RectF& drawn, float width, float height,
                                           const std::optional<drawing::Legibility>& laid_out,
                                           std::span<const drawing::RectF> panel_around = {}, bool gpu_readout = false);
// Whether the element draws the Pixel Segment panel, by its own theme as the export picks it.
[[nodiscard]] bool draws_segment_panel(const layout::OverlayElement& e);
// The progress card drawn in the panel's stead where a small file has no place for the panel: the
// element in the modern look, the one the theme's banner and result card keep, laid out as that
// card is.
[[nodiscard]] layout::OverlayElement panel_stand_in(const layout::OverlayElement& e);
// Where a window showing the file lays the Pixel Segment panel's element `e` out: on a file under
// 1080 lines its place moved clear of the ink around it, found at the file's size as the file
// draws it, as a share of the frame's width and height; (0, 0) elsewhere or with no file known.
// None where the file's frame has no place clear for the panel: the 2-D card stands in for it.
[[nodiscard]] std::optional<drawing::PointF> segment_panel_move(const overlay::OverlayCanvas& c,
                                                                const layout::OverlayElement& e);

// The element's own theme type when it has a segment theme override, else the state's theme.
[[nodiscard]] std::uint8_t segment_theme_choice(const layout::OverlayElement& e);

// Draws a segment element; false for other kinds.
bool render_segment_element(drawing::DrawTarget& frame, const layout::OverlayElement& e, const drawing::RectF& rect,
                            float opacity, const SegmentElementInputs& in);

// Registers the preview renders of the three kinds (UI thread, start-up).
void register_segment_renders();

}  // namespace corvanta::compositor::renders
