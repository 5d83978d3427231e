#include "compositor/renders/row_keep_clear.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "compositor/canvas/render_plan.h"
#include "compositor/drawing/ink_extent.h"
#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/shapes.h"
#include "compositor/renders/kept_steps.h"
#include "compositor/widgets/look_support.h"

namespace corvanta::compositor::renders {

using layout::Anchor;

namespace {

// `px` rounded up (or down) to whole pixels of the file, as the picture drawn shows them: a preview
// smaller than its file steps by as little as the file does, not by a whole pixel of its own.
float whole_file_px(float px, bool up) {
    const float one = drawing::file_px(1.0f);
    return one * (up ? std::ceil(px / one) : std::floor(px / one));
}

// -1 for a corner on the right, +1 on the left, 0 for an anchor in the middle of a side.
int side_of(Anchor a) {
    switch (a) {
        case Anchor::TopLeft:
        case Anchor::BottomLeft: return -1;
        case Anchor::TopRight:
        case Anchor::BottomRight: return 1;
        default: return 0;
    }
}

bool shown(const layout::OverlayElement& e) { return e.visible && e.visibility_mode != layout::VisibilityMode::Hidden; }

// The readouts that stand in rows, drawn alike by the preview's renders and the export's. The speed
// dial stands first in its corner's row and never steps; the readouts beside it step clear of it.
bool in_rows(layout::OverlayType t) {
    using enum layout::OverlayType;
    switch (t) {
        case SpeedGauge:
        case HeartRate:
        case Power:
        case Cadence:
        case Elevation:
        case Gradient:
        case FlightAltitude:
        case VerticalSpeed:
        case DistanceLeft:
        case DistanceHome:
        case RideDuration:
        case PowerZones:
        case MiniMap:
        case Compass: return true;
        default: return false;
    }
}

bool graph_in_row(const layout::OverlayElement& e) {
    using enum layout::OverlayType;
    const bool graph = e.overlay_type == ElevationGraph || e.overlay_type == GradeProfile || e.overlay_type == PowerGraph ||
                       e.overlay_type == HeartRateGraph || e.overlay_type == SpeedGraph;
    return graph && (e.anchor == Anchor::TopCenter || e.anchor == Anchor::BottomCenter);
}

bool on_top(Anchor a) { return a == Anchor::TopLeft || a == Anchor::TopCenter || a == Anchor::TopRight; }

// -1 for an anchor on the top edge, +1 on the bottom one, 0 in the middle row.
int edge_of(Anchor a) {
    if (on_top(a)) return -1;
    return a == Anchor::BottomLeft || a == Anchor::BottomCenter || a == Anchor::BottomRight ? 1 : 0;
}

thread_local int column_stepping_depth = 0;

}  // namespace

bool centred_in_row(const layout::OverlayElement& e) { return graph_in_row(e); }

bool graph_steps_in_row(const layout::OverlayElement& e) {
    using enum layout::OverlayType;
    return graph_in_row(e) || ((e.overlay_type == Compass || e.overlay_type == MiniMap) && side_of(e.anchor) != 0);
}

bool keeps_row_clear_of(const layout::OverlayElement& other, const drawing::RectF& other_rect, const layout::OverlayElement& e,
                        const drawing::RectF& rect) {
    if (other.id == e.id || !shown(other) || !shown(e)) return false;
    const bool beside = other_rect.y < rect.y + rect.h && rect.y < other_rect.y + other_rect.h;
    // A centred graph keeps clear of whatever stands in the corners of its edge; those keep clear
    // only of each other, so no two wait on each other.
    if (centred_in_row(e)) return side_of(other.anchor) != 0 && on_top(other.anchor) == on_top(e.anchor) && beside;
    if (other.anchor != e.anchor || side_of(e.anchor) == 0) return false;
    // On a narrow upright file a readout beside the clock, both raised, reached into its figures:
    // the readouts there keep clear of it too, the clock itself standing where it is laid out.
    const bool clock = other.overlay_type == layout::OverlayType::Clock && drawing::on_narrow_file();
    if (!in_rows(e.overlay_type) || !(in_rows(other.overlay_type) || clock)) return false;
    return other.position.x < e.position.x && beside;
}

bool keeps_under(const layout::OverlayElement& other, const drawing::RectF& other_rect, const layout::OverlayElement& e,
                 const drawing::RectF& rect) {
    if (e.overlay_type != layout::OverlayType::GradeProfile || other.id == e.id || !shown(other) || !shown(e)) return false;
    if (!in_rows(other.overlay_type) || !(other_rect.y < rect.y)) return false;
    return other_rect.x < rect.x + rect.w && rect.x < other_rect.x + other_rect.w;
}

namespace {
thread_local int under_measuring_depth = 0;
}  // namespace

UnderMeasuring::UnderMeasuring() { ++under_measuring_depth; }
UnderMeasuring::~UnderMeasuring() { --under_measuring_depth; }
bool under_measuring_now() { return under_measuring_depth > 0; }

bool shares_row(const layout::OverlayElement& other, const drawing::RectF& other_rect, const layout::OverlayElement& e,
                const drawing::RectF& rect) {
    if (other.id == e.id || !shown(other) || !shown(e) || other.anchor != e.anchor || side_of(e.anchor) == 0) return false;
    if (!in_rows(e.overlay_type) || !in_rows(other.overlay_type)) return false;
    return other_rect.y < rect.y + rect.h && rect.y < other_rect.y + other_rect.h;
}

bool rows_keep_apart() {
    // Wide files too: with every element switched on, the small distances beside a grown speed
    // dial reached into its face, and the compass into the route map.
    const auto file = drawing::file_frame_lines();
    return file && file->lines > 0.0f && file->lines < 1080.0f;
}

bool graph_keeps_row_apart(const layout::OverlayElement& e) {
    using enum layout::OverlayType;
    if (!graph_steps_in_row(e)) return false;
    return rows_keep_apart() || ((e.overlay_type == Compass || e.overlay_type == MiniMap) && side_of(e.anchor) != 0);
}

drawing::RectF row_neighbour_box(const drawing::DrawTarget& frame, const drawing::RectF& rect,
                                 const std::optional<drawing::RectF>& ink) {
    if (!ink) return rect;
    const drawing::RectF room = drawing::layout_room(frame);
    return room.w <= room.h ? drawing::united(rect, *ink) : *ink;
}

drawing::RectF row_step(const drawing::DrawTarget& frame, const layout::OverlayElement& e, const drawing::RectF& rect,
                        std::span<const drawing::RectF> keep_clear,
                        const std::function<void(drawing::DrawTarget&, const drawing::RectF&)>& draw, const RowBehind& behind,
                        float least_gap) {
    const int side = side_of(e.anchor);
    const std::span<const drawing::RectF> centred = side != 0 ? std::span{behind.centred} : std::span<const drawing::RectF>{};
    if ((keep_clear.empty() && centred.empty()) || (side == 0 && !centred_in_row(e))) return rect;
    thread_local KeptSteps<float> kept(16);
    const auto size = frame.size();
    const std::string id = e.id.to_string();
    drawing::InkExtent ink(size);
    drawing::draw_ink_as_legible(ink, [&](drawing::DrawTarget& probe) { draw(probe, rect); });
    const auto& box = ink.box();
    if (!box) return rect;
    // Kept by what stands farther as well, an empty box before each list.
    std::vector<drawing::RectF> around(keep_clear.begin(), keep_clear.end());
    if (!centred.empty())
        for (const auto* more : {&behind.centred, &behind.farther, &behind.nearer}) {
            around.push_back({});
            around.insert(around.end(), more->begin(), more->end());
        }
    // The least gap is kept with the answer.
    if (least_gap > 0.0f) around.push_back({least_gap, -1.0f, 0.0f, 0.0f});
    if (const auto* k = kept.find(id, rect, *box, size, around)) return {rect.x + *k, rect.y, rect.w, rect.h};
    float step = 0.0f;
    {
        // Readouts side by side read as words on a line: a word's space apart, both casings and
        // the smoothing of the ink's edge on top of the probe's boxes.
        const float gap = std::fmax(drawing::legible_px(4.0f), drawing::file_px(3.0f));
        // Readings a reader tells apart by their gaps alone stand farther apart along the row;
        // what stands a line above or below is as near as it was.
        const float along = std::fmax(gap, least_gap);
        const drawing::RectF room = drawing::layout_room(frame);
        const auto rows = [&](const drawing::RectF& a, const drawing::RectF& o) {
            return a.y < o.y + o.h + gap && o.y < a.y + a.h + gap;
        };
        const auto clear_of = [&](float dx, std::span<const drawing::RectF> those) {
            const float x0 = box->x + dx, x1 = x0 + box->w;
            return std::none_of(those.begin(), those.end(), [&](const drawing::RectF& o) {
                return x0 < o.x + o.w + along && o.x < x1 + along && rows(*box, o);
            });
        };
        const auto clear = [&](float dx) { return clear_of(dx, keep_clear); };
        const auto inside = [&](float dx) { return box->x + dx >= room.x && box->x + box->w + dx <= room.x + room.w; };
        // How far `b` steps back towards the corner, in whole pixels of the file, to clear those of `those`
        // reaching farther from the corner than it does.
        const auto back_from = [&](const drawing::RectF& b, std::span<const drawing::RectF> those) {
            float back = 0.0f;
            for (const auto& o : those) {
                if (!rows(b, o)) continue;
                if (side < 0 && o.x + o.w > b.x + b.w) back = std::fmax(back, b.x + b.w + gap - o.x);
                if (side > 0 && o.x < b.x) back = std::fmax(back, o.x + o.w + gap - b.x);
            }
            return whole_file_px(back, true);
        };
        if (!clear(0.0f)) {
            const int reach = static_cast<int>(std::fmin(box->w / drawing::file_px(1.0f), 400.0f));
            // Away from its corner; a centred graph the shorter way, to the left first.
            for (int d = 1; d <= reach; ++d) {
                const float away = -float((side == 0 ? 1 : side) * d) * drawing::file_px(1.0f);
                if (inside(away) && clear(away)) {
                    step = away;
                    break;
                }
                if (side == 0 && inside(-away) && clear(-away)) {
                    step = -away;
                    break;
                }
            }
        }
        // A widget grown far past its box keeps its share of the room either side of it, so moving
        // its rect moves what it draws by less (on a narrow file, or the power zone card raised on
        // a 720p upright file, which so stood against the ride's duration): the rect moves on until
        // the ink has stepped as far, in whole pixels of the file.
        if (step != 0.0f) {
            const float goal = box->x + step;
            float to = step;
            for (int pass = 0; pass < 4; ++pass) {
                drawing::InkExtent moved(size);
                drawing::draw_ink_as_legible(moved, [&](drawing::DrawTarget& probe) {
                    draw(probe, {rect.x + to, rect.y, rect.w, rect.h});
                });
                if (!moved.box()) break;
                const float off = goal - moved.box()->x;
                if (std::fabs(off) < 0.25f) break;
                to += off;
            }
            step = whole_file_px(to, step > 0.0f);
        }
        if (!centred.empty()) {
            // What stands farther: the instruments, and each readout farther along where it
            // stands back from them.
            std::vector<drawing::RectF> beyond(centred.begin(), centred.end());
            for (auto f : behind.farther) {
                f.x += float(side) * back_from(f, centred);
                beyond.push_back(f);
            }
            drawing::RectF at = *box;
            at.x += step;
            if (const float back = back_from(at, beyond); back > 0.0f) {
                const float to = step + float(side) * back;
                if (inside(to) && clear_of(to, behind.nearer)) step = to;
            }
        }
    }
    kept.keep(id, rect, *box, size, around, step);
    return {rect.x + step, rect.y, rect.w, rect.h};
}

bool steps_back_from(const layout::OverlayElement& other, const drawing::RectF& other_rect, const layout::OverlayElement& e,
                     const drawing::RectF& rect) {
    if (other.id == e.id || !shown(other) || !shown(e) || side_of(e.anchor) == 0 || !in_rows(e.overlay_type)) return false;
    if (!centred_in_row(other) || on_top(other.anchor) != on_top(e.anchor)) return false;
    return other_rect.y < rect.y + rect.h && rect.y < other_rect.y + other_rect.h;
}

drawing::RectF dial_drawn(const drawing::RectF& seen, std::uint8_t gpu_kind, style::SpeedometerStyle look) {
    if (gpu_kind != overlay::render_plan::kVoxelLuxeSpeedometer || look != style::SpeedometerStyle::FlightCorridor) return seen;
    const float top = 0.06f * seen.h;
    return {seen.x, seen.y + top, seen.w, seen.h - top};
}

bool stands_back_beyond(const layout::OverlayElement& other, const drawing::RectF& other_rect, const layout::OverlayElement& e,
                        const drawing::RectF& rect) {
    return keeps_row_clear_of(e, rect, other, other_rect) && !steps_in_column(other) && !graph_steps_in_row(other);
}

bool rows_step_back(const drawing::DrawTarget& frame) {
    if (!rows_keep_apart()) return false;
    const drawing::RectF room = drawing::layout_room(frame);
    return room.w > room.h;
}

namespace {
thread_local int row_standing_depth = 0;
}  // namespace

RowStanding::RowStanding() { ++row_standing_depth; }
RowStanding::~RowStanding() { --row_standing_depth; }
bool row_standing_now() { return row_standing_depth > 0; }

layout::OverlayElement row_standing(const layout::OverlayElement& e) {
    auto standing = e;
    for (auto& b : standing.id.bytes) b = static_cast<std::uint8_t>(b ^ 0xa5);
    return standing;
}

namespace {

// The readouts laid out in a row above a corner's instruments, which a centred GPU instrument grown
// on a small upright file and risen above those instruments reaches into.
bool above_corner_row(layout::OverlayType t) {
    using enum layout::OverlayType;
    return t == DistanceLeft || t == DistanceHome || t == RideDuration;
}

// The files whose centred instruments grow and rise into that row: the narrow ones and the upright
// ones under 1080 px wide (a 720x900 file from a 720p 4:5 export).
bool instruments_rise_into_row() { return drawing::on_narrow_file() || drawing::on_small_upright_file(); }

}  // namespace

bool steps_in_column(const layout::OverlayElement& e) {
    using enum layout::OverlayType;
    // Only there does a centred instrument rise above the corners' into the readouts' row.
    const bool risen_into = above_corner_row(e.overlay_type) && instruments_rise_into_row();
    // Raised on a narrow file, the altitude and the vertical speed laid out under its row reached
    // into each other; the altitude has the room towards its edge.
    const bool over_vertical_speed = e.overlay_type == FlightAltitude && drawing::on_narrow_file();
    const bool kind = e.overlay_type == PowerZones || e.overlay_type == Lottie || risen_into || over_vertical_speed;
    return kind && side_of(e.anchor) != 0 && edge_of(e.anchor) != 0;
}

namespace {

// The readouts a preset stacks one above another in a corner, the training cards and the clock
// among them.
bool stacks(layout::OverlayType t) {
    using enum layout::OverlayType;
    return t == HeartRate || t == Power || t == Cadence || t == Elevation || t == Gradient || t == FlightAltitude ||
           t == VerticalSpeed || t == NormalizedPower || t == TrainingStress || t == Clock;
}

// As far apart as the cards stand from their neighbours.
float column_gap() { return std::fmax(drawing::legible_px(8.0f), 6.0f); }

}  // namespace

bool stacks_in_column(const layout::OverlayElement& other, const drawing::RectF& other_rect, const layout::OverlayElement& e,
                      const drawing::RectF& rect) {
    if (other.id == e.id || !shown(other) || !shown(e) || !stacks(e.overlay_type) || !stacks(other.overlay_type)) return false;
    if (other.anchor != e.anchor || side_of(e.anchor) == 0 || edge_of(e.anchor) == 0) return false;
    const bool across = other_rect.x < rect.x + rect.w && rect.x < other_rect.x + other_rect.w;
    return other.position.x == e.position.x && other.position.y < e.position.y && across;
}

bool stands_clear_of_risen(const layout::OverlayElement& other, const drawing::RectF& other_rect, const layout::OverlayElement& e,
                           const drawing::RectF& rect) {
    if (other.id == e.id || !shown(other) || !shown(e) || !stacks(e.overlay_type)) return false;
    const int edge = edge_of(e.anchor);
    if (edge == 0 || side_of(e.anchor) == 0 || side_of(other.anchor) != side_of(e.anchor) || edge_of(other.anchor) != -edge)
        return false;
    return other_rect.x < rect.x + rect.w && rect.x < other_rect.x + other_rect.w;
}

drawing::RectF stand_clear_of_risen(const drawing::DrawTarget& frame, const layout::OverlayElement& e, const drawing::RectF& rect,
                                    std::span<const drawing::RectF> nearer,
                                    const std::function<void(drawing::DrawTarget&, const drawing::RectF&)>& draw,
                                    std::span<const drawing::RectF> risen) {
    if (risen.empty()) return rect;
    // Only ever towards its edge: one that meets what stands nearer it keeps to where it stands.
    const auto at = column_step(frame, e, rect, nearer, draw, risen);
    return (at.y - rect.y) * float(edge_of(e.anchor)) > 0.0f ? at : rect;
}

bool weighed_where_drawn(const layout::OverlayElement& e) {
    using enum layout::OverlayType;
    return e.overlay_type == SegmentBanner || e.overlay_type == SegmentProgress || e.overlay_type == SegmentResult;
}

bool shares_column(const layout::OverlayElement& a, const layout::OverlayElement& b) {
    return stacks(a.overlay_type) && stacks(b.overlay_type) && a.anchor == b.anchor && side_of(a.anchor) != 0 &&
           edge_of(a.anchor) != 0 && a.position.x == b.position.x;
}

namespace {

struct Member {
    const layout::OverlayElement* element = nullptr;
    std::vector<drawing::RectF> boxes;
    bool moved = false;
    // A GPU instrument of the column, where its own fold stacks it: the 2-D ones step clear of it.
    bool fixed = false;
};

// The column's members, the nearest the edge first, each moved by the least whole-pixel step that
// clears those before it where they stand.
std::vector<Member> fold_column(std::vector<Member> column, int edge, float gap) {
    // Ties broken alike whichever member is drawing.
    std::sort(column.begin(), column.end(), [](const Member& l, const Member& r) {
        if (l.element->position.y != r.element->position.y) return l.element->position.y < r.element->position.y;
        return l.element->id.to_string() < r.element->id.to_string();
    });
    for (std::size_t i = 0; i < column.size(); ++i) {
        if (column[i].fixed) continue;
        float rise = 0.0f;
        for (const auto& b : column[i].boxes)
            for (std::size_t j = 0; j < i; ++j)
                for (const auto& o : column[j].boxes) {
                    if (!(b.x < o.x + o.w + gap && o.x < b.x + b.w + gap)) continue;
                    rise = edge > 0 ? std::fmax(rise, b.y + b.h + gap - o.y) : std::fmax(rise, o.y + o.h + gap - b.y);
                }
        if (rise <= 0.0f) continue;
        rise = std::ceil(rise);
        for (auto& b : column[i].boxes) b.y -= float(edge) * rise;
        column[i].moved = true;
    }
    return column;
}

// Whether any member that steps meets what `refuses` refuses.
template <class Refuses>
bool refused(const std::vector<Member>& column, Refuses&& refuses) {
    return std::any_of(column.begin(), column.end(), [&](const Member& m) { return m.moved && refuses(m.boxes); });
}

}  // namespace

namespace {

bool apart_by(const drawing::RectF& b, const drawing::RectF& o, float gap) {
    return !(b.x < o.x + o.w + gap && o.x < b.x + b.w + gap && b.y < o.y + o.h + gap && o.y < b.y + b.h + gap);
}

bool meets_any(const std::vector<drawing::RectF>& boxes, const std::vector<drawing::RectF>& outside, float gap) {
    return std::any_of(boxes.begin(), boxes.end(), [&](const drawing::RectF& b) {
        return std::any_of(outside.begin(), outside.end(), [&](const drawing::RectF& o) { return !apart_by(b, o, gap); });
    });
}

drawing::RectF bounds(const std::vector<drawing::RectF>& boxes) {
    drawing::RectF u = boxes.front();
    for (const auto& b : boxes) u = drawing::united(u, b);
    return u;
}

// Whether two members meet where they are laid out.
bool meets_laid_out(const std::vector<Member>& column) {
    for (std::size_t i = 0; i < column.size(); ++i)
        for (std::size_t j = i + 1; j < column.size(); ++j)
            if (meets_any(column[i].boxes, column[j].boxes, 0.0f)) return true;
    return false;
}

std::vector<drawing::RectF> boxes_of(const std::vector<Member>& members, bool moved_only) {
    std::vector<drawing::RectF> out;
    for (const auto& m : members)
        if (!moved_only || m.moved) out.insert(out.end(), m.boxes.begin(), m.boxes.end());
    return out;
}

// A column of the frame as the fold side by side weighs it: its members as laid out and folded
// from the edge (both in fold_column's order), and where it comes to stand.
struct FrameColumn {
    std::vector<Member> laid, folded;
    int edge = 0, side = 0;
    bool folds = false;                         // folded, it keeps to the room and clear of the rest
    std::optional<std::vector<Member>> beside;  // in rows side by side
    [[nodiscard]] const std::vector<Member>& standing() const { return folds ? folded : beside ? *beside : laid; }
};

// `laid` in rows of `across` members along its edge, the nearest the edge first: the first row
// flush on the column's first member, each member of it beside the one before, away from the side;
// each later row clear of the one before it by `gap`, its members in the first row's places, a
// last row short of members in the places nearest the side or, `far`, farthest from it. Whole
// pixels, towards clear.
std::vector<Member> in_rows_of(const std::vector<Member>& laid, std::size_t across, int edge, int side, float gap, bool far) {
    auto rows = laid;
    const bool right = side > 0;
    const drawing::RectF first = bounds(laid.front().boxes);
    std::vector<float> places;                                      // each place's side nearer the frame's side
    float reach = right ? first.x + first.w + gap : first.x - gap;  // the far side of the first row so far
    float line = edge > 0 ? first.y + first.h : first.y;            // the edge side of the row being filled
    float next = line;                                              // its far side
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::size_t in_row = i % across;
        if (in_row == 0 && i > 0) line = edge > 0 ? next - gap : next + gap;
        auto& m = rows[i];
        const drawing::RectF b = bounds(m.boxes);
        std::size_t place = in_row;
        if (far && i >= across) place += across - std::min(across, rows.size() - (i - in_row));
        if (place >= places.size()) places.push_back(right ? reach - gap : reach + gap);
        const float dx = right ? std::floor(places[place] - (b.x + b.w)) : std::ceil(places[place] - b.x);
        const float dy = edge > 0 ? std::floor(line - (b.y + b.h)) : std::ceil(line - b.y);
        for (auto& box : m.boxes) box.x += dx, box.y += dy;
        m.moved = dx != 0.0f || dy != 0.0f;
        if (i < across) reach = right ? b.x + dx : b.x + dx + b.w;
        const float far_side = edge > 0 ? b.y + dy : b.y + dy + b.h;
        next = in_row == 0 ? far_side : edge > 0 ? std::fmin(next, far_side) : std::fmax(next, far_side);
    }
    return rows;
}

// Where column `i` stands in rows side by side: the fewest members to a row that keep inside the
// room and clear of `fixed` and of where the other columns stand, and that leave each column after
// it in `order` that meets itself a way to stand so too; failing that, the fewest that keep clear
// themselves; none where no row does.
std::optional<std::vector<Member>> side_by_side(const std::vector<FrameColumn>& columns, std::size_t i,
                                                std::span<const std::size_t> later, const std::vector<drawing::RectF>& fixed,
                                                const drawing::RectF& room, float gap) {
    const auto outside_of = [&](std::size_t k, const std::vector<FrameColumn>& at) {
        auto outside = fixed;
        for (std::size_t j = 0; j < at.size(); ++j)
            if (j != k) {
                const auto b = boxes_of(at[j].standing(), false);
                outside.insert(outside.end(), b.begin(), b.end());
            }
        return outside;
    };
    const auto fits = [&](const std::vector<Member>& rows, const std::vector<drawing::RectF>& outside) {
        const auto boxes = boxes_of(rows, false);
        const bool inside = std::all_of(boxes.begin(), boxes.end(), [&](const drawing::RectF& b) {
            return b.x >= room.x && b.x + b.w <= room.x + room.w && b.y >= room.y && b.y + b.h <= room.y + room.h;
        });
        return inside && !meets_any(boxes, outside, gap) && !meets_laid_out(rows);
    };
    // The ways a column stands in rows, the fewest to a row first.
    const auto ways = [&](const FrameColumn& c) {
        std::vector<std::vector<Member>> out;
        const std::size_t n = c.laid.size();
        for (std::size_t across = 2; across <= n; ++across) {
            out.push_back(in_rows_of(c.laid, across, c.edge, c.side, gap, false));
            if (n > across && n % across != 0) out.push_back(in_rows_of(c.laid, across, c.edge, c.side, gap, true));
        }
        return out;
    };
    const auto fitting = [&](std::size_t k, const std::vector<FrameColumn>& at) {
        const auto outside = outside_of(k, at);
        const auto all = ways(at[k]);
        return std::any_of(all.begin(), all.end(), [&](const std::vector<Member>& rows) { return fits(rows, outside); });
    };
    const auto outside = outside_of(i, columns);
    std::optional<std::vector<Member>> first;
    for (auto& rows : ways(columns[i])) {
        if (!fits(rows, outside)) continue;
        if (!first) first = rows;
        auto at = columns;
        at[i].beside = std::move(rows);
        const bool leaves_way = std::all_of(later.begin(), later.end(), [&](std::size_t k) {
            return at[k].folds || !meets_laid_out(at[k].laid) || fitting(k, at);
        });
        if (leaves_way) return at[i].beside;
    }
    return first;
}

// Where `e` stands where its column, whose members meet where laid out (`laid`, `folded` in
// fold_column's order), cannot fold from its edge: every column of the frame is weighed in one
// order (anchor, then distance from the side), so that every member reaches the same answer. A
// column whose fold holds keeps it; one that meets itself stands in rows side by side
// (side_by_side), clear of where those before it stand and of the later ones as laid out. None
// where `e`'s column stands as laid out or `e` keeps its place.
std::optional<drawing::RectF> placed_beside(const drawing::DrawTarget& frame, const layout::OverlayElement& e,
                                            std::vector<Member> laid, std::vector<Member> folded,
                                            std::span<const ColumnPlaced> others) {
    const float gap = column_gap();
    const drawing::RectF room = drawing::layout_room(frame);
    std::vector<FrameColumn> columns(1);
    columns[0].laid = std::move(laid);
    columns[0].folded = std::move(folded);
    // A column with a GPU instrument in it stacks it where its own fold has it: such a frame's
    // columns keep to their folds.
    if (std::any_of(others.begin(), others.end(), [&](const ColumnPlaced& o) {
            return o.still && std::any_of(others.begin(), others.end(), [&](const ColumnPlaced& m) {
                       return &m != &o && shares_column(*m.element, *o.element);
                   });
        }))
        return std::nullopt;
    std::vector<drawing::RectF> fixed;
    std::vector<const layout::OverlayElement*> seen;
    for (const auto& o : others) {
        if (o.element->id == e.id || std::find(seen.begin(), seen.end(), o.element) != seen.end()) continue;
        if (!o.still && shares_column(*o.element, e)) continue;
        if (o.still) {
            fixed.insert(fixed.end(), o.boxes.begin(), o.boxes.end());
            continue;
        }
        std::vector<Member> theirs;
        for (const auto& m : others)
            if (m.element == o.element || (!m.still && shares_column(*m.element, *o.element))) {
                theirs.push_back({m.element, m.boxes});
                seen.push_back(m.element);
            }
        if (theirs.size() < 2) {
            fixed.insert(fixed.end(), o.boxes.begin(), o.boxes.end());
            continue;
        }
        FrameColumn c;
        c.laid = theirs;
        std::sort(c.laid.begin(), c.laid.end(), [](const Member& l, const Member& r) {
            if (l.element->position.y != r.element->position.y) return l.element->position.y < r.element->position.y;
            return l.element->id.to_string() < r.element->id.to_string();
        });
        c.folded = fold_column(std::move(theirs), edge_of(o.element->anchor), gap);
        columns.push_back(std::move(c));
    }
    const auto leaves_room = [&](const std::vector<drawing::RectF>& boxes) {
        return std::any_of(boxes.begin(), boxes.end(),
                           [&](const drawing::RectF& b) { return b.y < room.y || b.y + b.h > room.y + room.h; });
    };
    // Each folds as stacked_nearer has it: where its fold keeps to the room and clear of the rest
    // as laid out and of every other column's fold that keeps to the room.
    std::vector<bool> in_room(columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i) {
        auto& c = columns[i];
        c.edge = edge_of(c.laid.front().element->anchor);
        c.side = side_of(c.laid.front().element->anchor);
        in_room[i] = !refused(c.folded, leaves_room);
    }
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (!in_room[i]) continue;
        auto outside = fixed;
        for (std::size_t j = 0; j < columns.size(); ++j) {
            if (j == i) continue;
            const auto laid_j = boxes_of(columns[j].laid, false);
            outside.insert(outside.end(), laid_j.begin(), laid_j.end());
            if (!in_room[j]) continue;
            const auto moved_j = boxes_of(columns[j].folded, true);
            outside.insert(outside.end(), moved_j.begin(), moved_j.end());
        }
        columns[i].folds =
            !refused(columns[i].folded, [&](const std::vector<drawing::RectF>& b) { return meets_any(b, outside, gap); });
    }
    std::vector<std::size_t> order(columns.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    const auto key = [&](std::size_t i) {
        const auto& first = *columns[i].laid.front().element;
        return std::tuple{static_cast<int>(first.anchor), first.position.x, first.id.to_string()};
    };
    std::sort(order.begin(), order.end(), [&](std::size_t l, std::size_t r) { return key(l) < key(r); });
    for (std::size_t n = 0; n < order.size(); ++n) {
        const std::size_t i = order[n];
        auto& c = columns[i];
        if (!c.folds && meets_laid_out(c.laid))
            c.beside = side_by_side(columns, i, std::span(order).subspan(n + 1), fixed, room, gap);
        if (i == 0) break;
    }
    const auto& mine = columns[0];
    if (!mine.beside) return std::nullopt;
    const auto placed = std::find_if(mine.beside->begin(), mine.beside->end(), [&](const Member& m) { return m.element == &e; });
    if (!placed->moved) return std::nullopt;
    return placed->boxes.front();
}

}  // namespace

