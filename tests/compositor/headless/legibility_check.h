#pragma once
// What a viewer sees of the texts of a frame as the export draws it. The frame is drawn twice, with
// its texts and without them (a text probe hides them all), so the pixels show each text, what lies
// behind it and every other mark around it. The 2-D texts come with the box and coverage of their
// letters from the drawing layer. A GPU look names each text it lays out, and the frame is drawn
// again leaving out some of them by name, so each pixel that came and went with the texts is known
// to be of one named text; a text's pixels are grouped into words, never with another text's. The
// texts of a look that names none are found in the pixels alone, grouped into words the same way.
// Each text is then held to three rules:
//   (a) its letters' ink keeps clear of every other text's (a space between texts on one line, a
//       gap between lines, and 2 px at 1080 lines all round, diagonals too), and no other ink (a
//       bar, a ring, a needle, its card's edge) reaches into its letters;
//   (b) its capitals are at least 9 px tall at 1080 lines, in proportion at other sizes, and never
//       under 8 px on an upright or square file 720 or more wide (a 720p upright or square file)
//       nor on an upright file 540 to 720 wide;
//   (c) over dark, grey and bright footage, the pixels just outside its letters (its rim, or the
//       picture behind it where it has none) stand 3:1 or more apart from its letters, all round
//       but for a fifth of the edge at most.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "backdrops.h"
#include "compositor/drawing/cairo_frame.h"
#include "core/result.h"
#include "scenes.h"

namespace corvanta::compositor::headless::legibility {

namespace ls = tools::look_sheet;

struct SeenText {
    std::string content;    // as drawn; empty for a text seen in the pixels alone
    drawing::PixelBox box;  // its letters' ink
    float cap_height = 0.0f;
    // Over the box, rows of its width: how much of each pixel the letters cover (a 2-D text), or
    // every pixel the text changed, its rim included (a text seen in the pixels).
    std::vector<std::uint8_t> coverage;
    bool from_pixels = false;
};

struct SeenFrame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> with;     // premultiplied R, G, B, A rows, top first
    std::vector<std::uint8_t> without;  // the same frame drawn without any text
    // The texts the GPU looks drew, by content (one laid out and taken back is none of them), and
    // over the frame which of them each pixel shows: 1 + its index, 0 for none, for a text no look
    // named or for a pixel two texts share (empty: none named).
    std::vector<std::string> laid_out;
    std::vector<std::uint16_t> laid_out_at;
    std::vector<SeenText> texts;
};

// The canvas's elements drawn as the export draws them (GPU looks included), with and without texts.
[[nodiscard]] Result<SeenFrame> look_at(const overlay::OverlayCanvas& canvas, const ls::Ride& ride, ls::Shape shape);

// The texts of the frame seen in its pixels, as a GPU look's are found: what came and went with
// the texts, grouped into words (each named text's pixels apart from every other's), each with
// the height its capitals cover in the pixels.
[[nodiscard]] std::vector<SeenText> texts_in_pixels(const SeenFrame& frame);

// Every breach of the three rules, each a line naming the texts and where they stand.
[[nodiscard]] std::vector<std::string> faults(const SeenFrame& frame);
// The third rule's measure of one text over one backdrop: the contrast all but the weakest fifth of
// its edge reaches, between its letters and what sets them off; none when it shows no edge.
[[nodiscard]] std::optional<double> edge_contrast(const SeenFrame& frame, const SeenText& text, ls::Backdrop backdrop);
// The breaches of the first two rules only: texts that crowd each other or other ink, or stand too small.
[[nodiscard]] std::vector<std::string> layout_faults(const SeenFrame& frame);

// Which of n named texts each pixel of a frame shows (1 + its index; 0 for none, or for a pixel two
// texts share): from the frame drawn with its texts and without any, and drawn once leaving out the
// texts that have a bit of that number and once those that lack it, for each bit.
// `draw_leaving_out` draws the frame leaving out the texts it is told of, by number; the string
// names the choice for the look's caches.
[[nodiscard]] Result<std::vector<std::uint16_t>> named_texts_at(
    std::size_t n, const std::vector<std::uint8_t>& with, const std::vector<std::uint8_t>& without,
    const std::function<Result<std::vector<std::uint8_t>>(const std::string&, const std::function<bool(std::size_t)>&)>&
        draw_leaving_out);

// Eight-connected runs of the pixels marked 1 (rows of W), of four pixels or more.
struct Piece {
    drawing::PixelBox box;
    std::vector<std::uint32_t> pixels;  // frame indices
    std::uint16_t text = 0;             // the named text it shows, as SeenFrame::laid_out_at has it
};
// With `texts` (one a pixel), only pixels of the same named text join.
[[nodiscard]] std::vector<Piece> pieces_of(std::vector<std::uint8_t> marked, int W, int H,
                                           const std::vector<std::uint16_t>* texts = nullptr);

// The least cap height at that many lines: 9 px at 1080.
[[nodiscard]] float least_cap_height(int lines);
// The least cap height of a file of that size: least_cap_height of its lines, never under 8 px on an
// upright or square file 720 or more wide (a 720p upright or square file) nor on an upright file
// 540 to 720 wide.
[[nodiscard]] float least_file_cap_height(int width, int height);

// The least clear gap between two texts' ink at that many lines: 2 px at 1080.
[[nodiscard]] int least_gap(int lines);

}  // namespace corvanta::compositor::headless::legibility
