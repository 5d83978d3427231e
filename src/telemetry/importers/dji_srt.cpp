/*
 * Turns the text of a DJI subtitle file into timed track points. parse_srt cuts the text into
 * blocks, tries each as the older GPS(...) form and then as the "[key: value]" form, and has
 * cue_times settle the timestamps of those that gave a position; only then are repeats dropped, as
 * a repeat is judged by time as well as place. parse_dji_srt looks beside a video and gives
 * nothing when it finds nothing, while import_dji_srt_file reads a named file and says why it
 * failed. Both fill the absent channels while points and gaps still stand in file order; srt_track
 * makes the track afterwards.
 */
#include "telemetry/importers/dji_srt.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "core/log.h"
#include "telemetry/derive_metrics.h"
#include "telemetry/importers/dji_srt_clock.h"
#include "telemetry/importers/file_read.h"
#include "telemetry/importers/numbers.h"
#include "telemetry/importers/text.h"
#include "telemetry/importers/time_text.h"

namespace corvanta::telemetry::dji_srt {

namespace tt = telemetry::time_text;
namespace text = telemetry::text;
namespace numbers = telemetry::numbers;
using telemetry::UtcTime;

namespace {

constexpr std::string_view kTarget = "corvanta::video::embedded_gps::dji_srt";

bool is_run_char(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '.'; }

std::optional<double> convert_run(std::string_view run) {
    if (run.empty()) return std::nullopt;
    const auto v = numbers::parse_float(run);
    return v && std::isfinite(*v) ? std::optional<double>(*v) : std::nullopt;
}

// What may follow a number in a block: the end, white space or a closing mark.
bool ends_token(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ']' || c == ')' || c == ',' || c == '[' || c == '<';
}

// The number that t starts with, as a whole token: the number's characters with an optional
// exponent, then a unit the drones write (m, M, m/s) or the end of the token. Anything else
// glued to it makes it no number ("45abc" is not 45, "1e999" is not 1), and so does a value
// that is not finite.
std::optional<double> number_token(std::string_view t) {
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t n = 0;
    while (n < t.size() && is_run_char(t[n])) ++n;
    // An exponent counts only with a digit behind it. In "5e+" n stays just past the 5, the "e" is
    // left over as the rest, and the token is refused instead of being read as 5.
    if (n > 0 && n < t.size() && (t[n] == 'e' || t[n] == 'E')) {
        std::size_t k = n + 1;
        if (k < t.size() && (t[k] == '+' || t[k] == '-')) ++k;
        if (k < t.size() && digit(t[k])) {
            while (k < t.size() && digit(t[k])) ++k;
            n = k;
        }
    }
    const auto v = convert_run(t.substr(0, n));
    if (!v) return std::nullopt;
    std::string_view rest = t.substr(n);
    // "m/s" has to be tried before "m": for "15.0m/s" the shorter unit would match first and leave
    // "/s", which ends no token, and the speed would be lost.
    for (const std::string_view unit : {"m/s", "m", "M"}) {
        if (rest.starts_with(unit)) {
            rest.remove_prefix(unit.size());
            break;
        }
    }
    if (!rest.empty() && !ends_token(rest[0])) return std::nullopt;
    return v;
}

std::string_view skip_space(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        char32_t cp;
        const std::size_t n = text::decode_utf8(s, i, cp);
        // A decode of zero bytes must stop the loop, since i would not move on.
        if (n == 0 || !text::is_unicode_space(cp)) break;
        i += n;
    }
    return s.substr(i);
}

// After a key: white space, ":", white space, then a leading number.
std::optional<double> after_colon(std::string_view rest) {
    rest = skip_space(rest);
    if (rest.empty() || rest[0] != ':') return std::nullopt;
    return leading_number(rest.substr(1));
}

// Decides how remove_duplicates treats a block: LegacyStill and BracketedPosition are each
// compared with the last one kept of the same kind, the other two are never compared.
enum class Kind { LegacyStill, LegacyMoving, BracketedPosition, BracketedAttitude };

// The lines are views into s, so the text must outlive them. Text ending in a newline gives a last
// empty line, and empty text gives one empty line; parse_srt takes either for a blank line between
// blocks.
std::vector<std::string_view> split_lines(std::string_view s) {
    std::vector<std::string_view> lines;
    std::size_t pos = 0;
    while (pos <= s.size()) {
        const std::size_t nl = s.find('\n', pos);
        std::string_view line = s.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (nl == std::string_view::npos) break;
        pos = nl + 1;
    }
    return lines;
}

std::optional<std::uint32_t> cue_number(std::string_view s) {
    const auto v = numbers::parse_u32(s);
    return v ? std::optional<std::uint32_t>(*v) : std::nullopt;
}

// Reads the start of the first line with an arrow, as a time counted from 1970: "00:01:02,500 -->
// ..." totals 62,500 ms and gives 62 s and 500,000,000 ns. Once an arrow is found that line
// decides: a bad start gives none and no later line is tried.
std::optional<UtcTime> cue_start(const std::vector<std::string_view>& lines) {
    for (std::string_view raw : lines) {
        const std::string_view line = text::trim(raw);
        const std::size_t arrow = line.find("-->");
        if (arrow == std::string_view::npos) continue;
        const std::string_view before = text::trim(line.substr(0, arrow));
        std::vector<std::string_view> parts;
        std::size_t start = 0;
        for (;;) {
            const std::size_t c = before.find(':', start);
            parts.push_back(before.substr(start, c == std::string_view::npos ? std::string_view::npos : c - start));
            if (c == std::string_view::npos) break;
            start = c + 1;
        }
        if (parts.size() != 3) return std::nullopt;
        // A cue is a time of video: minutes and seconds under 60, milliseconds under 1000, and
        // under a year of hours. Anything else is no frame's time, and its sum with a date would
        // leave the clock's range.
        const auto h = cue_number(parts[0]);
        const auto m = cue_number(parts[1]);
        if (!h || !m || *h > 9'999 || *m > 59) return std::nullopt;
        const std::size_t comma = parts[2].find(',');
        const auto s = cue_number(parts[2].substr(0, comma));
        if (!s || *s > 59) return std::nullopt;
        std::uint64_t ms = 0;
        if (comma != std::string_view::npos) {
            std::string_view ms_text = parts[2].substr(comma + 1);
            // Only the text up to a second comma counts, so "02,500,123" is 2 s and 500 ms.
            // Milliseconds that do not read count as 0, while a number above 999 refuses the whole
            // cue.
            ms_text = ms_text.substr(0, ms_text.find(','));
            const auto written = cue_number(ms_text);
            if (written && *written > 999) return std::nullopt;
            ms = written.value_or(0);
        }
        const std::int64_t total = static_cast<std::int64_t>(*h) * 3'600'000 + static_cast<std::int64_t>(*m) * 60'000 +
                                   static_cast<std::int64_t>(*s) * 1'000 + static_cast<std::int64_t>(ms);
        return tt::from_parts(total / 1000, (total % 1000) * 1'000'000);
    }
    return std::nullopt;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// One to `most` digits at s[i], i moved past them.
std::optional<unsigned> field(std::string_view s, std::size_t& i, std::size_t most) {
    unsigned v = 0;
    std::size_t n = 0;
    for (; n < most && i < s.size() && is_digit(s[i]); ++n, ++i) v = v * 10 + static_cast<unsigned>(s[i] - '0');
    // A longer run of digits is refused, not cut: "123" with `most` 2 gives none rather than 12. i
    // has moved by then, so a caller must stop at a none.
    if (n == 0 || (i < s.size() && is_digit(s[i]))) return std::nullopt;
    return v;
}

// The sub-second part written after a date: ".456" (a decimal fraction) or ",456" (milliseconds),
// optionally followed by ",789" (microseconds): nanoseconds and the characters it takes, or none
// when nothing follows.
struct Fraction {
    std::int64_t nanos = 0;
    std::size_t length = 0;
};
std::optional<Fraction> date_fraction(std::string_view rest) {
    if (rest.size() < 2 || (rest[0] != '.' && rest[0] != ',') || !is_digit(rest[1])) return std::nullopt;
    std::size_t n = 1;
    // scale is the worth of the next digit in nanoseconds: ".456" adds 400,000,000, then
    // 50,000,000, then 6,000,000. From the tenth digit on it is 0, so such digits add nothing but
    // still count towards the length and the caller steps over them.
    std::int64_t nanos = 0, scale = 100'000'000;
    for (; n < rest.size() && is_digit(rest[n]); ++n, scale /= 10)
        if (scale > 0) nanos += (rest[n] - '0') * scale;
    // DJI writes "45,123,456": milliseconds, then microseconds.
    if (rest[0] == ',' && n == 4 && rest.size() >= 8 && rest[4] == ',' && is_digit(rest[5]) && is_digit(rest[6]) &&
        is_digit(rest[7])) {
        // For ",123,456" this adds 456 * 1000 to 123,000,000 and gives 123,456,000 ns over 8
        // characters.
        nanos += ((rest[5] - '0') * 100 + (rest[6] - '0') * 10 + (rest[7] - '0')) * 1000;
        n = 8;
    }
    return Fraction{nanos, n};
}

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

struct Absolute {
    UtcTime time;
    bool has_fraction = false;
};

struct DateLine {
    std::optional<Absolute> date;
    bool shaped_like_date = false;  // a year and a separator, whether or not the rest reads
};

constexpr unsigned kFirstYear = 1970, kLastYear = 2199;

// A date at the start of `text`: a four-digit year, then month and day after "-" or "." (older
// drones write 2017.8.5 without leading zeros), white space, and H:M:S of one or two digits each.
DateLine date_at(std::string_view text) {
    DateLine out;
    if (text.size() < 6 || !std::all_of(text.begin(), text.begin() + 4, is_digit) || (text[4] != '-' && text[4] != '.') ||
        !is_digit(text[5]))
        return out;
    // Set before the rest is read, so each refusal below still tells the caller that a date was
    // written here; parse_srt passes this on as date_unreadable.
    out.shaped_like_date = true;
    const char sep = text[4];
    std::size_t i = 0;
    const auto y = field(text, i, 4);
    ++i;
    const auto mo = field(text, i, 2);
    if (!mo || i >= text.size() || text[i] != sep) return out;
    ++i;
    const auto da = field(text, i, 2);
    if (!da || i >= text.size() || text[i] != ' ') return out;
    while (i < text.size() && text[i] == ' ') ++i;
    const auto h = field(text, i, 2);
    if (!h || i >= text.size() || text[i] != ':') return out;
    ++i;
    const auto mi = field(text, i, 2);
    if (!mi || i >= text.size() || text[i] != ':') return out;
    ++i;
    const auto se = field(text, i, 2);
    if (!se || !tt::valid_date(*y, *mo, *da) || *h > 23 || *mi > 59 || *se > 59) return out;
    // No drone wrote a date outside these years, and the clock's nanosecond sums of two dates
    // further apart would overflow.
    if (*y < kFirstYear || *y > kLastYear) return out;
    const auto t = tt::from_parts(tt::days_from_civil(*y, *mo, *da) * 86400 + *h * 3600 + *mi * 60 + *se, 0);
    if (!t) return out;
    Absolute a{*t, false};
    if (const auto f = date_fraction(text.substr(i)))
        a.time += std::chrono::nanoseconds(f->nanos), a.has_fraction = true, i += f->length;
    // A letter glued to the seconds ("10:20:3x.500") leaves the date half read: none.
    if (i < text.size() && (is_letter(text[i]) || is_digit(text[i]))) return out;
    out.date = a;
    return out;
}

// The block's first date line; unreadable when a line shaped like a date gave none.
DateLine absolute_time(const std::vector<std::string_view>& lines) {
    DateLine out;
    for (std::string_view raw : lines) {
        const std::string_view line = text::trim(raw);
        DateLine d = date_at(line);
        // The legacy form writes a home position in parentheses, then the date.
        if (!d.shaped_like_date)
            if (const std::size_t paren = line.find(')'); paren != std::string_view::npos)
                d = date_at(text::trim(line.substr(paren + 1)));
        if (d.date) return d;
        out.shaped_like_date = out.shaped_like_date || d.shaped_like_date;
    }
    return out;
}

struct Made {
    TelemetryPoint point;
    Kind kind;
    std::optional<UtcTime> cue;  // 1970 plus the cue's start
    DateLine absolute;           // the block's own date line
    bool date_jumps = false;     // the dates jump here: a gap in the record
};

// "Hb:" (barometric height) of older firmware, read only where nothing else gives a height.
std::optional<double> hb_altitude(std::string_view block) {
    const std::size_t k = block.find("Hb:");
    return k == std::string_view::npos ? std::nullopt : leading_number(block.substr(k + 3));
}

// Reads the older form, GPS(longitude, latitude, number), and looks the other channels up by their
// keys anywhere in the block. None means the block is not of this form or has no usable place, and
// parse_srt then tries bracketed_point.
std::optional<Made> legacy_point(std::string_view block) {
    const std::size_t gps = block.find("GPS");
    if (gps == std::string_view::npos) return std::nullopt;
    const std::size_t open = block.find('(', gps + 3);
    // Only white space may stand between "GPS" and its parenthesis; otherwise a later group, such
    // as the angles of F.PRY, could be read as the position.
    if (open == std::string_view::npos || !text::trim(block.substr(gps + 3, open - gps - 3)).empty()) return std::nullopt;
    const std::size_t close = block.find(')', open);
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view group = block.substr(open + 1, close - open - 1);
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t c = group.find(',', start);
        parts.push_back(group.substr(start, c == std::string_view::npos ? std::string_view::npos : c - start));
        if (c == std::string_view::npos) break;
        start = c + 1;
    }
    if (parts.size() < 3) return std::nullopt;
    // The Matrice form writes the latitude first and a unit after the altitude: (45.1,7.6,0.0M).
    std::string_view third = text::trim(parts[2]);
    const bool latitude_first = !third.empty() && (third.back() == 'M' || third.back() == 'm');
    if (latitude_first) third = text::trim(third.substr(0, third.size() - 1));
    double values[3];
    for (int k = 0; k < 3; ++k) {
        const auto v = numbers::parse_float(k == 2 ? third : text::trim(parts[static_cast<std::size_t>(k)]));
        if (!v) return std::nullopt;
        values[k] = *v;
    }
    const double lat = latitude_first ? values[0] : values[1], lon = latitude_first ? values[1] : values[0];
    // Written as a negated <= so that a NaN is refused too, since comparisons of that kind with it
    // are false.
    if (!(std::fabs(lat) <= 90.0) || !(std::fabs(lon) <= 180.0)) return std::nullopt;

    Made m;
    TelemetryPoint& p = m.point;
    p.latitude = lat;
    p.longitude = lon;
    const auto hs = number_after_key(block, "H.S");
    const auto vs = number_after_key(block, "V.S");
    const auto f = pry_triple(block, "F.PRY");
    const auto g = pry_triple(block, "G.PRY");
    p.speed_mps = hs;
    p.vertical_speed_mps = vs;
    // The height comes from the first source that gives a number: BAROMETER:, then the part
    // starting with "H ", then Hb:, then the position itself.
    const std::size_t baro = block.find("BAROMETER:");
    if (baro != std::string_view::npos) p.elevation_m = leading_number(block.substr(baro + 10));
    if (!p.elevation_m) {
        std::size_t s = 0;
        for (;;) {
            const std::size_t c = block.find(',', s);
            const std::string_view part =
                text::trim(block.substr(s, c == std::string_view::npos ? std::string_view::npos : c - s));
            // The space keeps "H.S 5.0m/s" from being taken for the height. The first such part
            // ends the search even when its number does not read.
            if (part.starts_with("H ")) {
                p.elevation_m = leading_number(part.substr(2));
                break;
            }
            if (c == std::string_view::npos) break;
            s = c + 1;
        }
    }
    if (!p.elevation_m) p.elevation_m = hb_altitude(block);
    // Only the form with a unit uses its third number as a height. In the other form that number
    // must still read, but a block with no other height stays without one.
    if (!p.elevation_m && latitude_first) p.elevation_m = values[2];
    const bool any_pry = (f && (f->a || f->b || f->c)) || (g && (g->a || g->b || g->c));
    if (hs || any_pry) {
        telemetry::DroneTelemetry d;
        d.horizontal_speed = hs;
        if (f) d.aircraft_pitch = f->a, d.aircraft_roll = f->b, d.aircraft_yaw = f->c;
        if (g) d.gimbal_pitch = g->a, d.gimbal_roll = g->b, d.gimbal_yaw = g->c;
        p.drone = d;
    }
    // A vertical speed alone also marks the block as moving, though it brings no drone record.
    // Only presence is tested, so a written speed of 0 counts like any other.
    m.kind = p.drone || vs ? Kind::LegacyMoving : Kind::LegacyStill;
    return m;
}

std::optional<Made> bracketed_point(std::string_view block) {
    const auto lat = bracketed_number(block, "latitude");
    if (!lat) return std::nullopt;
    auto lon = bracketed_number(block, "longitude");
    if (!lon) lon = bracketed_number(block, "longtitude");
    if (!lon) return std::nullopt;
    if (!(std::fabs(*lat) <= 90.0) || !(std::fabs(*lon) <= 180.0)) return std::nullopt;
    Made m;
    TelemetryPoint& p = m.point;
    p.latitude = lat;
    p.longitude = lon;
    // The first key that gives a number wins, so a block with both "[rel_alt: 12.0]" and
    // "[abs_alt: 310.0]" keeps 12.0.
    p.elevation_m = bracketed_number(block, "rel_alt");
    if (!p.elevation_m) p.elevation_m = bracketed_number(block, "abs_alt");
    if (!p.elevation_m) p.elevation_m = bracketed_number(block, "altitude");
    if (!p.elevation_m) p.elevation_m = hb_altitude(block);
    telemetry::DroneTelemetry d;
    // These keys are searched without a bracket before them, so several may share one: "[gb_yaw:
    // 90.1 gb_pitch: -12.0]" gives both angles, as a space ends a number.
    d.aircraft_pitch = colon_number(block, "drone_pitch");
    d.aircraft_roll = colon_number(block, "drone_roll");
    d.aircraft_yaw = colon_number(block, "drone_yaw");
    d.gimbal_pitch = colon_number(block, "gb_pitch");
    d.gimbal_roll = colon_number(block, "gb_roll");
    d.gimbal_yaw = colon_number(block, "gb_yaw");
    const bool attitude =
        d.aircraft_pitch || d.aircraft_roll || d.aircraft_yaw || d.gimbal_pitch || d.gimbal_roll || d.gimbal_yaw;
    if (attitude) p.drone = d;
    m.kind = attitude ? Kind::BracketedAttitude : Kind::BracketedPosition;
    return m;
}

// Reads both places without a check, so it may be given only points that have one, which both
// block readers ensure. 1e-7 degrees of latitude is about 1 cm on the ground; for heights the same
// limit is in metres. Two missing times count as equal, and a missing height equals only another
// missing one.
bool same_place(const TelemetryPoint& a, const TelemetryPoint& b) {
    const auto near = [](double x, double y) { return std::fabs(x - y) < 1e-7; };
    return a.timestamp == b.timestamp && near(*a.latitude, *b.latitude) && near(*a.longitude, *b.longitude) &&
           a.elevation_m.has_value() == b.elevation_m.has_value() && (!a.elevation_m || near(*a.elevation_m, *b.elevation_m));
}

// A still block repeats the one before it of its kind only when both its time and its position
// are the same; moving blocks and blocks with attitude are always kept. A jump of the dates at a
// repeat moves to the next point kept.
struct Kept {
    std::vector<TelemetryPoint> points;
    // Indexes into points, ascending, each the first point kept after a jump. Index 0 is never
    // among them, as no record lies before it.
    std::vector<std::size_t> gaps;
};
Kept remove_duplicates(std::vector<Made> made) {
    Kept out;
    out.points.reserve(made.size());
    std::optional<TelemetryPoint> still_ref, position_ref;
    bool jump_pending = false;
    for (Made& m : made) {
        jump_pending = jump_pending || m.date_jumps;
        std::optional<TelemetryPoint>* ref = m.kind == Kind::LegacyStill         ? &still_ref
                                             : m.kind == Kind::BracketedPosition ? &position_ref
                                                                                 : nullptr;
        if (ref) {
            // The reference is the last still block kept of this kind, because a dropped one
            // leaves here before it is stored. The same early exit leaves jump_pending set for the
            // next block.
            if (*ref && same_place(m.point, **ref)) continue;
            *ref = m.point;
        }
        if (jump_pending && !out.points.empty()) out.gaps.push_back(out.points.size());
        jump_pending = false;
        out.points.push_back(std::move(m.point));
    }
    return out;
}

// The gaps of points about to be put in the track's order: each where its first point goes.
std::vector<std::size_t> gaps_in_track_order(const std::vector<TelemetryPoint>& points, std::vector<std::size_t> gaps) {
    const std::vector<std::uint32_t> order = telemetry::time_order(points);
    if (order.empty()) return gaps;
    std::vector<std::size_t> place(points.size());
    // order names the old index for each new place; place is its inverse. With order {2, 0, 1},
    // place becomes {1, 2, 0}: a gap at 1 moves to 2, and one at 2 moves to 0.
    for (std::size_t k = 0; k < order.size(); ++k) place[order[k]] = k;
    for (std::size_t& g : gaps) g = place[g];
    std::sort(gaps.begin(), gaps.end());
    gaps.erase(std::unique(gaps.begin(), gaps.end()), gaps.end());
    // A gap at the very first point separates nothing, so it goes. After the sort and the removal
    // of equals only the front can be 0.
    if (!gaps.empty() && gaps.front() == 0) gaps.erase(gaps.begin());
    return gaps;
}

}  // namespace

std::optional<double> leading_number(std::string_view t) { return number_token(skip_space(t)); }

std::optional<double> trimmed_leading_number(std::string_view t) { return leading_number(text::trim(t)); }

// Skips whatever follows the key up to the first digit, "-" or ".", so "H.S 15.00m/s" gives 15;
// leading_number allows only white space there. A key at the very end of the block gives none.
std::optional<double> number_after_key(std::string_view block, std::string_view key) {
    const std::size_t k = block.find(key);
    if (k == std::string_view::npos) return std::nullopt;
    std::size_t i = k + key.size();
    while (i < block.size() && !is_run_char(block[i])) ++i;
    return number_token(block.substr(i));
}

// Takes the first three values in the parentheses after the key, as in "F.PRY (1.5, -2.0, 90.1)".
// Fewer than two commas give no triple, a fourth value is ignored, and a value that does not read
// is absent on its own, leaving the other two usable.
std::optional<Triple> pry_triple(std::string_view block, std::string_view key) {
    const std::size_t k = block.find(key);
    if (k == std::string_view::npos) return std::nullopt;
    const std::size_t open = block.find('(', k + key.size());
    if (open == std::string_view::npos) return std::nullopt;
    const std::size_t close = block.find(')', open);
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view inner = block.substr(open + 1, close - open - 1);
    const std::size_t c1 = inner.find(',');
    if (c1 == std::string_view::npos) return std::nullopt;
    const std::size_t c2 = inner.find(',', c1 + 1);
    if (c2 == std::string_view::npos) return std::nullopt;
    const std::size_t c3 = inner.find(',', c2 + 1);
    return Triple{
        trimmed_leading_number(inner.substr(0, c1)), trimmed_leading_number(inner.substr(c1 + 1, c2 - c1 - 1)),
        trimmed_leading_number(inner.substr(c2 + 1, c3 == std::string_view::npos ? std::string_view::npos : c3 - c2 - 1))};
}

// Looks only at the first "[key" in the block. With nothing but white space allowed before the
// colon, a longer word that starts with the key gives none: "[latitude_ref: 1]" is no latitude.
std::optional<double> bracketed_number(std::string_view block, std::string_view key) {
    const std::string needle = "[" + std::string(key);
    const std::size_t k = block.find(needle);
    if (k == std::string_view::npos) return std::nullopt;
    return after_colon(block.substr(k + needle.size()));
}

std::optional<double> colon_number(std::string_view block, std::string_view key) {
    const std::size_t k = block.find(key);
    if (k == std::string_view::npos) return std::nullopt;
    return after_colon(block.substr(k + key.size()));
}

// Blank lines alone part the blocks; the cue numbers are not looked at. Blocks that give no
// position drop out, so the points may be fewer than the cues or none at all, which this function
// does not report as an error.
SrtParse parse_srt(std::string_view input) {
    std::vector<std::string> blocks;
    std::string current;
    const auto flush = [&] {
        std::string_view t = text::trim(current);
        if (!t.empty()) blocks.emplace_back(t);
        current.clear();
    };
    for (std::string_view line : split_lines(input)) {
        if (text::trim(line).empty()) {
            flush();
            continue;
        }
        current.append(line);
        current += '\n';
    }
    // Stores a last block that has no blank line after it.
    flush();

    std::vector<Made> made;
    for (const std::string& block : blocks) {
        const auto lines = split_lines(block);
        auto m = legacy_point(block);
        if (!m) m = bracketed_point(block);
        if (!m) continue;
        m->cue = cue_start(lines);
        m->absolute = absolute_time(lines);
        made.push_back(std::move(*m));
    }
    std::vector<CueClock> clocks;
    clocks.reserve(made.size());
    // One clock for each entry of made, in the same order, so the times and jumps that come back
    // can be used as indexes into made. They must be written in before remove_duplicates, which
    // compares timestamps and moves the points out.
    for (const Made& m : made) {
        CueClock& c = clocks.emplace_back();
        c.cue = m.cue;
        if (m.absolute.date) c.date = m.absolute.date->time, c.date_has_fraction = m.absolute.date->has_fraction;
        c.date_unreadable = !m.absolute.date && m.absolute.shaped_like_date;
    }
    CueTimes times = cue_times(clocks);
    for (std::size_t i = 0; i < made.size(); ++i) made[i].point.timestamp = times.times[i];
    for (const std::size_t j : times.jumps) made[j].date_jumps = true;
    Kept kept = remove_duplicates(std::move(made));
    return SrtParse{std::move(kept.points), times.start_known, std::move(times.warnings), std::move(kept.gaps)};
}

std::vector<TelemetryPoint> parse_srt_points(std::string_view text) { return parse_srt(text).points; }

// Asked once a parse has given no points. The camera markers are tested first because a file with
// them can hold "-->" lines as well, and would otherwise get the less exact NoPosition.
FailureReason srt_failure_reason(std::string_view t) {
    const std::string lower = text::ascii_lower(t);
    for (std::string_view marker :
         {"[iso", "[shutter", "[fnum", "[ev", "[ct", "[color_md", "[focal_len", "[dzoom", "framecnt", "difftime", "srtcnt"})
        if (lower.find(marker) != std::string::npos) return FailureReason::CameraOnly;
    if (t.find("-->") != std::string_view::npos) return FailureReason::NoPosition;
    return FailureReason::NotDjiSrt;
}

const char* failure_text(FailureReason reason) {
    switch (reason) {
        case FailureReason::CameraOnly:
            return "This DJI SRT only contains camera/exposure metadata. Corvanta needs GPS coordinates or altitude "
                   "fields to import it as telemetry; use a matching GPX file or GPS-bearing DJI SRT.";
        case FailureReason::NoPosition:
            return "No GPS or altitude telemetry was found in this SRT file. Import a GPS-bearing DJI SRT, GPX, or FIT file.";
        // Leaves the switch for the return below it, so a value outside the enumeration gets the
        // same text and the result is never null.
        case FailureReason::NotDjiSrt: break;
    }
    return "This SRT file could not be read as DJI telemetry. Check that it is a valid DJI SRT sidecar with GPS fields.";
}

// For "clip.MP4" tries "clip.SRT", then "clip.srt". exists is given an error_code, so a path that
// cannot be examined counts as not there instead of throwing.
std::optional<std::filesystem::path> sidecar_of(const std::filesystem::path& video) {
    std::filesystem::path sidecar = video;
    sidecar.replace_extension("SRT");
    std::error_code ec;
    if (std::filesystem::exists(sidecar, ec)) return sidecar;
    sidecar.replace_extension("srt");
    if (std::filesystem::exists(sidecar, ec)) return sidecar;
    return std::nullopt;
}

// No sidecar, one that cannot be read and one without positions all give nothing, with no error
// told to the caller. Points come back in file order with the gaps as indexes into them, the form
// srt_track takes.
std::optional<SrtParse> parse_dji_srt(const std::filesystem::path& video) {
    const auto found = sidecar_of(video);
    if (!found) return std::nullopt;
    const std::filesystem::path& sidecar = *found;
    const auto data = telemetry::read_file_bytes(sidecar, true);
    if (!data) return std::nullopt;
    SrtParse parsed = parse_srt(*data);
    // Has to run before srt_track puts the points in track order, while the gaps still are indexes
    // in file order; no speed, heading or distance step is worked out across them.
    telemetry::track::derive_missing_metrics(parsed.points, parsed.gaps);
    if (parsed.points.empty()) {
        log::debug(kTarget, "No GPS data in DJI SRT {}", sidecar.string());
        return std::nullopt;
    }
    for (const std::string& w : parsed.warnings) log::warn(kTarget, "{}: {}", sidecar.string(), w);
    log::debug(kTarget, "Extracted {} GPS points from DJI SRT {}", parsed.points.size(), sidecar.string());
    return parsed;
}

telemetry::TelemetryTrack srt_track(SrtParse parsed) {
    // Taken first, because from_points is given parsed.points by move and the new places are
    // worked out from the points as they stood in the file.
    std::vector<std::size_t> gaps = gaps_in_track_order(parsed.points, std::move(parsed.gaps));
    telemetry::TelemetryTrack t = telemetry::TelemetryTrack::from_points(std::move(parsed.points));
    if (!gaps.empty()) {
        // from_points was handed no gaps, so integrate_motion is called once they are set.
        t.gaps = std::move(gaps);
        t.integrate_motion();
    }
    // Cue times without any date count from 1970: their intervals hold, their dates do not.
    t.start_time_unknown = !parsed.start_known;
    t.import_warnings = std::move(parsed.warnings);
    return t;
}

// Takes the same steps as parse_dji_srt on a named file, but tells a read failure from a file
// without positions. The raw text stays at hand after the parse because srt_failure_reason
// searches it for the cause.
telemetry::ImportResult<telemetry::TelemetryTrack> import_dji_srt_file(const std::filesystem::path& path) {
    using telemetry::TelemetryImportError;
    const auto data = telemetry::read_file_bytes(path, true);
    if (!data)
        return telemetry::import_fail(
            TelemetryImportError::read_error(fmt::format("Failed to open {}: {}", path.string(), data.error())));
    SrtParse parsed = parse_srt(*data);
    telemetry::track::derive_missing_metrics(parsed.points, parsed.gaps);
    if (parsed.points.empty())
        return telemetry::import_fail(TelemetryImportError::parse_error(failure_text(srt_failure_reason(*data))));
    for (const std::string& w : parsed.warnings) log::warn(kTarget, "{}: {}", path.string(), w);
    telemetry::TelemetryTrack t = srt_track(std::move(parsed));
    t.name = text::file_stem(path);
    t.source_name = text::file_name(path);
    t.sport = telemetry::SportType::Drone;
    t.sport_confidence = telemetry::SportConfidence::Explicit;
    return t;
}

}  // namespace corvanta::telemetry::dji_srt