std::optional<ColumnStack> stacked_nearer(const drawing::DrawTarget& frame, const layout::OverlayElement& e,
                                          const drawing::RectF& own, std::span<const ColumnPlaced> column,
                                          const std::function<std::vector<ColumnPlaced>()>& rest) {
    const int edge = edge_of(e.anchor);
    const float gap = column_gap();
    std::vector<Member> members{{&e, {own}}};
    for (const auto& m : column)
        if (shares_column(*m.element, e) && m.element->id != e.id) members.push_back({m.element, m.boxes, false, m.still});
    if (members.size() < 2) return std::nullopt;
    auto laid = members;
    std::sort(laid.begin(), laid.end(), [](const Member& l, const Member& r) {
        if (l.element->position.y != r.element->position.y) return l.element->position.y < r.element->position.y;
        return l.element->id.to_string() < r.element->id.to_string();
    });
    // The column decides as one: where it steps, every member steps as far as this fold has it, so
    // none steps onto another that stayed.
    const auto folded = fold_column(std::move(members), edge, gap);
    const auto own_at = std::find_if(folded.begin(), folded.end(), [&](const Member& m) { return m.element == &e; });
    // A column whose members meet where laid out and cannot fold stands in rows side by side where
    // it can, every member with it, the ones that keep their place too.
    const bool meets = meets_laid_out(laid);
    // Such a column weighs the segment cards where they draw: they step clear of where it stands
    // themselves, and on an upright file the rect one leaves behind says nothing of where it is.
    const auto rest_seen = [&] {
        auto all = rest();
        if (meets)
            for (auto& o : all)
                if (o.inked) o.boxes = {*o.inked};
        return all;
    };
    const auto beside = [&](std::span<const ColumnPlaced> others) -> std::optional<ColumnStack> {
        if (!meets || std::any_of(laid.begin(), laid.end(), [](const Member& m) { return m.fixed; })) return std::nullopt;
        const auto at = placed_beside(frame, e, laid, folded, others);
        if (!at) return std::nullopt;
        return ColumnStack{{}, at};
    };
    // Where `e` need not step and its column does not meet itself, it stands as laid out whatever
    // the rest does; nothing more is drawn.
    if (!own_at->moved && !meets) return std::nullopt;
    const drawing::RectF room = drawing::layout_room(frame);
    const auto leaves_room = [&](const std::vector<drawing::RectF>& boxes) {
        return std::any_of(boxes.begin(), boxes.end(),
                           [&](const drawing::RectF& b) { return b.y < room.y || b.y + b.h > room.y + room.h; });
    };
    if (refused(folded, leaves_room)) return beside(rest_seen());
    // What stands outside the column: each element where it is laid out and, in a column of its
    // own that keeps to the room, where that column steps. A GPU-drawn one stands as laid out;
    // one of this column nearer the edge was weighed in the fold.
    const auto others = rest_seen();
    // `held`: what a fold onto keeps the column as laid out, the instruments and cards but for the
    // segment cards that a column meeting itself weighs where they draw.
    std::vector<drawing::RectF> outside, held;
    std::vector<const layout::OverlayElement*> seen;
    const auto folded_before = [&](const layout::OverlayElement* x) {
        return std::any_of(folded.begin(), own_at, [&](const Member& m) { return m.element == x; });
    };
    for (const auto& o : others) {
        if (o.element->id == e.id || (!o.still && shares_column(*o.element, e))) continue;
        if (o.still && shares_column(*o.element, e) && folded_before(o.element)) continue;
        outside.insert(outside.end(), o.boxes.begin(), o.boxes.end());
        if ((o.still || !stacks(o.element->overlay_type)) && !(meets && o.inked))
            held.insert(held.end(), o.boxes.begin(), o.boxes.end());
        if (o.still || std::find(seen.begin(), seen.end(), o.element) != seen.end()) continue;
        std::vector<Member> theirs;
        for (const auto& m : others)
            if (m.element == o.element || (!m.still && shares_column(*m.element, *o.element))) {
                theirs.push_back({m.element, m.boxes});
                seen.push_back(m.element);
            }
        if (theirs.size() < 2) continue;
        const auto stepped = fold_column(std::move(theirs), edge_of(o.element->anchor), gap);
        if (refused(stepped, leaves_room)) continue;
        for (const auto& m : stepped)
            if (m.moved) outside.insert(outside.end(), m.boxes.begin(), m.boxes.end());
    }
    if (refused(folded, [&](const std::vector<drawing::RectF>& b) { return meets_any(b, outside, gap); })) {
        // Only a column that runs onto the other readouts of the frame's columns, or meeting itself
        // onto a segment card, is taller than its room; one that steps onto an instrument or another
        // card keeps where it is laid out.
        if (refused(folded, [&](const std::vector<drawing::RectF>& b) { return meets_any(b, held, gap); }))
            return std::nullopt;
        return beside(others);
    }
    if (!own_at->moved) return std::nullopt;
    std::vector<drawing::RectF> nearer;
    for (auto m = folded.begin(); m != own_at; ++m) nearer.insert(nearer.end(), m->boxes.begin(), m->boxes.end());
    return ColumnStack{nearer, std::nullopt};
}

