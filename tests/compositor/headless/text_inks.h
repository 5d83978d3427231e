#pragma once
// The boxes of a frame's texts as named strings, from the file's pixels and from the preview, for
// the tests that hold texts apart by their letters' ink.
#include <cmath>
#include <string>
#include <vector>

#include "compositor/canvas/overlay_canvas.h"
#include "compositor/canvas/render_pass.h"
#include "compositor/drawing/recording_frame.h"
#include "compositor/drawing/text/text_layout.h"
#include "legibility_check.h"

namespace corvanta::compositor::headless {

struct TextInk {
    std::string content;
    float x0, y0, x1, y1;
};

// The named texts the file's pixels show (those found in the pixels alone have no content).
inline std::vector<TextInk> file_text_inks(const legibility::SeenFrame& seen) {
    std::vector<TextInk> out;
    for (const auto& t : seen.texts)
        if (!t.from_pixels) out.push_back({t.content, float(t.box.x0), float(t.box.y0), float(t.box.x1), float(t.box.y1)});
    return out;
}

// The preview at the file's size, its letters' ink on the pixels it reaches.
inline std::vector<TextInk> preview_text_inks(overlay::OverlayCanvas& canvas, int width, int height) {
    canvas.set_file_frame(drawing::SizeF{float(width), float(height)});
    drawing::RecordingFrame preview({float(width), float(height)});
    overlay::render_canvas_overlays(canvas, preview, float(width), float(height), {}, std::nullopt);
    std::vector<TextInk> out;
    for (const auto& op : preview.ops_of<drawing::TextOp>())
        if (const auto box = drawing::text::ink_box(op.run))
            out.push_back(
                {op.run.content, std::floor(box->x), std::floor(box->y), std::ceil(box->x + box->w), std::ceil(box->y + box->h)});
    return out;
}

}  // namespace corvanta::compositor::headless
