/*
 * Turns output positions into weighted reads of two lens pictures. A position becomes a unit
 * direction, each lens projects it to a pixel and an angle, and the two hits become one or two
 * taps. The exact builder runs this in parallel rows for pixels and then for 2 x 2 blocks; its tap
 * makers point into shared tile marks, which are listed after both passes. The grid builder takes
 * rows and tile lists from a finished grid, and a comparison measures one map against another.
 */
#include "panoweld/nv12/stitch_map.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include "panoweld/nv12/map_parts.h"

namespace panoweld::nv12 {

namespace {

using Vec = std::array<double, 3>;

// c0, c1 and c2 are matrix columns. Their fourth floats are left out because the callers' structs
// keep other scalars there, such as the band in params.c2[3].
Vec mat_times(const std::array<float, 4>& c0, const std::array<float, 4>& c1, const std::array<float, 4>& c2, const Vec& d) {
    return {double(c0[0]) * d[0] + double(c1[0]) * d[1] + double(c2[0]) * d[2],
            double(c0[1]) * d[0] + double(c1[1]) * d[1] + double(c2[1]) * d[2],
            double(c0[2]) * d[0] + double(c1[2]) * d[1] + double(c2[2]) * d[2]};
}

// The shader's lens projection in doubles, side-by-side pixels. The position is given also
// outside the lens's cap and rectangle (where the projection is finite), so a grid can
// interpolate across the edge of what a lens sees.
struct Projected {
    double x = 0, y = 0, angle = 0;
    bool finite = false, in_cap = false, in_rect = false;
    bool valid() const { return finite && in_cap && in_rect; }
};

// `angle` false leaves the angle at 0 (a caller that takes it from another projection).
Projected lens_project(const lens::GpuLens& l, const Vec& d_rig, bool angle = true) {
    const Vec d = mat_times(l.c0, l.c1, l.c2, d_rig);
    Projected p;
    // Rounding can push the cosine just past 1, where acos gives NaN.
    if (angle) p.angle = std::acos(std::clamp(d[2], -1.0, 1.0));
    // For a unit direction d[2] is the cosine of its angle, so b[3] is the cosine of the cap's
    // edge and a larger d[2] lies further inside.
    p.in_cap = d[2] >= l.b[3];
    const double m = d[2] + l.a[1];
    // At or below this the division would blow up or mirror the point. The result keeps its angle
    // and cap flag, but finite stays false and x and y stay 0.
    if (!(m > 1e-6)) return p;
    const double x = d[0] / m, y = d[1] / m;
    const double r2 = x * x + y * y;
    const double radial = 1.0 + r2 * (l.a[2] + r2 * (l.a[3] + r2 * l.b[0]));
    const double xd = x * radial + 2.0 * l.b[1] * x * y + l.b[2] * (r2 + 2.0 * x * x);
    const double yd = y * radial + l.b[1] * (r2 + 2.0 * y * y) + 2.0 * l.b[2] * x * y;
    p.x = l.c0[3] * xd + l.c2[3];
    p.y = l.c1[3] * yd + l.a[0];
    p.finite = std::isfinite(p.x) && std::isfinite(p.y);
    // Half-open, so side-by-side rectangles do not both claim their shared edge: x from 0 with
    // width 100 takes 99.9 and refuses 100.
    p.in_rect = p.x >= l.rect[0] && p.x < l.rect[0] + l.rect[2] && p.y >= l.rect[1] && p.y < l.rect[1] + l.rect[3];
    return p;
}

// Projects twice: the first position gives a fraction s along one picture axis, s gives a small
// rotation, and the direction turned by it is projected again. s is not refined from the second
// position.
Projected lens_project_rs(const lens::GpuLens& l, const Vec& d) {
    const Projected p = lens_project(l, d);
    const double rs = double(l.rs[0]) * l.rs[0] + double(l.rs[1]) * l.rs[1] + double(l.rs[2]) * l.rs[2];
    const double rs2 = double(l.rs2[0]) * l.rs2[0] + double(l.rs2[1]) * l.rs2[1] + double(l.rs2[2]) * l.rs2[2];
    if (!p.finite || rs + rs2 == 0) return p;
    const double mid_x = l.rect[0] + 0.5 * l.rect[2], mid_y = l.rect[1] + 0.5 * l.rect[3];
    double s;
    // s is 0 at the rectangle's middle and half a unit from it at the edges; rs[3] picks the axis
    // and sign. With height 1000 from 0, y = 750 gives 0.25 in case 0 and -0.25 in case 1.
    switch (static_cast<int>(l.rs[3])) {
        case 0: s = (p.y - mid_y) / l.rect[3]; break;
        case 1: s = (mid_y - p.y) / l.rect[3]; break;
        case 2: s = (p.x - mid_x) / l.rect[2]; break;
        default: s = (mid_x - p.x) / l.rect[2]; break;
    }
    const Vec theta{l.rs[0] * s + l.rs2[0] * 0.5 * s * s, l.rs[1] * s + l.rs2[1] * 0.5 * s * s,
                    l.rs[2] * s + l.rs2[2] * 0.5 * s * s};
    const double a = std::sqrt(theta[0] * theta[0] + theta[1] * theta[1] + theta[2] * theta[2]);
    Vec turned = d;
    // At the rectangle's middle s is 0 and so is a, and normalising the axis would divide zero by
    // zero.
    if (a > 1e-9) {
        const Vec k{theta[0] / a, theta[1] / a, theta[2] / a};
        const Vec kxd{k[1] * d[2] - k[2] * d[1], k[2] * d[0] - k[0] * d[2], k[0] * d[1] - k[1] * d[0]};
        const double kd = k[0] * d[0] + k[1] * d[1] + k[2] * d[2];
        const double cos_a = std::cos(a), sin_a = std::sin(a);
        // Rodrigues' formula with the cross term subtracted, so the turn is by -a: about the z
        // axis, (1, 0, 0) becomes (cos a, -sin a, 0).
        for (int i = 0; i < 3; ++i) turned[i] = d[i] * cos_a - kxd[i] * sin_a + k[i] * kd * (1.0 - cos_a);
    }
    // The corrected pixel with the angle of the uncorrected direction; seen only when both are.
    Projected q = lens_project(l, turned, false);
    q.angle = p.angle;
    q.in_cap = q.in_cap && p.in_cap;
    q.in_rect = q.in_rect && p.in_rect;
    return q;
}

// r_half_h is half the image plane's width, and h / w scales y to keep pixels square: at 1920 x
// 1080 with r_half_h = 1, x reaches 1 and y reaches 0.5625.
Vec perspective_dir(double u, double v, double w, double h, double r_half_h, double k) {
    const double x = (u / w * 2.0 - 1.0) * r_half_h;
    const double y = (v / h * 2.0 - 1.0) * r_half_h * h / w;
    if (k == 0) {
        // The plain perspective view: the angle's sine and cosine are those of (r, 1), so the
        // direction is (x, y, 1) made unit, without the four transcendental calls.
        const double n = 1.0 / std::sqrt(x * x + y * y + 1.0);
        return {x * n, y * n, n};
    }
    const double r = std::sqrt(x * x + y * y);
    if (r < 1e-7) return {0, 0, 1};
    // The ray starts k behind the unit sphere's centre, and a is the angle, seen from the centre,
    // where it meets the sphere. With k = 1 both terms equal atan(r / 2), so r = 2 looks 90
    // degrees off axis.
    const double a = std::atan2(r, k + 1.0) + std::asin(r * k / std::sqrt((k + 1.0) * (k + 1.0) + r * r));
    const double s = std::sin(a);
    return {s * x / r, s * y / r, std::cos(a)};
}

LensHit local_hit(const Projected& p, const lens::GpuLens& l) {
    return {p.x - l.rect[0], p.y - l.rect[1], p.angle, p.valid(), p.finite};
}

// fn runs on several threads at once, so a row may write just its own elements. The call returns
// when all rows are done.
template <class Fn>
void for_rows(std::uint32_t rows, const Fn& fn) {
    tbb::parallel_for(tbb::blocked_range<std::uint32_t>(0, rows), [&](const tbb::blocked_range<std::uint32_t>& r) {
        for (std::uint32_t y = r.begin(); y != r.end(); ++y) fn(y);
    });
}

// The map's storage for these sizes, kept from `m` where it has it (every read is overwritten).
StitchMap empty_map(const rig::StitchParams& params, std::uint32_t width, std::uint32_t height, StitchMap m = {}) {
    m.width = width;
    m.height = height;
    // Lens A's width stands for both lenses. The clamp matters because converting a negative float
    // to unsigned is undefined.
    m.lens_size = static_cast<std::uint32_t>(std::max(0.0f, params.lens_a.rect[2]));
    m.first.resize(std::size_t(width) * height);
    m.second.resize(m.first.size());
    m.chroma_first.resize(std::size_t(width / 2) * (height / 2));
    m.chroma_second.resize(m.chroma_first.size());
    return m;
}

}  // namespace

namespace detail {

void make_taps(const PointHits& h, double band, const TapMaker& maker, Tap& first, Tap& second) {
    second = Tap{};
    if (h.a.valid && h.b.valid) {
        // Rounds to 1/255 steps, and B gets the remainder, so the two weights add up to 255: 0.5
        // gives 128 and 127. A share that rounds to 0 or 255 collapses to a single read in first,
        // which may then be lens B.
        const int wa = static_cast<int>(lens_a_weight(h.a.angle, h.b.angle, band) * 255 + 0.5);
        if (wa >= 255) {
            first = maker.make(h.a, 0, 255);
        } else if (wa <= 0) {
            first = maker.make(h.b, 1, 255);
        } else {
            first = maker.make(h.a, 0, wa);
            second = maker.make(h.b, 1, 255 - wa);
        }
    } else if (h.a.valid) {
        first = maker.make(h.a, 0, 255);
    } else if (h.b.valid) {
        first = maker.make(h.b, 1, 255);
    } else {
        first = Tap{};
    }
}

Marks::Marks(std::uint32_t lens_size)
    : luma_side((lens_size + kTileSide - 1) / kTileSide), chroma_side((lens_size / 2 + kTileSide - 1) / kTileSide) {
    for (auto& m : luma) m.assign(std::size_t(luma_side) * luma_side + 1, 0);
    for (auto& m : chroma) m.assign(std::size_t(chroma_side) * chroma_side + 1, 0);
}

// The maker holds raw pointers into these vectors, so the Marks object must outlive it.
TapMaker Marks::luma_maker(std::uint32_t lens_size) { return {1.0, lens_size, luma_side, {luma[0].data(), luma[1].data()}}; }

TapMaker Marks::chroma_maker(std::uint32_t lens_size) {
    return {0.5, lens_size / 2, chroma_side, {chroma[0].data(), chroma[1].data()}};
}

namespace {

// A read at texel (x0, y0) uses texels up to (x0 + 1, y0 + 1), so a marked tile also needs its
// right and lower neighbours.
void tile_list(const std::vector<std::uint8_t>& k, std::uint32_t side, std::vector<std::uint32_t>& out) {
    out.clear();
    for (std::uint32_t ty = 0; ty < side; ++ty)
        for (std::uint32_t tx = 0; tx < side; ++tx) {
            // Each tile looks back at its neighbours, which keeps the list ascending and free of
            // duplicates. With side 4, a mark on tile 5 lists 5, 6, 9 and 10; the tx > 0 tests
            // stop a row's last tile reaching the next row's first.
            const bool left = tx > 0 && k[ty * side + tx - 1], up = ty > 0 && k[(ty - 1) * side + tx];
            const bool corner = tx > 0 && ty > 0 && k[(ty - 1) * side + tx - 1];
            if (k[ty * side + tx] || left || up || corner) out.push_back(ty * side + tx);
        }
}

}  // namespace

void Marks::list(std::array<std::vector<std::uint32_t>, 2>& luma_tiles,
                 std::array<std::vector<std::uint32_t>, 2>& chroma_tiles) const {
    // Four lists, each a walk over every tile of one plane: on four threads.
    tbb::parallel_for(0, 4, [&](int i) {
        // i / 2 is the lens and the parity picks the plane, so 3 is lens B's chroma. Each task
        // fills a different vector and needs no lock.
        const std::size_t lens = std::size_t(i) / 2;
        if (i % 2 == 0) {
            tile_list(luma[lens], luma_side, luma_tiles[lens]);
        } else {
            tile_list(chroma[lens], chroma_side, chroma_tiles[lens]);
        }
    });
}

}  // namespace detail

// The lens whose axis is nearer the direction gets more weight. With band 0.1 and angles 1.5 and
// 1.525, t is 0.75 and the weight about 0.84; from half a band's difference on, it is 0 or 1. band
// must be above zero.
double lens_a_weight(double angle_a, double angle_b, double band) {
    const double t = std::clamp((angle_b - angle_a + band / 2.0) / band, 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

PointHits exact_hits(const rig::StitchParams& p, std::uint32_t width, std::uint32_t height, double u, double v) {
    const Vec local = perspective_dir(u, v, width, height, p.c1[3], p.k);
    // The columns must form a rotation, because the projection reads a component of the result as
    // a cosine and so needs unit length.
    const Vec d = mat_times(p.c0, p.c1, p.c2, local);
    return {local_hit(lens_project_rs(p.lens_a, d), p.lens_a), local_hit(lens_project_rs(p.lens_b, d), p.lens_b)};
}

StitchMap StitchMap::exact(const rig::StitchParams& params, std::uint32_t width, std::uint32_t height) {
    StitchMap m = empty_map(params, width, height);
    const double band = params.c2[3];
    detail::Marks marks(m.lens_size);
    const detail::TapMaker luma = marks.luma_maker(m.lens_size), chroma = marks.chroma_maker(m.lens_size);
    for_rows(height, [&](std::uint32_t y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::size_t i = std::size_t(y) * width + x;
            detail::make_taps(exact_hits(params, width, height, x + 0.5, y + 0.5), band, luma, m.first[i], m.second[i]);
        }
    });
    for_rows(height / 2, [&](std::uint32_t by) {
        for (std::uint32_t bx = 0; bx < width / 2; ++bx) {
            const std::size_t i = std::size_t(by) * (width / 2) + bx;
            // Block 3 covers pixels 6 and 7, whose centres 6.5 and 7.5 meet at 7.
            detail::make_taps(exact_hits(params, width, height, 2.0 * bx + 1, 2.0 * by + 1), band, chroma, m.chroma_first[i],
                              m.chroma_second[i]);
        }
    });
    marks.list(m.luma_tiles, m.chroma_tiles);
    return m;
}

StitchMap StitchMap::from_grid(const StitchGrid& grid) {
    StitchMap m = empty_map(grid.params, grid.width, grid.height);
    for_rows(grid.height, [&](std::uint32_t y) {
        const std::size_t row = std::size_t(y) * grid.width;
        // The default Seconds::All also fills second reads that carry no weight, so no entry
        // depends on what the storage held.
        grid.luma_row(y, &m.first[row], &m.second[row]);
    });
    for_rows(grid.height / 2, [&](std::uint32_t by) {
        const std::size_t row = std::size_t(by) * (grid.width / 2);
        grid.chroma_row(by, &m.chroma_first[row], &m.chroma_second[row]);
    });
    m.luma_tiles = grid.luma_tiles;
    m.chroma_tiles = grid.chroma_tiles;
    return m;
}

StitchMap StitchMap::from_grid(const rig::StitchParams& params, std::uint32_t width, std::uint32_t height, std::uint32_t step,
                               double tolerance) {
    return from_grid(StitchGrid::build(params, width, height, step, tolerance));
}

MapError compare_maps(const StitchMap& map, const StitchMap& exact) {
    MapError e;
    const std::uint32_t pitch = padded_pitch(exact.lens_size);
    auto position = [&](const Tap& t) {
        // Undoes the offset formula of Tap, so both maps must share one lens size. With size 100
        // the pitch is 102 and a plane 10404 texels: offset 10609 in lens 1 leaves 205, which is
        // column 1, row 2, so x0 = 0 and y0 = 1.
        const std::size_t in_lens = t.offset - t.lens * padded_plane(exact.lens_size);
        const double x0 = double(in_lens % pitch) - 1, y0 = double(in_lens / pitch) - 1;
        return std::pair{x0 + 0.5 + t.fx / 256.0, y0 + 0.5 + t.fy / 256.0};
    };
    // A lens's read may sit in either slot, so reads are matched by lens and not by slot.
    auto read_of = [](const Tap& first, const Tap& second, std::uint8_t lens) -> const Tap* {
        if (first.lens == lens) return &first;
        if (second.lens == lens) return &second;
        return nullptr;
    };
    const std::size_t n = std::min(map.first.size(), exact.first.size());
    for (std::size_t i = 0; i < n; ++i) {
        for (std::uint8_t lens : {std::uint8_t{0}, std::uint8_t{1}}) {
            const Tap* a = read_of(map.first[i], map.second[i], lens);
            const Tap* b = read_of(exact.first[i], exact.second[i], lens);
            if (!a && !b) continue;
            // Counted per lens: a pixel read from A alone in one map and B alone in the other adds
            // 2.
            if (!a || !b) {
                ++e.coverage_mismatches;
                continue;
            }
            const auto [ax, ay] = position(*a);
            const auto [bx, by] = position(*b);
            e.max_px = std::max(e.max_px, std::hypot(ax - bx, ay - by));
            e.max_weight_step = std::max(e.max_weight_step, std::abs(int(a->weight) - int(b->weight)));
        }
    }
    return e;
}

}  // namespace panoweld::nv12
