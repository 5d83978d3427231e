/*
 * Flattens glyph outlines into polygons, samples a signed distance grid from those polygons, and
 * separately splits a speed text into glyph tokens. Contours are flattened one at a time, but the
 * grid builder takes the polygons together, because an inner contour only cuts a hole when it is
 * counted along with the outer one. No state is kept between calls, and the tokeniser shares
 * nothing with the geometry code.
 */
#include "kelvo/text/glyph_sdf.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelvo::text {

namespace {

// The tolerance is absolute and applies per axis; it does not scale with the outline.
bool same(Vec2 a, Vec2 b) { return std::fabs(a.x - b.x) < 1e-6f && std::fabs(a.y - b.y) < 1e-6f; }

}  // namespace

std::optional<GlyphPolygon> flatten_contour(const OutlineContour& contour) {
    GlyphPolygon out{{}, contour.flag};
    auto& pts = out.points;
    // Start of the next curve. It is kept apart from pts.back() because append may skip an end
    // point that nearly equals the last one stored.
    std::optional<Vec2> current;
    auto append = [&](Vec2 p) {
        if (pts.empty() || !same(p, pts.back())) pts.push_back(p);
    };
    for (const auto& s : contour.segments) {
        switch (s.kind) {
            case OutlineSegment::MoveTo:
                pts.push_back(s.point);
                current = s.point;
                break;
            case OutlineSegment::LineTo:
                append(s.point);
                current = s.point;
                break;
            case OutlineSegment::QuadTo:
                // With no point to start from, the curve is reduced to its end point.
                if (!current) {
                    append(s.point);
                } else {
                    const Vec2 p0 = *current;
                    // Starts at 1 because p0 is already in the list. At k = 4, t is 0.5 and the
                    // weights are 0.25, 0.5 and 0.25; k = 8 lands on the end point.
                    for (int k = 1; k <= 8; ++k) {
                        const float t = k / 8.0f, u = 1 - t;
                        append({u * u * p0.x + 2 * u * t * s.control.x + t * t * s.point.x,
                                u * u * p0.y + 2 * u * t * s.control.y + t * t * s.point.y});
                    }
                }
                current = s.point;
                break;
            case OutlineSegment::Close: break;
        }
    }
    // An outline that returns to its start would leave a zero-length closing edge: a square given
    // as five points comes out as four.
    if (pts.size() >= 2 && same(pts.back(), pts.front())) pts.pop_back();
    if (pts.size() <= 2) return std::nullopt;
    return out;
}

