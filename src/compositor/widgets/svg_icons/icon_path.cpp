/*
 * Turns the path data of an SVG icon into typed drawing commands, then into a drawable path fitted
 * to a requested square. Text goes through path_data, which cuts out the attribute, to Reader,
 * which resolves relative coordinates, shorthand curves and arcs into absolute commands. The
 * result is kept in a process-wide cache in icon units, and parse_path scales and shifts it per
 * call, so one entry serves all sizes and positions. Lookups share the cache's mutex, inserts take
 * it exclusively, and parsing runs with no lock held.
 */
#include "compositor/widgets/svg_icons/icon_path.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <mutex>
#include <numbers>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>

namespace corvanta::compositor::svg_icons {

namespace {

using namespace icon_command;

// Returns a view into svg, so it lives no longer than that text. The double-quoted form is
// searched through the whole text first and wins even if a single-quoted one stands earlier. With
// no attribute or no closing quote the view is empty, which Reader turns into an empty command
// list.
std::string_view path_data(std::string_view svg) {
    std::size_t at = svg.find("d=\"");
    if (at == std::string_view::npos) at = svg.find("d='");
    if (at == std::string_view::npos) return {};
    const char quote = svg[at + 2];
    const std::size_t begin = at + 3;
    const std::size_t end = svg.find(quote, begin);
    if (end == std::string_view::npos) return {};
    return svg.substr(begin, end - begin);
}

// One pass over path data. It keeps a view of the text, not a copy, and is good for a single
// read(), which hands its output list away.
class Reader {
public:
    explicit Reader(std::string_view d) : d_(d) {}

