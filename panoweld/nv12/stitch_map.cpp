#include "panoweld/nv12/stitch_map.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <optional>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

namespace panoweld::nv12 {

namespace {

using Vec = std::array<double, 3>;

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

Projected lens_project(const lens::GpuLens& l, const Vec& d_rig) {
    const Vec d = mat_times(l.c0, l.c1, l.c2, d_rig);
    Projected p;
    p.angle = std::acos(std::clamp(d[2], -1.0, 1.0));
    p.in_cap = d[2] >= l.b[3];
    const double m = d[2] + l.a[1];
    if (!(m > 1e-6)) return p;
    const double x = d[0] / m, y = d[1] / m;
    const double r2 = x * x + y * y;
    const double radial = 1.0 + r2 * (l.a[2] + r2 * (l.a[3] + r2 * l.b[0]));
    const double xd = x * radial + 2.0 * l.b[1] * x * y + l.b[2] * (r2 + 2.0 * x * x);
    const double yd = y * radial + l.b[1] * (r2 + 2.0 * y * y) + 2.0 * l.b[2] * x * y;
    p.x = l.c0[3] * xd + l.c2[3];
    p.y = l.c1[3] * yd + l.a[0];
    p.finite = std::isfinite(p.x) && std::isfinite(p.y);
    p.in_rect = p.x >= l.rect[0] && p.x < l.rect[0] + l.rect[2] && p.y >= l.rect[1] && p.y < l.rect[1] + l.rect[3];
    return p;
}

Projected lens_project_rs(const lens::GpuLens& l, const Vec& d) {
    const Projected p = lens_project(l, d);
    const double rs = double(l.rs[0]) * l.rs[0] + double(l.rs[1]) * l.rs[1] + double(l.rs[2]) * l.rs[2];
    const double rs2 = double(l.rs2[0]) * l.rs2[0] + double(l.rs2[1]) * l.rs2[1] + double(l.rs2[2]) * l.rs2[2];
    if (!p.finite || rs + rs2 == 0) return p;
    const double mid_x = l.rect[0] + 0.5 * l.rect[2], mid_y = l.rect[1] + 0.5 * l.rect[3];
    double s;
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
    if (a > 1e-9) {
        const Vec k{theta[0] / a, theta[1] / a, theta[2] / a};
        const Vec kxd{k[1] * d[2] - k[2] * d[1], k[2] * d[0] - k[0] * d[2], k[0] * d[1] - k[1] * d[0]};
        const double kd = k[0] * d[0] + k[1] * d[1] + k[2] * d[2];
        for (int i = 0; i < 3; ++i) turned[i] = d[i] * std::cos(a) - kxd[i] * std::sin(a) + k[i] * kd * (1.0 - std::cos(a));
    }
    // The corrected pixel with the angle of the uncorrected direction; seen only when both are.
    Projected q = lens_project(l, turned);
    q.angle = p.angle;
    q.in_cap = q.in_cap && p.in_cap;
    q.in_rect = q.in_rect && p.in_rect;
    return q;
}

Vec perspective_dir(double u, double v, double w, double h, double r_half_h, double k) {
    const double x = (u / w * 2.0 - 1.0) * r_half_h;
    const double y = (v / h * 2.0 - 1.0) * r_half_h * h / w;
    const double r = std::sqrt(x * x + y * y);
    if (r < 1e-7) return {0, 0, 1};
    const double a = std::atan2(r, k + 1.0) + std::asin(r * k / std::sqrt((k + 1.0) * (k + 1.0) + r * r));
    const double s = std::sin(a);
    return {s * x / r, s * y / r, std::cos(a)};
}

LensHit local_hit(const Projected& p, const lens::GpuLens& l) {
    return {p.x - l.rect[0], p.y - l.rect[1], p.angle, p.valid(), p.finite};
}

// Makes the reads of one plane kind (luma, or the half-size chroma) and marks the tiles they touch.
struct TapMaker {
    double scale;  // 1 for luma, 0.5 for chroma
    std::uint32_t side, tiles_per_row;
    std::array<std::uint8_t*, 2> marks;

    Tap make(const LensHit& h, std::uint8_t lens, int weight) const {
        const double limit = double(side) - 1;
        const double px = std::clamp(h.x * scale - 0.5, -1.0, limit) + 1, py = std::clamp(h.y * scale - 0.5, -1.0, limit) + 1;
        int x0 = static_cast<int>(px), y0 = static_cast<int>(py);  // positive: truncation is floor
        int fx = static_cast<int>((px - x0) * 256 + 0.5), fy = static_cast<int>((py - y0) * 256 + 0.5);
        if (fx == 256) fx = 0, ++x0;
        if (fy == 256) fy = 0, ++y0;
        // Past the last texel both texels of a read are the edge: any fraction gives it.
        if (x0 > int(side)) x0 = int(side), fx = 0;
        if (y0 > int(side)) y0 = int(side), fy = 0;
        return at(x0, y0, fx, fy, lens, weight);
    }