bool column_keeps_clear_of(const layout::OverlayElement& other, const drawing::RectF& other_rect, const layout::OverlayElement& e,
                           const drawing::RectF& rect, bool stands_still) {
    if (!steps_in_column(e) || other.id == e.id || !shown(other) || !shown(e)) return false;
    const int edge = edge_of(e.anchor);
    if (edge_of(other.anchor) != edge) return false;
    const bool nearer = edge > 0 ? other_rect.y + other_rect.h > rect.y + rect.h : other_rect.y < rect.y;
    if (!nearer) return false;
    // Those readouts stay where they are laid out but for the GPU instruments, which grow and rise
    // into their row (a corner's dial among them, once a square file's profile no longer stands
    // between); the rest of the edge was laid out clear of them.
    if (above_corner_row(e.overlay_type)) return stands_still;
    if (stands_still) return true;
    // The readouts, graphs and maps along the edge; the cards keep clear of it themselves.
    return (in_rows(other.overlay_type) || graph_in_row(other)) && !keeps_row_clear_of(e, rect, other, other_rect);
}

bool column_keeps_clear_above(const layout::OverlayElement& other, const drawing::RectF& other_rect,
                              const layout::OverlayElement& e, const drawing::RectF& rect) {
    if (!steps_in_column(e) || other.id == e.id || !shown(other) || !shown(e)) return false;
    const int edge = edge_of(e.anchor);
    const bool farther = edge > 0 ? other_rect.y < rect.y : other_rect.y + other_rect.h > rect.y + rect.h;
    // The vertical speed under the altitude's row, which never steps along its column (one stacked
    // in the altitude's own column keeps its column's gap as that column stacks).
    if (e.overlay_type == layout::OverlayType::FlightAltitude && other.overlay_type == layout::OverlayType::VerticalSpeed &&
        other.anchor == e.anchor)
        return farther && !shares_column(other, e);
    // Those of its own edge it keeps clear of as nearer ones or they of it; one that steps along a
    // column itself would wait on it in turn.
    if (edge_of(other.anchor) == edge || !in_rows(other.overlay_type) || steps_in_column(other)) return false;
    return farther;
}

