/*
 * Walks a path's verbs and its flat point list side by side, each verb taking point_count(v)
 * points, to give either text for comparing or cubic segments for measuring. The index p must
 * advance for every verb, even those a function skips, or later verbs read the wrong points.
 */
#pragma once
// Path inspection for tests: commands as readable text and the geometry of curve pieces.
#include <cmath>
#include <fmt/format.h>
#include <string>
#include <vector>

#include "compositor/drawing/path.h"

namespace corvanta::compositor::drawing::testing {

// "M 0 0 L 10 0 Z" with coordinates rounded to 3 decimals; curves as "Q" and "C" with all points.
inline std::string describe(const Path& path) {
    std::string out;
    auto num = [](float v) {
        // Three fixed decimals put a point in every finite number, which stops the trimming: 10
        // goes "10.000", "10.", "10".
        auto s = fmt::format("{:.3f}", v);
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
        // Small negatives such as -0.0004 round to "-0.000" and are trimmed to "-0".
        if (s == "-0") s = "0";
        return s;
    };
    size_t p = 0;
    for (auto v : path.verbs()) {
        if (!out.empty()) out += ' ';
        switch (v) {
            case PathVerb::MoveTo: out += "M"; break;
            case PathVerb::LineTo: out += "L"; break;
            case PathVerb::QuadTo: out += "Q"; break;
            case PathVerb::CubicTo: out += "C"; break;
            case PathVerb::Close: out += "Z"; break;
        }
        for (int i = 0; i < point_count(v); ++i, ++p) out += " " + num(path.points()[p].x) + " " + num(path.points()[p].y);
    }
    return out;
}

// Only the move and line commands, curves written as "C" with their end point.
inline std::string describe_ends(const Path& path) {
    std::string out;
    size_t p = 0;
    for (auto v : path.verbs()) {
        if (!out.empty()) out += ' ';
        const int n = point_count(v);
        const char* letter = v == PathVerb::MoveTo ? "M" : v == PathVerb::LineTo ? "L" : v == PathVerb::Close ? "Z" : "C";
        out += letter;
        // A verb without points has no end point, and p + n - 1 would name an earlier verb's.
        if (n > 0) {
            const auto& e = path.points()[p + n - 1];
            // {:g} keeps six significant digits, so 1234.567 reads 1234.57.
            out += fmt::format(" {:g} {:g}", std::round(e.x * 1000) / 1000, std::round(e.y * 1000) / 1000);
        }
        p += n;
    }
    return out;
}

// A cubic Bézier with its start point included; at(0) gives p0 and at(1) gives p3.
struct CubicPiece {
    PointF p0, c1, c2, p3;
    PointF at(double t) const {
        const double u = 1 - t;
        const double x = u * u * u * p0.x + 3 * u * u * t * c1.x + 3 * u * t * t * c2.x + t * t * t * p3.x;
        const double y = u * u * u * p0.y + 3 * u * u * t * c1.y + 3 * u * t * t * c2.y + t * t * t * p3.y;
        return {static_cast<float>(x), static_cast<float>(y)};
    }
};

inline std::vector<CubicPiece> cubic_pieces(const Path& path) {
    std::vector<CubicPiece> out;
    size_t p = 0;
    PointF current{};
    for (auto v : path.verbs()) {
        const auto pts = path.points();
        // CubicTo stores three points, so its start is the end of the verb before; current is
        // updated only after this use.
        if (v == PathVerb::CubicTo) out.push_back({current, pts[p], pts[p + 1], pts[p + 2]});
        const int n = point_count(v);
        if (n > 0) current = pts[p + n - 1];
        p += n;
    }
    return out;
}

inline float distance(PointF a, PointF b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace corvanta::compositor::drawing::testing