    std::vector<IconCommand> read() {
        bool first = true;
        char cmd = 0;
        skip_ws();
        while (pos_ < d_.size()) {
            const char c = d_[pos_];
            // A number with no letter before it repeats the last command: "L1 2 3 4" gives two
            // lines.
            if (is_command(c)) {
                cmd = c;
                ++pos_;
            } else if (cmd == 0 || cmd == 'Z' || cmd == 'z' || !starts_number(c)) {
                break;  // numbers without a command, after a close, or an unknown letter
            } else if (cmd == 'M') {
                // Further pairs after a move are lines: "M0 0 10 0" is a move to 0,0 and a line to
                // 10,0.
                cmd = 'L';
            } else if (cmd == 'm') {
                cmd = 'l';
            }
            // Data must open with a move; otherwise there is no defined current point and the
            // result is empty.
            if (first && cmd != 'M' && cmd != 'm') break;
            first = false;
            // A segment appends its command after all its arguments have been read, so a failure
            // leaves no half-built command behind.
            if (!segment(cmd)) break;
            // Arguments already swallow the separators behind them; this call matters after Z,
            // which takes none.
            skip_comma_ws();
        }
        // A member is not moved implicitly on return, so the explicit move saves copying the list.
        return std::move(out_);
    }

private:
    static bool is_command(char c) {
        switch (c) {
            case 'M':
            case 'm':
            case 'L':
            case 'l':
            case 'H':
            case 'h':
            case 'V':
            case 'v':
            case 'C':
            case 'c':
            case 'S':
            case 's':
            case 'Q':
            case 'q':
            case 'T':
            case 't':
            case 'A':
            case 'a':
            case 'Z':
            case 'z': return true;
            default: return false;
        }
    }
    static bool is_ws(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    static bool is_digit(char c) { return c >= '0' && c <= '9'; }
    static bool starts_number(char c) { return is_digit(c) || c == '.' || c == '-' || c == '+'; }

    void skip_ws() {
        while (pos_ < d_.size() && is_ws(d_[pos_])) ++pos_;
    }
    // Takes one comma at most: in "1,,2" the second comma makes the next number fail.
    void skip_comma_ws() {
        skip_ws();
        if (pos_ < d_.size() && d_[pos_] == ',') {
            ++pos_;
            skip_ws();
        }
    }

    // Finds the end of the number by hand, since path data may run numbers together: "10-5" is 10
    // and -5, and "1.5.5" is 1.5 and .5. On failure the number's text is not consumed.
    std::optional<double> number() {
        skip_ws();
        const std::size_t start = pos_;
        std::size_t p = pos_;
        if (p < d_.size() && (d_[p] == '+' || d_[p] == '-')) ++p;
        std::size_t digits = 0;
        while (p < d_.size() && is_digit(d_[p])) ++p, ++digits;
        if (p < d_.size() && d_[p] == '.') {
            ++p;
            while (p < d_.size() && is_digit(d_[p])) ++p, ++digits;
        }
        // Digits on both sides of the dot are counted together, so "5." and ".5" pass while "."
        // and "-" do not. From here on at least one character follows any sign.
        if (digits == 0) return std::nullopt;
        if (p < d_.size() && (d_[p] == 'e' || d_[p] == 'E')) {
            std::size_t q = p + 1;
            if (q < d_.size() && (d_[q] == '+' || d_[q] == '-')) ++q;
            // The exponent counts only with a digit behind it; otherwise the "e" is left for the
            // caller to meet.
            if (q < d_.size() && is_digit(d_[q])) {
                while (q < d_.size() && is_digit(d_[q])) ++q;
                p = q;
            }
        }
        std::size_t from = start;
        if (d_[from] == '+') ++from;  // from_chars takes no plus sign
        double v = 0.0;
        const auto [ptr, ec] = std::from_chars(d_.data() + from, d_.data() + p, v);
        // A value out of range for double, such as 1e999, fails here, and pos_ stays in front of
        // it.
        if (ec != std::errc() || ptr != d_.data() + p || !std::isfinite(v)) return std::nullopt;
        pos_ = p;
        return v;
    }

    // A number followed by the optional comma and white space before the next one.
    bool arg(double& v) {
        const auto n = number();
        if (!n) return false;
        v = *n;
        skip_comma_ws();
        return true;
    }
    // Reads exactly one character, because flags may be written without separators: in "0110" two
    // flag reads give 0 and 1 and leave 10 as the next coordinate. number() would take all four
    // digits.
    bool flag(bool& f) {
        skip_ws();
        if (pos_ >= d_.size() || (d_[pos_] != '0' && d_[pos_] != '1')) return false;
        f = d_[pos_] == '1';
        ++pos_;
        skip_comma_ws();
        return true;
    }
    // The origin is where the segment starts, not the previous point in it: from 10,10, "c1 0 2 0
    // 3 0" gives 11,10, then 12,10, then 13,10.
    bool point(IconPoint& p, bool relative, IconPoint origin) {
        if (!arg(p.x) || !arg(p.y)) return false;
        if (relative) p = {origin.x + p.x, origin.y + p.y};
        return true;
    }

    // Reads the arguments of one command and appends its absolute form. False means an argument
    // did not read; the output and the current point are then as before.
    bool segment(char cmd) {
        const bool rel = std::islower(static_cast<unsigned char>(cmd)) != 0;
        const IconPoint o = current_;
        switch (cmd) {
            case 'M':
            case 'm': {
                IconPoint p;
                if (!point(p, rel, o)) return false;
                out_.emplace_back(MoveTo{p});
                // Z comes back to this point, so start_ changes with moves alone.
                current_ = start_ = p;
                cubic_ = quad_ = false;
                return true;
            }
            case 'L':
            case 'l': {
                IconPoint p;
                if (!point(p, rel, o)) return false;
                line(p);
                return true;
            }
            case 'H':
            case 'h': {
                double x = 0;
                if (!arg(x)) return false;
                line({rel ? o.x + x : x, o.y});
                return true;
            }
            case 'V':
            case 'v': {
                double y = 0;
                if (!arg(y)) return false;
                line({o.x, rel ? o.y + y : y});
                return true;
            }
            case 'C':
            case 'c': {
                IconPoint c1, c2, p;
                if (!point(c1, rel, o) || !point(c2, rel, o) || !point(p, rel, o)) return false;
                cubic(c1, c2, p);
                return true;
            }
            case 'S':
            case 's': {
                IconPoint c2, p;
                if (!point(c2, rel, o) || !point(p, rel, o)) return false;
                // S mirrors the previous cubic's second control point about the current point: at
                // 10,0 with control 8,3 the new one is 12,-3. After anything but a cubic it is the
                // current point itself.
                const IconPoint c1 = cubic_ ? IconPoint{2 * o.x - control_.x, 2 * o.y - control_.y} : o;
                cubic(c1, c2, p);
                return true;
            }
            case 'Q':
            case 'q': {
                IconPoint c, p;
                if (!point(c, rel, o) || !point(p, rel, o)) return false;
                quad(c, p);
                return true;
            }
            case 'T':
            case 't': {
                IconPoint p;
                if (!point(p, rel, o)) return false;
                // Same mirroring for T, but after a quadratic. quad() stores the computed control
                // point, so a run of T commands keeps mirroring its own results.
                const IconPoint c = quad_ ? IconPoint{2 * o.x - control_.x, 2 * o.y - control_.y} : o;
                quad(c, p);
                return true;
            }
            case 'A':
            case 'a': {
                double rx = 0, ry = 0, rotation = 0;
                bool large = false, sweep = false;
                IconPoint p;
                if (!arg(rx) || !arg(ry) || !arg(rotation) || !flag(large) || !flag(sweep) || !point(p, rel, o)) return false;
                arc(o, p, rx, ry, rotation, large, sweep);
                // Taken from the text rather than from the last computed cubic, so rounding does
                // not build up. It also holds when arc() appends nothing.
                current_ = p;
                cubic_ = quad_ = false;
                return true;
            }
            case 'Z':
            case 'z':
                out_.emplace_back(Close{});
                // Relative commands after a close measure from the sub-path's start: "M10 10l5
                // 0zl0 5" ends at 10,15.
                current_ = start_;
                cubic_ = quad_ = false;
                return true;
            default: return false;
        }
    }

    void line(IconPoint p) {
        out_.emplace_back(LineTo{p});
        current_ = p;
        cubic_ = quad_ = false;
    }
    // Keeps the second control point, the one a following S mirrors. The two flags are never true
    // together, since control_ belongs to one kind of curve.
    void cubic(IconPoint c1, IconPoint c2, IconPoint p) {
        out_.emplace_back(CubicTo{c1, c2, p});
        control_ = c2;
        current_ = p;
        cubic_ = true;
        quad_ = false;
    }
    void quad(IconPoint c, IconPoint p) {
        out_.emplace_back(QuadTo{c, p});
        control_ = c;
        current_ = p;
        quad_ = true;
        cubic_ = false;
    }

    // End-point to centre conversion of SVG 1.1 (F.6.5 and F.6.6), then one cubic per quarter turn.
    void arc(IconPoint p1, IconPoint p2, double rx, double ry, double rotation_deg, bool large, bool sweep_flag) {
        if (std::fabs(p1.x - p2.x) < 1e-10 && std::fabs(p1.y - p2.y) < 1e-10) return;
        rx = std::fabs(rx);
        ry = std::fabs(ry);
        // Without a usable radius there is no ellipse to follow, so the arc becomes a straight
        // line.
        if (rx < 1e-10 || ry < 1e-10) {
            out_.emplace_back(LineTo{p2});
            return;
        }
        const double phi = rotation_deg * 0.017453292519943295;
        const double cp = std::cos(phi), sp = std::sin(phi);
        const double dx = (p1.x - p2.x) / 2.0, dy = (p1.y - p2.y) / 2.0;
        // Half the chord, turned into the ellipse's own axes; the centre is worked out there and
        // turned back below.
        const double x1 = cp * dx + sp * dy;
        const double y1 = -sp * dx + cp * dy;
        const double lambda = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
        // The radii are too small to span the chord and grow until they just do: radius 5 over a
        // distance of 20 gives lambda 4 and radius 10.
        if (lambda > 1.0) {
            const double s = std::sqrt(lambda);
            rx *= s;
            ry *= s;
        }
        const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
        const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
        // After such growth num should be 0 but may round to slightly below, and the square root
        // would then be NaN.
        double coef = den > 0.0 ? std::sqrt(std::max(0.0, num / den)) : 0.0;
        // Two centres fit the same radii and the flags choose one. From 0,0 to 10,10 with radius
        // 10, sweep alone gives centre 0,10; sweep and large together give 10,0.
        if (large == sweep_flag) coef = -coef;
        const double cx1 = coef * rx * y1 / ry;
        const double cy1 = -coef * ry * x1 / rx;
        const double cx = cp * cx1 - sp * cy1 + (p1.x + p2.x) / 2.0;
        const double cy = sp * cx1 + cp * cy1 + (p1.y + p2.y) / 2.0;

        // u and v point from the centre to the start and the end, scaled to a unit circle, so
        // angles between them are ellipse parameters.
        const double ux = (x1 - cx1) / rx, uy = (y1 - cy1) / ry;
        const double vx = (-x1 - cx1) / rx, vy = (-y1 - cy1) / ry;
        const double ulen = std::hypot(ux, uy);
        double start = 0.0;
        if (ulen >= 1e-10) {
            // Rounding can push the ratio just past 1, where acos gives NaN; hence the clamp.
            start = std::acos(std::clamp(ux / ulen, -1.0, 1.0));
            if (uy < 0) start = -start;
        }
        const double lens = ulen * std::hypot(vx, vy);
        double sweep = 0.0;
        if (lens >= 1e-10) {
            sweep = std::acos(std::clamp((ux * vx + uy * vy) / lens, -1.0, 1.0));
            if (ux * vy - uy * vx < 0) sweep = -sweep;
        }
        constexpr double two_pi = 2.0 * std::numbers::pi;
        // The signed angle above is the shorter turn. The flag fixes the direction instead: -90
        // degrees with the flag set becomes 270.
        if (sweep_flag && sweep < 0) sweep += two_pi;
        if (!sweep_flag && sweep > 0) sweep -= two_pi;
        if (sweep == 0.0) return;
        const int n = static_cast<int>(std::ceil(std::fabs(sweep) / (std::numbers::pi / 2.0)));
        const auto ellipse = [&](double a) {
            const double ex = rx * std::cos(a), ey = ry * std::sin(a);
            return IconPoint{cx + cp * ex - sp * ey, cy + sp * ex + cp * ey};
        };
        // Turns a direction only. Adding the centre, as ellipse() does, would displace the control
        // points.
        const auto rotate = [&](double ex, double ey) { return IconPoint{cp * ex - sp * ey, sp * ex + cp * ey}; };
        for (int k = 0; k < n; ++k) {
            const double a = start + k * sweep / n;
            const double b = start + (k + 1) * sweep / n;
            // Handle length for a cubic that follows the arc, about 0.552 for a quarter turn. It
            // is negative for a negative sweep, which turns the handles in the direction of
            // travel.
            const double t = 4.0 / 3.0 * std::tan((b - a) / 4.0);
            const IconPoint ea = ellipse(a), eb = ellipse(b);
            const IconPoint da = rotate(-t * rx * std::sin(a), t * ry * std::cos(a));
            const IconPoint db = rotate(-t * rx * std::sin(b), t * ry * std::cos(b));
            out_.emplace_back(CubicTo{{ea.x + da.x, ea.y + da.y}, {eb.x - db.x, eb.y - db.y}, eb});
        }
    }

    std::string_view d_;
    std::size_t pos_ = 0;
    std::vector<IconCommand> out_;
    IconPoint current_{};
    IconPoint start_{};
    // Meaningful only while cubic_ or quad_ is set.
    IconPoint control_{};
    bool cubic_ = false;
    bool quad_ = false;
};

// With is_transparent and std::equal_to<>, find() accepts a string_view, so a cache hit builds no
// std::string.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

// Keyed by content, not by address: equal texts share one entry and a freed text can never
// return another icon's commands.
struct Cache {
    std::shared_mutex mutex;
    std::unordered_map<std::string, std::vector<IconCommand>, TextHash, std::equal_to<>> entries;  // guarded by mutex
};

// A function-local static is created on first use, and the language makes that safe between
// threads.
Cache& cache() {
    static Cache c;
    return c;
}

// Returns a copy, so callers walk the list without holding the lock. Text that yields no commands
// is stored too and is not parsed again.
std::vector<IconCommand> cached_commands(std::string_view svg) {
    Cache& c = cache();
    {
        // This lock must end with the block: a shared_mutex cannot be upgraded, and asking for the
        // exclusive lock while still holding this one would deadlock.
        std::shared_lock lock(c.mutex);
        if (const auto it = c.entries.find(svg); it != c.entries.end()) return it->second;
    }
    std::vector<IconCommand> parsed = parse_icon_commands(svg);
    std::unique_lock lock(c.mutex);
    // Two threads may miss on the same text and both parse it; the later store replaces an equal
    // list.
    c.entries.insert_or_assign(std::string(svg), parsed);
    return parsed;
}

}  // namespace

std::vector<IconCommand> parse_icon_commands(std::string_view svg) { return Reader(path_data(svg)).read(); }

drawing::Path parse_path(std::string_view svg, float centre_x, float centre_y, float size) {
    // At size 64 the scale is 0.25, so with centre 100 icon coordinates 0 and 256 land on 68 and
    // 132.
    const double s = static_cast<double>(size) / 256.0;
    const auto map = [&](IconPoint p) {
        return drawing::PointF{static_cast<float>((p.x - 128.0) * s) + centre_x,
                               static_cast<float>((p.y - 128.0) * s) + centre_y};
    };
    drawing::PathBuilder b;
    // Tracks whether anything was added since the last close, so "Z Z" passes one close to the
    // builder.
    bool open = false;
    for (const IconCommand& cmd : cached_commands(svg)) {
        std::visit(
            [&](const auto& c) {
                using T = std::decay_t<decltype(c)>;
                if constexpr (std::is_same_v<T, MoveTo>) {
                    b.move_to(map(c.p));
                    open = true;
                } else if constexpr (std::is_same_v<T, LineTo>) {
                    b.line_to(map(c.p));
                    open = true;
                } else if constexpr (std::is_same_v<T, CubicTo>) {
                    b.cubic_to(map(c.c1), map(c.c2), map(c.p));
                    open = true;
                } else if constexpr (std::is_same_v<T, QuadTo>) {
                    b.quadratic_to(map(c.c), map(c.p));
                    open = true;
                } else {
                    if (open) b.close();  // a close with no open sub-path does nothing
                    open = false;
                }
            },
            cmd);
    }
    return std::move(b).build();
}

std::size_t icon_cache_size() {
    Cache& c = cache();
    // Needed even to read the size, as another thread may be inserting.
    std::shared_lock lock(c.mutex);
    return c.entries.size();
}

}  // namespace corvanta::compositor::svg_icons
