#include "panoweld/nv12/stitch_map.h"

#include <algorithm>
#include <cmath>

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

// The shader's lens projection in doubles: (pixel x, pixel y, angle, valid), side-by-side pixels.
struct Projected {
    double x = 0, y = 0, angle = 0;
    bool valid = false;
};

Projected lens_project(const lens::GpuLens& l, const Vec& d_rig) {
    const Vec d = mat_times(l.c0, l.c1, l.c2, d_rig);
    Projected p;
    p.angle = std::acos(std::clamp(d[2], -1.0, 1.0));
    if (d[2] < l.b[3]) return p;
    const double m = d[2] + l.a[1];
    const double x = d[0] / m, y = d[1] / m;
    const double r2 = x * x + y * y;
    const double radial = 1.0 + r2 * (l.a[2] + r2 * (l.a[3] + r2 * l.b[0]));
    const double xd = x * radial + 2.0 * l.b[1] * x * y + l.b[2] * (r2 + 2.0 * x * x);
    const double yd = y * radial + l.b[1] * (r2 + 2.0 * y * y) + 2.0 * l.b[2] * x * y;
    p.x = l.c0[3] * xd + l.c2[3];
    p.y = l.c1[3] * yd + l.a[0];
    p.valid = p.x >= l.rect[0] && p.x < l.rect[0] + l.rect[2] && p.y >= l.rect[1] && p.y < l.rect[1] + l.rect[3];
    return p;
}

Projected lens_project_rs(const lens::GpuLens& l, const Vec& d) {
    const Projected p = lens_project(l, d);
    const double rs = double(l.rs[0]) * l.rs[0] + double(l.rs[1]) * l.rs[1] + double(l.rs[2]) * l.rs[2];
    const double rs2 = double(l.rs2[0]) * l.rs2[0] + double(l.rs2[1]) * l.rs2[1] + double(l.rs2[2]) * l.rs2[2];
    if (!p.valid || rs + rs2 == 0) return p;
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
    Projected q = lens_project(l, turned);
    q.angle = p.angle;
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
    return {p.x - l.rect[0], p.y - l.rect[1], p.angle, p.valid};
}

// A read at a lens-local position, `scale` 0.5 for the half-size chroma plane.
Tap to_tap(const LensHit& h, std::uint8_t lens, int weight, double scale) {
    const double px = h.x * scale - 0.5, py = h.y * scale - 0.5;
    double x0 = std::floor(px), y0 = std::floor(py);
    long fx = std::lround((px - x0) * 256), fy = std::lround((py - y0) * 256);
    if (fx == 256) fx = 0, x0 += 1;
    if (fy == 256) fy = 0, y0 += 1;
    Tap t;
    t.x0 = static_cast<std::int16_t>(std::clamp(x0, -4.0, 8191.0));
    t.y0 = static_cast<std::int16_t>(std::clamp(y0, -4.0, 8191.0));
    t.fx = static_cast<std::uint8_t>(fx);
    t.fy = static_cast<std::uint8_t>(fy);
    t.lens = lens;
    t.weight = static_cast<std::uint8_t>(weight);
    return t;
}

void make_taps(const PointHits& h, double band, double scale, Tap& first, Tap& second) {
    second = Tap{};
    if (h.a.valid && h.b.valid) {
        const long wa = std::lround(lens_a_weight(h.a.angle, h.b.angle, band) * 255);
        if (wa >= 255) {
            first = to_tap(h.a, 0, 255, scale);
        } else if (wa <= 0) {
            first = to_tap(h.b, 1, 255, scale);
        } else {
            first = to_tap(h.a, 0, static_cast<int>(wa), scale);
            second = to_tap(h.b, 1, static_cast<int>(255 - wa), scale);
        }
    } else if (h.a.valid) {
        first = to_tap(h.a, 0, 255, scale);
    } else if (h.b.valid) {
        first = to_tap(h.b, 1, 255, scale);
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
            lerp2(p00.angle, p10.angle, p01.angle, p11.angle), p00.valid};
}

template <class Fn>
void for_rows(std::uint32_t rows, const Fn& fn) {
    tbb::parallel_for(tbb::blocked_range<std::uint32_t>(0, rows), [&](const tbb::blocked_range<std::uint32_t>& r) {
        for (std::uint32_t y = r.begin(); y != r.end(); ++y) fn(y);
    });
}