    // The same from 16.16 fixed-point positions in padded texels (the lens-local position scaled,
    // less half a texel, plus the border's one).
    Tap make_fixed(std::int64_t px, std::int64_t py, std::uint8_t lens, int weight) const {
        const std::int64_t limit = std::int64_t(side) << 16;
        px = std::clamp<std::int64_t>(px, 0, limit);
        py = std::clamp<std::int64_t>(py, 0, limit);
        int x0 = static_cast<int>(px >> 16), y0 = static_cast<int>(py >> 16);
        int fx = static_cast<int>(((px & 0xFFFF) + 128) >> 8), fy = static_cast<int>(((py & 0xFFFF) + 128) >> 8);
        if (fx == 256) fx = 0, ++x0;
        if (fy == 256) fy = 0, ++y0;
        if (x0 > int(side)) x0 = int(side), fx = 0;
        if (y0 > int(side)) y0 = int(side), fy = 0;
        return at(x0, y0, fx, fy, lens, weight);
    }

    // x0 and y0 count from the border: texel (x0 - 1, y0 - 1) of the lens.
    Tap at(int x0, int y0, int fx, int fy, std::uint8_t lens, int weight) const {
        Tap t;
        t.offset = static_cast<std::uint32_t>(lens * padded_plane(side) + std::size_t(y0) * padded_pitch(side) + std::size_t(x0));
        t.fx = static_cast<std::uint8_t>(fx);
        t.fy = static_cast<std::uint8_t>(fy);
        t.lens = lens;
        t.weight = static_cast<std::uint8_t>(weight);
        const auto tx = static_cast<std::uint32_t>(std::clamp(x0 - 1, 0, int(side) - 1)) / kTileSide;
        const auto ty = static_cast<std::uint32_t>(std::clamp(y0 - 1, 0, int(side) - 1)) / kTileSide;
        // Read before writing: rows on other threads mark the same few tiles, and a line that is
        // only read stays shared between the cores.
        std::atomic_ref<std::uint8_t> mark(marks[lens][ty * tiles_per_row + tx]);
        if (!mark.load(std::memory_order_relaxed)) mark.store(1, std::memory_order_relaxed);
        return t;
    }
};

void make_taps(const PointHits& h, double band, const TapMaker& maker, Tap& first, Tap& second) {
    second = Tap{};
    if (h.a.valid && h.b.valid) {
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

LensHit mix(const LensHit& p00, const LensHit& p10, const LensHit& p01, const LensHit& p11, double tx, double ty) {
    auto lerp2 = [&](double a, double b, double c, double d) {
        const double top = a + (b - a) * tx, bottom = c + (d - c) * tx;
        return top + (bottom - top) * ty;
    };
    return {lerp2(p00.x, p10.x, p01.x, p11.x), lerp2(p00.y, p10.y, p01.y, p11.y),
            lerp2(p00.angle, p10.angle, p01.angle, p11.angle), false, true};
}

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
    m.lens_size = static_cast<std::uint32_t>(std::max(0.0f, params.lens_a.rect[2]));
    m.first.resize(std::size_t(width) * height);
    m.second.resize(m.first.size());
    m.chroma_first.resize(std::size_t(width / 2) * (height / 2));
    m.chroma_second.resize(m.chroma_first.size());
    return m;
}

// Node positions along one axis: every `step` pixels, the last on the last pixel.
struct Axis {
    std::uint32_t step;
    std::vector<std::uint32_t> nodes;
    Axis(std::uint32_t size, std::uint32_t step_) : step(step_) {
        for (std::uint32_t i = 0;; i += step) {
            nodes.push_back(std::min(i, size - 1));
            if (i >= size - 1) break;
        }
        if (nodes.size() < 2) nodes.push_back(nodes.back());
    }
    std::size_t cells() const { return nodes.size() - 1; }
    // Cell and fraction of a pixel-index position (pixel x at x, block centres between).
    std::pair<std::size_t, double> locate(double x) const {
        const std::size_t i = std::min(static_cast<std::size_t>(std::max(0.0, x) / step), cells() - 1);
        const double span = double(nodes[i + 1]) - double(nodes[i]);
        return {i, span > 0 ? (x - nodes[i]) / span : 0.0};
    }
};

// Tile marks of both lenses for both plane kinds, and the makers that set them.
struct Marks {
    std::uint32_t luma_side, chroma_side;
    std::array<std::vector<std::uint8_t>, 2> luma, chroma;
    explicit Marks(std::uint32_t lens_size)
        : luma_side((lens_size + kTileSide - 1) / kTileSide), chroma_side((lens_size / 2 + kTileSide - 1) / kTileSide) {
        for (auto& m : luma) m.assign(std::size_t(luma_side) * luma_side + 1, 0);
        for (auto& m : chroma) m.assign(std::size_t(chroma_side) * chroma_side + 1, 0);
    }
    TapMaker luma_maker(std::uint32_t lens_size) {
        return {1.0, lens_size, luma_side, {luma[0].data(), luma[1].data()}};
    }
    TapMaker chroma_maker(std::uint32_t lens_size) {
        return {0.5, lens_size / 2, chroma_side, {chroma[0].data(), chroma[1].data()}};
    }
};

// A read at texel (x0, y0) uses texels up to (x0 + 1, y0 + 1), so a marked tile also needs its
// right and lower neighbours.
std::vector<std::uint32_t> tile_list(const std::vector<std::uint8_t>& k, std::uint32_t side) {
    std::vector<std::uint32_t> out;
    for (std::uint32_t ty = 0; ty < side; ++ty)
        for (std::uint32_t tx = 0; tx < side; ++tx) {
            const bool left = tx > 0 && k[ty * side + tx - 1], up = ty > 0 && k[(ty - 1) * side + tx];
            const bool corner = tx > 0 && ty > 0 && k[(ty - 1) * side + tx - 1];
            if (k[ty * side + tx] || left || up || corner) out.push_back(ty * side + tx);
        }
    return out;
}

void list_tiles(StitchMap& m, const Marks& marks) {
    for (std::size_t lens = 0; lens < 2; ++lens) {
        m.luma_tiles[lens] = tile_list(marks.luma[lens], marks.luma_side);
        m.chroma_tiles[lens] = tile_list(marks.chroma[lens], marks.chroma_side);
    }
}

}  // namespace

double lens_a_weight(double angle_a, double angle_b, double band) {
    const double t = std::clamp((angle_b - angle_a + band / 2.0) / band, 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

PointHits exact_hits(const rig::StitchParams& p, std::uint32_t width, std::uint32_t height, double u, double v) {
    const Vec local = perspective_dir(u, v, width, height, p.c1[3], p.k);
    const Vec d = mat_times(p.c0, p.c1, p.c2, local);
    return {local_hit(lens_project_rs(p.lens_a, d), p.lens_a), local_hit(lens_project_rs(p.lens_b, d), p.lens_b)};
}

StitchMap StitchMap::exact(const rig::StitchParams& params, std::uint32_t width, std::uint32_t height) {
    StitchMap m = empty_map(params, width, height);
    const double band = params.c2[3];
    Marks marks(m.lens_size);
    const TapMaker luma = marks.luma_maker(m.lens_size), chroma = marks.chroma_maker(m.lens_size);
    for_rows(height, [&](std::uint32_t y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::size_t i = std::size_t(y) * width + x;
            make_taps(exact_hits(params, width, height, x + 0.5, y + 0.5), band, luma, m.first[i], m.second[i]);
        }
    });
    for_rows(height / 2, [&](std::uint32_t by) {
        for (std::uint32_t bx = 0; bx < width / 2; ++bx) {
            const std::size_t i = std::size_t(by) * (width / 2) + bx;
            make_taps(exact_hits(params, width, height, 2.0 * bx + 1, 2.0 * by + 1), band, chroma, m.chroma_first[i],
                      m.chroma_second[i]);
        }
    });
    list_tiles(m, marks);
    return m;
}

StitchMap StitchMap::from_grid(const rig::StitchParams& params, std::uint32_t width, std::uint32_t height, std::uint32_t step,
                               double tolerance, StitchMap* reuse) {
    StitchMap m = empty_map(params, width, height, reuse ? std::move(*reuse) : StitchMap{});
    const double band = params.c2[3];
    const Axis ax(width, std::max(1u, step)), ay(height, std::max(1u, step));
    const std::size_t nx = ax.nodes.size(), ny = ay.nodes.size();
    std::vector<PointHits> nodes(nx * ny);
    for_rows(static_cast<std::uint32_t>(ny), [&](std::uint32_t j) {
        for (std::size_t i = 0; i < nx; ++i) nodes[j * nx + i] = exact_hits(params, width, height, ax.nodes[i] + 0.5, ay.nodes[j] + 0.5);
    });

    // Per cell and lens: the lens is out of sight (all corners well beyond its largest angle),
    // interpolated (its projection finite at the corners and the centre within the tolerance), or
    // the whole cell is computed exactly.
    enum Cell : std::uint8_t { kInterpolated = 0, kOutOfSight = 1, kExact = 2 };
    struct LensLimits {
        double max_angle, width, height;
    };
    const std::array<LensLimits, 2> limits{
        LensLimits{std::acos(std::clamp(double(params.lens_a.b[3]), -1.0, 1.0)), params.lens_a.rect[2], params.lens_a.rect[3]},
        LensLimits{std::acos(std::clamp(double(params.lens_b.b[3]), -1.0, 1.0)), params.lens_b.rect[2], params.lens_b.rect[3]}};
    constexpr double kSightMargin = 0.035;  // 2 degrees: more than a cell's turn at any usable view
    const std::size_t cx = ax.cells(), cy = ay.cells();
    std::vector<std::array<Cell, 2>> cells(cx * cy);
    auto corner_hits = [&](std::size_t i, std::size_t j, int lens) -> std::array<LensHit, 4> {
        auto pick = [&](std::size_t ii, std::size_t jj) { return lens ? nodes[jj * nx + ii].b : nodes[jj * nx + ii].a; };
        return {pick(i, j), pick(i + 1, j), pick(i, j + 1), pick(i + 1, j + 1)};
    };
    for_rows(static_cast<std::uint32_t>(cy), [&](std::uint32_t j) {
        for (std::size_t i = 0; i < cx; ++i) {
            const double u = 0.5 * (ax.nodes[i] + ax.nodes[i + 1]) + 0.5, v = 0.5 * (ay.nodes[j] + ay.nodes[j + 1]) + 0.5;
            std::optional<PointHits> centre;
            std::array<Cell, 2> kinds{};
            for (int lens = 0; lens < 2; ++lens) {
                const auto c = corner_hits(i, j, lens);
                const double far = limits[lens].max_angle + kSightMargin;
                if (c[0].angle > far && c[1].angle > far && c[2].angle > far && c[3].angle > far) {
                    kinds[lens] = kOutOfSight;
                    continue;
                }
                if (!(c[0].finite && c[1].finite && c[2].finite && c[3].finite)) {
                    kinds = {kExact, kExact};
                    break;
                }
                if (!centre) centre = exact_hits(params, width, height, u, v);
                const LensHit& want = lens ? centre->b : centre->a;
                const LensHit got = mix(c[0], c[1], c[2], c[3], 0.5, 0.5);
                if (!want.finite || std::hypot(got.x - want.x, got.y - want.y) > tolerance) {
                    kinds = {kExact, kExact};
                    break;
                }
            }
            cells[j * cx + i] = kinds;
        }
    });

    // One output row of samples at x = x_first + k * x_step (pixel-index positions; pixel centres
    // at +0.5): the row's edge values of each cell are interpolated once, then stepped along.
    struct Edge {
        double x, y, angle;
    };
    auto lerp_hit = [](const LensHit& a, const LensHit& b, double t) {
        return Edge{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.angle + (b.angle - a.angle) * t};
    };
    auto fill_row = [&](double y, double x_first, double x_step, std::uint32_t count, const TapMaker& maker, Tap* first,
                        Tap* second) {
        const auto [j, ty] = ay.locate(y);
        std::size_t i = cx;  // no cell yet
        std::array<Edge, 2> left{}, right{};
        std::array<Cell, 2> kinds{};
        double node = 0, inv_span = 0;
        double next_node = -1;  // where the next cell starts
        struct Step {
            std::int64_t px = 0, py = 0, dx = 0, dy = 0;
            double angle = 0, dangle = 0;
        };
        std::array<Step, 2> steps{};
        bool stepping = false;
        constexpr std::int64_t kHalf = 1 << 15;
        const std::int64_t side_end = (std::int64_t(maker.side) << 16) + kHalf;
        for (std::uint32_t k = 0; k < count; ++k) {
            const double x = x_first + k * x_step;
            if (x >= next_node) {
                stepping = false;
                i = i == cx ? std::min(static_cast<std::size_t>(x / ax.step), cx - 1) : i + 1;
                while (i + 1 < cx && x >= ax.nodes[i + 1]) ++i;
                next_node = i + 1 < cx ? double(ax.nodes[i + 1]) : std::numeric_limits<double>::infinity();
                kinds = cells[j * cx + i];
                node = ax.nodes[i];
                const double span = double(ax.nodes[i + 1]) - node;
                inv_span = span > 0 ? 1.0 / span : 0.0;
                for (int lens = 0; lens < 2; ++lens) {
                    if (kinds[lens] != kInterpolated) continue;
                    const auto c = corner_hits(i, j, lens);
                    left[lens] = lerp_hit(c[0], c[2], ty);
                    right[lens] = lerp_hit(c[1], c[3], ty);
                }
            }
            if (kinds[0] == kExact) {
                make_taps(exact_hits(params, width, height, x + 0.5, y + 0.5), band, maker, first[k], second[k]);
                continue;
            }
            if (!stepping) {
                // Positions step in 16.16 fixed point along the cell: over a cell's few samples the
                // steps' rounding stays far below a 256th of a texel.
                const double t = (x - node) * inv_span, dt = x_step * inv_span;
                for (int lens = 0; lens < 2; ++lens) {
                    if (kinds[lens] != kInterpolated) continue;
                    const Edge& a = left[lens];
                    const Edge& b = right[lens];
                    Step& st = steps[lens];
                    auto fixed = [](double v) { return static_cast<std::int64_t>(std::llround(v * 65536.0)); };
                    st.px = fixed((a.x + (b.x - a.x) * t) * maker.scale + 0.5);
                    st.py = fixed((a.y + (b.y - a.y) * t) * maker.scale + 0.5);
                    st.dx = fixed((b.x - a.x) * dt * maker.scale);
                    st.dy = fixed((b.y - a.y) * dt * maker.scale);
                    st.angle = a.angle + (b.angle - a.angle) * t;
                    st.dangle = (b.angle - a.angle) * dt;
                }
                stepping = true;
            }
            // Seen: within the lens's largest angle and its picture (lens-local 0 ... side).
            std::array<bool, 2> in{false, false};
            for (int lens = 0; lens < 2; ++lens) {
                if (kinds[lens] != kInterpolated) continue;
                const Step& st = steps[lens];
                in[lens] = st.angle <= limits[lens].max_angle && st.px >= kHalf && st.px < side_end && st.py >= kHalf &&
                           st.py < side_end;
            }
            second[k] = Tap{};
            if (in[0] && in[1]) {
                const int wa = static_cast<int>(lens_a_weight(steps[0].angle, steps[1].angle, band) * 255 + 0.5);
                if (wa >= 255) {
                    first[k] = maker.make_fixed(steps[0].px, steps[0].py, 0, 255);
                } else if (wa <= 0) {
                    first[k] = maker.make_fixed(steps[1].px, steps[1].py, 1, 255);
                } else {
                    first[k] = maker.make_fixed(steps[0].px, steps[0].py, 0, wa);
                    second[k] = maker.make_fixed(steps[1].px, steps[1].py, 1, 255 - wa);
                }
            } else if (in[0] || in[1]) {
                const std::uint8_t lens = in[0] ? 0 : 1;
                first[k] = maker.make_fixed(steps[lens].px, steps[lens].py, lens, 255);
            } else {
                first[k] = Tap{};
            }
            for (auto& st : steps) {
                st.px += st.dx;
                st.py += st.dy;
                st.angle += st.dangle;
            }
        }
    };
    Marks marks(m.lens_size);
    const TapMaker luma = marks.luma_maker(m.lens_size), chroma = marks.chroma_maker(m.lens_size);
    for_rows(height, [&](std::uint32_t y) {
        const std::size_t row = std::size_t(y) * width;
        fill_row(y, 0, 1, width, luma, &m.first[row], &m.second[row]);
    });
    for_rows(height / 2, [&](std::uint32_t by) {
        const std::size_t row = std::size_t(by) * (width / 2);
        fill_row(2.0 * by + 0.5, 0.5, 2, width / 2, chroma, &m.chroma_first[row], &m.chroma_second[row]);
    });
    list_tiles(m, marks);
    return m;
}

MapError compare_maps(const StitchMap& map, const StitchMap& exact) {
    MapError e;
    const std::uint32_t pitch = padded_pitch(exact.lens_size);
    auto position = [&](const Tap& t) {
        const std::size_t in_lens = t.offset - t.lens * padded_plane(exact.lens_size);
        const double x0 = double(in_lens % pitch) - 1, y0 = double(in_lens / pitch) - 1;
        return std::pair{x0 + 0.5 + t.fx / 256.0, y0 + 0.5 + t.fy / 256.0};
    };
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
            if (!a || !b) {
                ++e.coverage_mismatches;
                continue;
            }
            const auto [ax, ay] = position(*a);
            const auto [bx, by] = position(*b);
            e.max_px = std::max(e.max_px, std::hypot(ax - bx, ay - by));
        }
    }
    return e;
}

}  // namespace panoweld::nv12