bool steps_clear_of_card(const layout::OverlayElement& other, const drawing::RectF& other_rect, const layout::OverlayElement& e,
                         const drawing::RectF& rect) {
    if (!steps_in_column(e) || !above_corner_row(e.overlay_type) || other.id == e.id || !shown(other) || !shown(e)) return false;
    const int edge = edge_of(e.anchor);
    if (other.overlay_type != layout::OverlayType::PowerZones || side_of(other.anchor) != -side_of(e.anchor) ||
        edge_of(other.anchor) != edge)
        return false;
    return edge > 0 ? other_rect.y + other_rect.h < rect.y + rect.h : other_rect.y > rect.y;
}

ColumnStepping::ColumnStepping() { ++column_stepping_depth; }
ColumnStepping::~ColumnStepping() { --column_stepping_depth; }
bool column_stepping_now() { return column_stepping_depth > 0; }

drawing::RectF column_step(const drawing::DrawTarget& frame, const layout::OverlayElement& e, const drawing::RectF& rect,
                           std::span<const drawing::RectF> nearer,
                           const std::function<void(drawing::DrawTarget&, const drawing::RectF&)>& draw,
                           std::span<const drawing::RectF> farther) {
    const int edge = edge_of(e.anchor);
    if ((nearer.empty() && farther.empty()) || !(steps_in_column(e) || stacks(e.overlay_type)) || edge == 0) return rect;
    thread_local KeptSteps<float> kept(8);
    const auto size = frame.size();
    const std::string id = e.id.to_string();
    const auto ink_at = [&](const drawing::RectF& at) {
        drawing::InkExtent ink(size);
        drawing::draw_ink_as_legible(ink, [&](drawing::DrawTarget& probe) { draw(probe, at); });
        return ink.box();
    };
    // Kept by its own ink as well: another value draws another box, and every thread must answer alike.
    const auto box = ink_at(rect);
    const drawing::RectF drawn = box.value_or(drawing::RectF{});
    // Kept by both what stands nearer and what stands farther, an empty box between them.
    std::vector<drawing::RectF> around(nearer.begin(), nearer.end());
    if (!farther.empty()) {
        around.push_back({});
        around.insert(around.end(), farther.begin(), farther.end());
    }
    if (const auto* k = kept.find(id, rect, drawn, size, around)) return {rect.x, rect.y + *k, rect.w, rect.h};
    float step = 0.0f;
    if (box) {
        const float gap = column_gap();
        const auto columns = [&](const drawing::RectF& o) { return box->x < o.x + o.w + gap && o.x < box->x + box->w + gap; };
        float rise = 0.0f;
        for (const auto& o : nearer) {
            if (!columns(o)) continue;
            rise = edge > 0 ? std::fmax(rise, box->y + box->h + gap - o.y) : std::fmax(rise, o.y + o.h + gap - box->y);
        }
        const drawing::RectF room = drawing::layout_room(frame);
        const auto inside = [&](float y) { return y >= room.y && y + box->h <= room.y + room.h; };
        // Grown within the frame, it keeps its share of the room above and below, so moving its
        // rect moves what it draws by less: the rect moves on until the ink stands at `goal`.
        const auto step_to = [&](float goal) {
            float to = goal - box->y;
            for (int pass = 0; pass < 4; ++pass) {
                const auto moved = ink_at({rect.x, rect.y + to, rect.w, rect.h});
                if (!moved) break;
                const float off = goal - moved->y;
                if (std::fabs(off) < 0.25f) break;
                to += off;
            }
            return to;
        };
        if (const float goal = box->y - float(edge) * std::ceil(rise); rise > 0.0f && inside(goal)) {
            // Whole pixels, towards clear: its texts stay as crisp as where it was laid out.
            step = step_to(goal);
            step = edge > 0 ? std::floor(step) : std::ceil(step);
        } else if (rise <= 0.0f) {
            // Clear of the edge's row, it may still lie on what stands above it (below, on the top
            // edge): it steps towards its edge, as long as the row there stays clear.
            float fall = 0.0f;
            for (const auto& o : farther) {
                if (!columns(o)) continue;
                fall = edge > 0 ? std::fmax(fall, o.y + o.h + gap - box->y) : std::fmax(fall, box->y + box->h + gap - o.y);
            }
            const float goal = box->y + float(edge) * std::ceil(fall);
            const bool row_clear = std::none_of(nearer.begin(), nearer.end(), [&](const drawing::RectF& o) {
                return columns(o) && (edge > 0 ? goal + box->h + gap > o.y : o.y + o.h + gap > goal);
            });
            if (fall > 0.0f && inside(goal) && row_clear) {
                step = step_to(goal);
                step = edge > 0 ? std::ceil(step) : std::floor(step);
            }
        }
    }
    kept.keep(id, rect, drawn, size, around, step);
    return {rect.x, rect.y + step, rect.w, rect.h};
}