StitchMap empty_map(std::uint32_t width, std::uint32_t height) {
    StitchMap m;
    m.width = width;
    m.height = height;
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
    StitchMap m = empty_map(width, height);
    const double band = params.c2[3];
    for_rows(height, [&](std::uint32_t y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::size_t i = std::size_t(y) * width + x;
            make_taps(exact_hits(params, width, height, x + 0.5, y + 0.5), band, 1.0, m.first[i], m.second[i]);
        }
    });
    for_rows(height / 2, [&](std::uint32_t by) {
        for (std::uint32_t bx = 0; bx < width / 2; ++bx) {
            const std::size_t i = std::size_t(by) * (width / 2) + bx;
            make_taps(exact_hits(params, width, height, 2.0 * bx + 1, 2.0 * by + 1), band, 0.5, m.chroma_first[i],
                      m.chroma_second[i]);
        }
    });
    return m;
}

StitchMap StitchMap::from_grid(const rig::StitchParams& params, std::uint32_t width, std::uint32_t height, std::uint32_t step,
                               double tolerance) {
    StitchMap m = empty_map(width, height);
    const double band = params.c2[3];
    const Axis ax(width, std::max(1u, step)), ay(height, std::max(1u, step));
    const std::size_t nx = ax.nodes.size(), ny = ay.nodes.size();
    std::vector<PointHits> nodes(nx * ny);
    for_rows(static_cast<std::uint32_t>(ny), [&](std::uint32_t j) {
        for (std::size_t i = 0; i < nx; ++i) nodes[j * nx + i] = exact_hits(params, width, height, ax.nodes[i] + 0.5, ay.nodes[j] + 0.5);
    });

    // A cell is interpolated only where each lens covers all or none of its corners and its centre
    // lies within the tolerance of the interpolation.
    const std::size_t cx = ax.cells(), cy = ay.cells();
    std::vector<std::uint8_t> exact_cell(cx * cy, 0);
    auto corner_hits = [&](std::size_t i, std::size_t j, bool lens_b) -> std::array<LensHit, 4> {
        auto pick = [&](std::size_t ii, std::size_t jj) { return lens_b ? nodes[jj * nx + ii].b : nodes[jj * nx + ii].a; };
        return {pick(i, j), pick(i + 1, j), pick(i, j + 1), pick(i + 1, j + 1)};
    };
    for_rows(static_cast<std::uint32_t>(cy), [&](std::uint32_t j) {
        for (std::size_t i = 0; i < cx; ++i) {
            const double u = 0.5 * (ax.nodes[i] + ax.nodes[i + 1]) + 0.5, v = 0.5 * (ay.nodes[j] + ay.nodes[j + 1]) + 0.5;
            const PointHits centre = exact_hits(params, width, height, u, v);
            bool exact = false;
            for (bool lens_b : {false, true}) {
                const auto c = corner_hits(i, j, lens_b);
                const bool all = c[0].valid && c[1].valid && c[2].valid && c[3].valid;
                const bool none = !c[0].valid && !c[1].valid && !c[2].valid && !c[3].valid;
                const LensHit& want = lens_b ? centre.b : centre.a;
                if (!(all || none) || want.valid != all) {
                    exact = true;
                    break;
                }
                if (all) {
                    const LensHit got = mix(c[0], c[1], c[2], c[3], 0.5, 0.5);
                    if (std::hypot(got.x - want.x, got.y - want.y) > tolerance) exact = true;
                }
            }
            exact_cell[j * cx + i] = exact ? 1 : 0;
        }
    });

    auto hits_at = [&](double x, double y, double u, double v) {
        const auto [i, tx] = ax.locate(x);
        const auto [j, ty] = ay.locate(y);
        if (exact_cell[j * cx + i]) return exact_hits(params, width, height, u, v);
        const auto a = corner_hits(i, j, false), b = corner_hits(i, j, true);
        return PointHits{mix(a[0], a[1], a[2], a[3], tx, ty), mix(b[0], b[1], b[2], b[3], tx, ty)};
    };
    for_rows(height, [&](std::uint32_t y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::size_t i = std::size_t(y) * width + x;
            make_taps(hits_at(x, y, x + 0.5, y + 0.5), band, 1.0, m.first[i], m.second[i]);
        }
    });
    for_rows(height / 2, [&](std::uint32_t by) {
        for (std::uint32_t bx = 0; bx < width / 2; ++bx) {
            const std::size_t i = std::size_t(by) * (width / 2) + bx;
            make_taps(hits_at(2.0 * bx + 0.5, 2.0 * by + 0.5, 2.0 * bx + 1, 2.0 * by + 1), band, 0.5, m.chroma_first[i],
                      m.chroma_second[i]);
        }
    });
    return m;
}

MapError compare_maps(const StitchMap& map, const StitchMap& exact) {
    MapError e;
    auto position = [](const Tap& t) { return std::pair{t.x0 + 0.5 + t.fx / 256.0, t.y0 + 0.5 + t.fy / 256.0}; };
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
