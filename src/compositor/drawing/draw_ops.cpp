/*
 * Works on recorded operations: plays them onto a target, shifts them vertically, and reaches or
 * compares them by the one colour each paints in. The shift and the comparison both write to the
 * list they are given, the comparison only for the moment, so nothing else may read that list
 * meanwhile.
 */
#include "compositor/drawing/draw_ops.h"

#include <type_traits>
#include <utility>

namespace corvanta::compositor::drawing {

void replay(DrawTarget& frame, const DrawOp& op) {
    std::visit(
        [&](const auto& o) {
            using T = std::decay_t<decltype(o)>;
            // A kind without a branch, such as an image, draws nothing here.
            if constexpr (std::is_same_v<T, FillOp>)
                frame.fill(o.path, o.colour);
            else if constexpr (std::is_same_v<T, StrokeOp>)
                frame.stroke(o.path, o.stroke);
            else if constexpr (std::is_same_v<T, TextOp>)
                frame.fill_text(o.run);
            else if constexpr (std::is_same_v<T, TextOutlineOp>)
                frame.stroke_text_outlines(o.run, o.stroke);
        },
        op);
}

void replay(DrawTarget& frame, const std::vector<DrawOp>& ops) {
    for (const auto& op : ops) replay(frame, op);
}

void move_down(std::vector<DrawOp>& ops, float dy) {
    for (auto& op : ops) {
        std::visit(
            [&](auto& o) {
                using T = std::decay_t<decltype(o)>;
                // The last branch takes whatever is left, so a new kind of operation without a
                // `dst` stops the build here.
                if constexpr (std::is_same_v<T, FillOp> || std::is_same_v<T, StrokeOp>)
                    o.path = o.path.moved_down(dy);
                else if constexpr (std::is_same_v<T, TextOp> || std::is_same_v<T, TextOutlineOp>)
                    o.run.position.y += dy;
                else
                    o.dst.y += dy;
            },
            op);
    }
}

Rgba* paint_colour(DrawOp& op) {
    if (auto* f = std::get_if<FillOp>(&op)) return &f->colour;
    if (auto* s = std::get_if<StrokeOp>(&op)) return &s->stroke.colour;
    if (auto* t = std::get_if<TextOp>(&op)) return &t->run.colour;
    if (auto* o = std::get_if<TextOutlineOp>(&op)) return &o->stroke.colour;
    return nullptr;
}

// The other overload only takes an address and writes nothing, so casting const away changes no
// operation.
const Rgba* paint_colour(const DrawOp& op) { return paint_colour(const_cast<DrawOp&>(op)); }

// Compared with each of `a`'s colours lent the matching one of `b` for the moment.
bool same_shapes(std::vector<DrawOp>& a, const std::vector<DrawOp>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Equal kinds make the lookups in `b` below succeed: the colour pointer is not null and
        // std::get does not throw.
        if (a[i].index() != b[i].index()) return false;
        Rgba* colour = paint_colour(a[i]);
        if (!colour) {
            if (a[i] != b[i]) return false;
            continue;
        }
        const Rgba own = std::exchange(*colour, *paint_colour(b[i]));
        // An outline's run keeps a fill colour it does not paint in.
        auto* outline = std::get_if<TextOutlineOp>(&a[i]);
        const Rgba run_own = outline ? std::exchange(outline->run.colour, std::get<TextOutlineOp>(b[i]).run.colour) : Rgba{};
        // With the colours lent, one comparison covers all the rest: a red and a blue fill of one
        // path match, strokes 1 and 2 wide do not.
        const bool same = a[i] == b[i];
        *colour = own;
        if (outline) outline->run.colour = run_own;
        // Returns only once the colours are back, so `a` ends unchanged whatever the answer.
        if (!same) return false;
    }
    return true;
}

}  // namespace corvanta::compositor::drawing