namespace {

bool middle_card(const layout::OverlayElement& e) {
    using enum layout::OverlayType;
    return (e.overlay_type == TimeInZones || e.overlay_type == PowerZones) &&
           (e.anchor == Anchor::CenterLeft || e.anchor == Anchor::CenterRight);
}

float bottom_of(const std::vector<drawing::RectF>& boxes) {
    float y = boxes.empty() ? 0.0f : boxes.front().y + boxes.front().h;
    for (const auto& b : boxes) y = std::fmax(y, b.y + b.h);
    return y;
}

}  // namespace

bool lifts_in_middle(const layout::OverlayElement& e) { return shown(e) && middle_card(e); }

std::optional<drawing::RectF> lifted_clear(const drawing::DrawTarget& frame, const layout::OverlayElement& e,
                                           const drawing::RectF& own, std::span<const ColumnPlaced> others) {
    if (!lifts_in_middle(e)) return std::nullopt;
    const float gap = column_gap();
    std::vector<Member> column{{&e, {own}}};
    std::vector<drawing::RectF> below, rest;
    for (const auto& o : others) {
        if (o.element->id == e.id) continue;
        if (!o.still && middle_card(*o.element) && o.element->anchor == e.anchor && o.element->position.x == e.position.x)
            column.push_back({o.element, o.boxes});
        else if (edge_of(o.element->anchor) > 0)
            below.insert(below.end(), o.boxes.begin(), o.boxes.end());
        else {
            // Where it is laid out too: a segment card draws only while its segment plays, and the
            // card must not rise at one instant and stand back on what lies under it at the next.
            rest.insert(rest.end(), o.boxes.begin(), o.boxes.end());
            rest.push_back(o.rect);
        }
    }
    // The lowest first; ties broken alike whichever card is drawing.
    std::sort(column.begin(), column.end(), [](const Member& l, const Member& r) {
        const float lb = bottom_of(l.boxes), rb = bottom_of(r.boxes);
        if (lb != rb) return lb > rb;
        return l.element->id.to_string() < r.element->id.to_string();
    });
    const bool meets = std::any_of(column.front().boxes.begin(), column.front().boxes.end(), [&](const drawing::RectF& b) {
        return std::any_of(below.begin(), below.end(), [&](const drawing::RectF& o) { return !apart_by(b, o, 0.0f); });
    });
    if (!meets) return std::nullopt;
    const drawing::RectF room = drawing::layout_room(frame);
    std::vector<drawing::RectF> under = below;
    for (auto& m : column) {
        float rise = 0.0f;
        for (const auto& b : m.boxes)
            for (const auto& o : under)
                if (!apart_by(b, o, gap)) rise = std::fmax(rise, b.y + b.h + gap - o.y);
        rise = std::ceil(rise);
        for (auto& b : m.boxes) {
            b.y -= rise;
            if (b.y < room.y) return std::nullopt;
            if (std::any_of(rest.begin(), rest.end(), [&](const drawing::RectF& o) { return !apart_by(b, o, gap); }))
                return std::nullopt;
        }
        m.moved = rise > 0.0f;
        under.insert(under.end(), m.boxes.begin(), m.boxes.end());
    }
    const auto mine = std::find_if(column.begin(), column.end(), [&](const Member& m) { return m.element == &e; });
    if (!mine->moved) return std::nullopt;
    return mine->boxes.front();
}