GlyphSdf2d build_glyph_sdf(const std::vector<GlyphPolygon>& polygons, std::uint32_t resolution, float margin) {
    GlyphSdf2d f;
    float lo_x = std::numeric_limits<float>::infinity(), lo_y = lo_x, hi_x = -lo_x, hi_y = -lo_x;
    bool any = false;
    for (const auto& p : polygons) {
        for (const auto& q : p.points) {
            any = true;
            lo_x = std::min(lo_x, q.x), lo_y = std::min(lo_y, q.y);
            hi_x = std::max(hi_x, q.x), hi_y = std::max(hi_y, q.y);
        }
    }
    if (!any) {
        // Four values match the default 2 x 2 grid, so a glyph without points still yields a grid
        // that can be sampled.
        f.values.assign(4, margin);
        return f;
    }
    f.bounds[0] = lo_x, f.bounds[1] = lo_y, f.bounds[2] = hi_x, f.bounds[3] = hi_y;
    f.origin = {lo_x - margin, lo_y - margin};
    const float W = hi_x - lo_x + 2 * margin, H = hi_y - lo_y + 2 * margin;
    // At least two samples, so the divisor n - 1 is never zero.
    const std::uint32_t n = std::max(resolution, 2u);
    float cell = 0;
    // Reads cell by reference, so the longer side must set it first. A zero cell or a non-finite
    // count falls back to 2, and the cap keeps the conversion to an integer in range.
    auto cells = [&](float extent) {
        const float c = cell > 0 ? std::ceil(extent / cell) : 2.0f;
        return std::max(static_cast<std::uint32_t>(std::isfinite(c) ? std::min(c, 1e6f) : 2.0f), 2u);
    };
    if (W >= H) {
        // n samples span n - 1 intervals: W = 10 with n = 11 gives a cell of 1, and H = 5 then
        // gives 5 rows.
        cell = W / static_cast<float>(n - 1);
        f.columns = n;
        f.rows = cells(H);
    } else {
        cell = H / static_cast<float>(n - 1);
        f.rows = n;
        f.columns = cells(W);
    }
    f.cell = {cell, cell};

    f.values.resize(static_cast<std::size_t>(f.columns) * f.rows);
    for (std::uint32_t j = 0; j < f.rows; ++j) {
        for (std::uint32_t i = 0; i < f.columns; ++i) {
            const Vec2 q{f.origin.x + i * cell, f.origin.y + j * cell};
            float best = std::numeric_limits<float>::infinity();
            // Toggled across all polygons: a sample within an outer contour and its hole flips
            // twice and counts as outside, whichever way the contours run.
            bool inside = false;
            for (const auto& poly : polygons) {
                const auto& pts = poly.points;
                if (pts.size() < 2) continue;
                for (std::size_t k = 0; k < pts.size(); ++k) {
                    // The first point pairs with the last, which supplies the implicit closing
                    // edge.
                    const Vec2 a = pts[k == 0 ? pts.size() - 1 : k - 1];
                    const Vec2 b = pts[k];
                    // distance to the edge a -> b (same edges as the point-to-next walk)
                    const float ex = b.x - a.x, ey = b.y - a.y;
                    const float len2 = ex * ex + ey * ey;
                    float t = 0;
                    // Clamping t keeps the nearest point on the segment. An edge of almost no
                    // length keeps t = 0 and measures to a, avoiding a division by zero.
                    if (len2 >= 1e-12f) t = std::clamp(((q.x - a.x) * ex + (q.y - a.y) * ey) / len2, 0.0f, 1.0f);
                    const float dx = q.x - (a.x + t * ex), dy = q.y - (a.y + t * ey);
                    best = std::min(best, dx * dx + dy * dy);  // squared until the end
                    // Counts edges crossed by a ray towards +x. The first test rejects horizontal
                    // edges, so the division below is never by zero, and it assigns a shared
                    // vertex to one side only.
                    if ((q.y < b.y) != (q.y < a.y) && q.x < (a.x - b.x) * (q.y - b.y) / (a.y - b.y) + b.x) {
                        inside = !inside;
                    }
                }
            }
            const float value = std::isfinite(best) ? std::sqrt(best) : 0.0f;
            f.values[i + static_cast<std::size_t>(f.columns) * j] = inside ? -value : value;
        }
    }
    return f;
}

corvanta::Result<std::vector<SpeedGlyphToken>> speed_glyph_tokens(std::string_view text) {
    std::vector<SpeedGlyphToken> out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9')
            out.push_back({SpeedGlyphToken::Digit, static_cast<std::uint8_t>(c - '0')});
        else if (c == '.')
            out.push_back({SpeedGlyphToken::DecimalPoint, 0});
        else if (c == '+')
            out.push_back({SpeedGlyphToken::Sign, 1});
        else if (c == '-')
            out.push_back({SpeedGlyphToken::Sign, 0});
        else {
            // Report the whole character, however many bytes it takes.
            std::size_t len = 1;
            // The lead byte of a UTF-8 sequence gives its length: 0xE2 means three bytes. The
            // length is then cut to what is left, so a truncated character cannot run past the
            // text.
            const auto lead = static_cast<unsigned char>(c);
            if (lead >= 0xF0)
                len = 4;
            else if (lead >= 0xE0)
                len = 3;
            else if (lead >= 0xC0)
                len = 2;
            len = std::min(len, text.size() - i);
            return corvanta::fail("unsupported Voxel Luxe speed character '" + std::string(text.substr(i, len)) + "'");
        }
    }
    return out;
}

}  // namespace kelvo::text