drawing::RectF column_place(const drawing::DrawTarget& frame, const layout::OverlayElement& e, const drawing::RectF& rect,
                            const drawing::RectF& own, const drawing::RectF& at,
                            const std::function<void(drawing::DrawTarget&, const drawing::RectF&)>& draw) {
    thread_local KeptSteps<std::pair<float, float>> kept(8);
    const auto size = frame.size();
    const std::string id = e.id.to_string();
    const auto ink_at = [&](const drawing::RectF& to) {
        drawing::InkExtent ink(size);
        drawing::draw_ink_as_legible(ink, [&](drawing::DrawTarget& probe) { draw(probe, to); });
        return ink.box();
    };
    const auto box = ink_at(rect);
    const drawing::RectF drawn = box.value_or(drawing::RectF{});
    const drawing::RectF around[] = {own, at};
    if (const auto* k = kept.find(id, rect, drawn, size, around)) return {rect.x + k->first, rect.y + k->second, rect.w, rect.h};
    float dx = at.x - own.x, dy = at.y - own.y;
    if (box) {
        // Grown within the frame, it keeps its share of the room, so moving its rect moves what it
        // draws by less: the rect moves on until the ink stands where `own` was to go.
        const float gx = box->x + dx, gy = box->y + dy;
        for (int pass = 0; pass < 4; ++pass) {
            const auto moved = ink_at({rect.x + dx, rect.y + dy, rect.w, rect.h});
            if (!moved) break;
            const float ox = gx - moved->x, oy = gy - moved->y;
            if (std::fabs(ox) < 0.25f && std::fabs(oy) < 0.25f) break;
            dx += ox, dy += oy;
        }
        // Whole pixels: its texts stay as crisp as where it was laid out.
        dx = std::round(dx), dy = std::round(dy);
    }
    kept.keep(id, rect, drawn, size, around, {dx, dy});
    return {rect.x + dx, rect.y + dy, rect.w, rect.h};
}

void animation_box(drawing::DrawTarget& probe, const drawing::RectF& at) {
    probe.fill(drawing::rect_path(at.x, at.y, at.w, at.h), drawing::Rgba{1.0f, 1.0f, 1.0f, 1.0f});
}

}  // namespace corvanta::compositor::renders
