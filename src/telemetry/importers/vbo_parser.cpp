/*
 * Turns the text of a sectioned logger file into a track in one pass over its lines. A bracketed
 * header picks the section, and each later line is read by that section's rules. The start date
 * from the comments and the column indices from the names line are carried forward as state, so
 * both have to come before the first data row. Malformed text ends the import with a message,
 * while a row that parses but fails the admission test is only counted. The finished points are
 * then sorted, stripped of impossible places, completed with derived metrics and wrapped as a
 * track with warnings.
 */
#include "telemetry/importers/vbo_parser.h"

#include <cmath>
#include <fmt/format.h>
#include <limits>

#include "core/numeric.h"
#include "telemetry/admission.h"
#include "telemetry/derive_metrics.h"
#include "telemetry/importers/file_read.h"
#include "telemetry/importers/line_splitter.h"
#include "telemetry/importers/numbers.h"
#include "telemetry/importers/text.h"
#include "telemetry/importers/time_text.h"

namespace corvanta::telemetry::vbo_parser {

namespace {

using Error = tl::unexpected<std::string>;
constexpr std::int64_t kNanosPerSecond = 1'000'000'000;
constexpr std::int64_t kNanosPerDay = 86'400 * kNanosPerSecond;
// The last whole day of the 64-bit nanosecond range (2262-04-10 is its last, partial, day).
constexpr std::int64_t kLastDay = std::numeric_limits<std::int64_t>::max() / kNanosPerDay - 1;

// Ignored is also the state before the first header, so leading text and the lines of unrecognised
// sections are skipped without an error.
enum class Section { Ignored, Comments, LapTiming, ColumnNames, Data };

// Word positions within the names line, reused to pick words from each data row. The three plain
// indices mean something only once resolve has reported ok, since 0 is also a valid column; the
// optional ones stay empty when the file has no such column.
struct Columns {
    std::size_t time = 0, latitude = 0, longitude = 0;
    std::optional<std::size_t> velocity, heading, height, long_acc, x_rot, y_rot, z_rot, lean;
};

// True for a byte of the form 10xxxxxx, which in UTF-8 sits inside a multi-byte character and
// cannot start one.
bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// d/m/yyyy h:m:s or d/m/yyyy h:m (one or two digits, any number of spaces between date and time).
std::optional<std::int64_t> parse_date_started(std::string_view value) {
    std::size_t i = 0;
    // Reads digits at the shared cursor i and stops at max_digits even if more follow. The surplus
    // is left for the next check to refuse: in "123/5/2024" the day takes 12 and the slash test
    // then meets 3.
    const auto number = [&](std::size_t min_digits, std::size_t max_digits) -> std::optional<unsigned> {
        const std::size_t start = i;
        unsigned v = 0;
        while (i < value.size() && i - start < max_digits && value[i] >= '0' && value[i] <= '9')
            v = v * 10 + static_cast<unsigned>(value[i++] - '0');
        if (i - start < min_digits) return std::nullopt;
        return v;
    };
    // Moves the cursor only on a match, so a failed try can be used to test for an optional part.
    const auto expect = [&](char c) {
        if (i < value.size() && value[i] == c) return ++i, true;
        return false;
    };
    const auto d = number(1, 2);
    if (!d || !expect('/')) return std::nullopt;
    const auto m = number(1, 2);
    if (!m || !expect('/')) return std::nullopt;
    // A two-digit year is refused here, and a five-digit one fails just below, where a space has
    // to follow the fourth digit.
    const auto y = number(4, 4);
    if (!y) return std::nullopt;
    if (i >= value.size() || value[i] != ' ') return std::nullopt;
    while (i < value.size() && value[i] == ' ') ++i;
    const auto h = number(1, 2);
    if (!h || !expect(':')) return std::nullopt;
    const auto mi = number(1, 2);
    if (!mi) return std::nullopt;
    // Seconds count as 0 when the second colon is absent. Once that colon has been read a digit
    // must follow, so "10:15" passes and "10:15:" does not.
    std::optional<unsigned> s = 0u;
    if (expect(':')) s = number(1, 2);
    if (!s || i != value.size()) return std::nullopt;
    // The clock part is checked but not returned. Data rows bring their own time of day, so only
    // the date matters: "01/05/2024 10:15" gives 19844, the day number of 1 May 2024.
    if (!time_text::valid_date(*y, *m, *d) || *h > 23 || *mi > 59 || *s > 59) return std::nullopt;
    const std::int64_t days = time_text::days_from_civil(*y, *m, *d);
    // Keep a day of roll-over room inside the 64-bit nanosecond range (1678..2261).
    if (days < -106'000 || days > 106'000) return std::nullopt;
    return days;
}

// h:m:s with an optional fraction, one or two digits per field.
tl::expected<std::int64_t, std::string> parse_colon_time(std::string_view w) {
    std::size_t i = 0;
    // Takes at most two digits. A third one stays unread and fails the colon or trailing check
    // that follows. The error text tells a word that ends too early from one with a wrong
    // character.
    const auto field = [&]() -> tl::expected<unsigned, std::string> {
        if (i >= w.size()) return Error("premature end of input");
        const std::size_t start = i;
        unsigned v = 0;
        while (i < w.size() && i - start < 2 && w[i] >= '0' && w[i] <= '9') v = v * 10 + static_cast<unsigned>(w[i++] - '0');
        if (i == start) return Error("input contains invalid characters");
        return v;
    };
    const auto colon = [&]() -> tl::expected<void, std::string> {
        if (i >= w.size()) return Error("premature end of input");
        if (w[i] != ':') return Error("input contains invalid characters");
        ++i;
        return {};
    };
    auto h = field();
    if (!h) return Error(h.error());
    if (auto c = colon(); !c) return Error(c.error());
    auto m = field();
    if (!m) return Error(m.error());
    if (auto c = colon(); !c) return Error(c.error());
    auto s = field();
    if (!s) return Error(s.error());
    std::int64_t nanos = 0;
    if (i < w.size() && w[i] == '.') {
        ++i;
        const std::size_t start = i;
        // Worth of the first fraction digit in nanoseconds. It reaches 0 after nine digits, so
        // further digits are accepted but add nothing: ".25" gives 200,000,000 + 50,000,000.
        std::int64_t scale = 100'000'000;
        while (i < w.size() && w[i] >= '0' && w[i] <= '9') {
            nanos += (w[i] - '0') * scale;
            scale /= 10;
            ++i;
        }
        // A dot with no digit after it is an error, not a zero fraction.
        if (i == start) return Error(i >= w.size() ? "premature end of input" : "input contains invalid characters");
    }
    if (i != w.size()) return Error("trailing input");
    if (*h > 23 || *m > 59 || *s > 59) return Error("input is out of range");
    // "1:02:03.25" gives 3723 whole seconds, hence 3,723,250,000,000 ns.
    return (static_cast<std::int64_t>(*h) * 3600 + *m * 60 + *s) * kNanosPerSecond + nanos;
}

// Looks up the names in a map whose keys are already lower case, which is why the names here are
// too. Only when ok comes back true may the result be used; otherwise missing holds the name to
// report.
Columns resolve(const ColumnMap& map, bool& ok, std::string& missing) {
    Columns c;
    ok = true;
    const auto required = [&](std::initializer_list<std::string_view> names, std::size_t& out) {
        // The first missing column is the one reported, so later lookups do nothing after a
        // failure.
        if (!ok) return;
        if (const auto i = find_column(map, names))
            out = *i;
        else
            ok = false, missing = std::string(*names.begin());
    };
    required({"time"}, c.time);
    required({"lat", "latitude"}, c.latitude);
    required({"lng", "long", "longitude"}, c.longitude);
    c.velocity = find_column(map, {"velocity"});
    c.heading = find_column(map, {"heading"});
    c.height = find_column(map, {"height"});
    c.long_acc = find_column(map, {"longacc"});
    c.x_rot = find_column(map, {"x-rotation-gyroscope"});
    c.y_rot = find_column(map, {"y-rotation-gyroscope"});
    c.z_rot = find_column(map, {"z-rotation-gyroscope"});
    c.lean = find_column(map, {"lean-angle"});
    return c;
}

// Reads one gate: optional label words, four numbers, then an optional name behind a two-byte
// mark. The label ends at the first word that parses as a number, and words after the fourth
// number and before the mark are ignored.
tl::expected<void, std::string> read_timing_line(std::string_view line, LapTiming& timing) {
    const std::size_t mark = line.find("\xC2\xAC");
    const std::string_view first = mark == std::string_view::npos ? line : line.substr(0, mark);
    // The mark takes two bytes, hence the step of 2 to reach the name.
    const std::string written = mark == std::string_view::npos ? std::string() : std::string(text::trim(line.substr(mark + 2)));
    const auto words = text::split_whitespace(first);
    std::size_t k = 0;
    while (k < words.size() && !numbers::parse_float(words[k])) ++k;
    if (k == words.size()) return Error(fmt::format("VBO invalid laptiming row '{}'", line));
    if (words.size() - k < 4) return Error(fmt::format("VBO laptiming row missing gate endpoints '{}'", line));
    std::string label;
    for (std::size_t j = 0; j < k; ++j) {
        if (j) label += ' ';
        label += words[j];
    }
    LapGate gate;
    // The name behind the mark wins over the label words, and "Gate" stands in when both are
    // empty.
    gate.name = !written.empty() ? written : !label.empty() ? label : std::string("Gate");
    // Both arrays are walked with the same index, so their order must stay in step with the order
    // of the words in the row. Each value is divided by 60, minutes of arc to degrees: 3120
    // becomes 52.
    double* outs[] = {&gate.latitude_1, &gate.longitude_1, &gate.latitude_2, &gate.longitude_2};
    const char* labels[] = {"gate latitude 1", "gate longitude 1", "gate latitude 2", "gate longitude 2"};
    for (std::size_t j = 0; j < 4; ++j) {
        const auto v = numbers::parse_float(words[k + j]);
        if (!v) return Error(fmt::format("VBO invalid {} '{}': {}", labels[j], words[k + j], v.error()));
        *outs[j] = *v / 60.0;
    }
    // Reached only after all four numbers parsed, so no half-filled gate is stored.
    timing.gates.push_back(std::move(gate));
    return {};
}

}  // namespace

// The order of names decides, not the order of columns: with {"lat", "latitude"} a "lat" column is
// taken even if "latitude" stands to its left.
std::optional<std::size_t> find_column(const ColumnMap& map, std::initializer_list<std::string_view> names) {
    for (std::string_view name : names) {
        std::optional<std::size_t> found;
        for (const auto& [n, i] : map)
            if (n == name) found = i;  // a repeated name keeps the later index
        if (found) return found;
    }
    return std::nullopt;
}

// A colon anywhere selects the h:m:s form. Otherwise the digits are read by position: two for the
// hour, two for the minute, the rest as decimal seconds. "101530.25" is 36,930 s and 0.25 s, so
// 36,930,250,000,000 ns.
tl::expected<std::int64_t, std::string> parse_time_of_day(std::string_view w) {
    if (w.find(':') != std::string_view::npos) return parse_colon_time(w);
    if (w.size() < 6) return Error("expected HHMMSS.ss");
    // Refuses words whose cut at byte 2 or 4 would split a multi-byte character. Both bytes exist
    // because shorter words were turned away above.
    if (is_continuation(static_cast<unsigned char>(w[2]))) return Error("missing hour");
    if (is_continuation(static_cast<unsigned char>(w[4]))) return Error("missing minute");
    const auto h = numbers::parse_u32(w.substr(0, 2));
    if (!h) return Error("invalid hour: " + h.error());
    const auto m = numbers::parse_u32(w.substr(2, 2));
    if (!m) return Error("invalid minute: " + m.error());
    const auto s = numbers::parse_float(w.substr(4));
    if (!s) return Error("invalid second: " + s.error());
    // Written as a negated range so that NaN fails as well, which keeps the integer cast below
    // defined. Values from 60 up to 61 pass here and are refused by the check on whole.
    if (!(*s >= 0.0 && *s < 61.0)) return Error("second out of range");
    std::int64_t whole = static_cast<std::int64_t>(std::trunc(*s));
    std::int64_t nanos = round_half_away_i64((*s - static_cast<double>(whole)) * 1e9);
    // Rounding can lift the fraction to a full second: 30.9999999999 carries to 31 s and 0 ns. The
    // range check comes after this because 59.9999999999 carries to 60 and must be refused.
    if (nanos >= kNanosPerSecond) whole += 1, nanos -= kNanosPerSecond;
    if (*h > 23 || *m > 59 || whole > 59) return Error("time out of range");
    return (static_cast<std::int64_t>(*h) * 3600 + *m * 60 + whole) * kNanosPerSecond + nanos;
}

// Returns the points in file order together with the lap timing. An empty point list is not a
// failure here; parse_vbo_content decides on that.
tl::expected<VboContent, std::string> parse_vbo_text(std::string_view text) {
    VboContent out;
    Section section = Section::Ignored;
    std::optional<Columns> columns;
    std::optional<std::int64_t> date_days;
    // Rows after midnight UTC continue on the next day.
    std::int64_t previous_tod = -1;  // none yet
    // Days added to the start date so far, raised each time the clock passes midnight.
    std::int64_t day_offset = 0;

    LineSplitter lines(text);
    std::string_view raw;
    std::size_t n = 0;
    while (lines.next(raw, n)) {
        const std::string_view line = text::trim(raw);
        if (line.empty()) continue;
        // Tested before the section rules, so a bracketed line is a header in any section and is
        // not read as data.
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            const std::string name = text::ascii_lower(text::trim(line.substr(1, line.size() - 2)));
            section = name == "comments"       ? Section::Comments
                      : name == "laptiming"    ? Section::LapTiming
                      : name == "column names" ? Section::ColumnNames
                      : name == "data"         ? Section::Data
                                               : Section::Ignored;
            continue;
        }
        switch (section) {
            case Section::Ignored: break;
            case Section::Comments: {
                // Split at the first colon only, since the date value has colons of its own in its
                // clock part.
                const std::size_t colon = line.find(':');
                if (colon == std::string_view::npos) break;
                const std::string_view key = text::trim(line.substr(0, colon));
                const std::string_view value = text::trim(line.substr(colon + 1));
                if (key == "UTC Date Started") {
                    const auto days = parse_date_started(value);
                    if (!days) return Error(fmt::format("VBO invalid UTC Date Started '{}'", value));
                    date_days = days;
                    // A new start date begins a new count of days, so the roll-over state of
                    // earlier rows must not carry into it.
                    previous_tod = -1;
                    day_offset = 0;
                } else if (key == "Serial Number" && !value.empty()) {
                    out.lap_timing.serial_number = std::string(value);
                } else if (key == "Venue" && !value.empty()) {
                    out.lap_timing.track_name = std::string(value);
                }
                break;
            }
            case Section::LapTiming:
                if (auto r = read_timing_line(line, out.lap_timing); !r) return Error(r.error());
                break;
            case Section::ColumnNames: {
                // The first names line fixes the layout for the whole file. Further lines here, or
                // a second such section, are skipped.
                if (columns) break;
                ColumnMap map;
                const auto words = text::split_whitespace(line);
                for (std::size_t i = 0; i < words.size(); ++i) map.emplace_back(text::ascii_lower(words[i]), i);
                bool ok;
                std::string missing;
                Columns c = resolve(map, ok, missing);
                if (!ok) return Error(fmt::format("VBO missing required column '{}'", missing));
                columns = c;
                break;
            }
            case Section::Data: {
                if (!columns) return Error("VBO data appeared before [column names]");
                if (!date_days) return Error("VBO missing UTC Date Started comment");
                const auto words = text::split_whitespace(line);
                const Columns& c = *columns;
                // Rows may be shorter than the names line, so each index is checked against the
                // words of this row. A missing time or coordinate is an error, a missing optional
                // value is not.
                if (c.time >= words.size()) return Error("VBO data row missing time");
                const auto tod = parse_time_of_day(words[c.time]);
                if (!tod) return Error(fmt::format("VBO invalid time '{}': {}", words[c.time], tod.error()));
                TelemetryPoint p;
                // Reads a required coordinate and turns minutes of arc into degrees.
                const auto coordinate = [&](std::size_t col, const char* label,
                                            std::optional<double>& out) -> tl::expected<void, std::string> {
                    if (col >= words.size()) return Error(fmt::format("VBO data row missing {}", label));
                    const auto v = numbers::parse_float(words[col]);
                    if (!v) return Error(fmt::format("VBO invalid {} '{}': {}", label, words[col], v.error()));
                    out = *v / 60.0;
                    return {};
                };
                if (auto r = coordinate(c.latitude, "lat", p.latitude); !r) return Error(r.error());
                if (auto r = coordinate(c.longitude, "lng", p.longitude); !r) return Error(r.error());
                MotorsportTelemetry m;
                // Ties a column to its label and its destination, so one loop can read all the
                // optional values. The pointers refer to p, m and velocity of this row and are
                // used only within it.
                struct Optional {
                    std::optional<std::size_t> column;
                    const char* label;
                    std::optional<double>* out;
                };
                std::optional<double> velocity;
                const Optional optionals[] = {
                    {c.height, "height", &p.elevation_m},         {c.velocity, "velocity", &velocity},
                    {c.heading, "heading", &p.heading_deg},       {c.long_acc, "LongAcc", &m.g_force_longitudinal},
                    {c.lean, "lean-angle", &m.lean_angle},        {c.x_rot, "x-rotation-gyroscope", &m.gyro_x},
                    {c.y_rot, "y-rotation-gyroscope", &m.gyro_y}, {c.z_rot, "z-rotation-gyroscope", &m.gyro_z},
                };
                for (const Optional& o : optionals) {
                    if (!o.column || *o.column >= words.size()) continue;
                    const auto v = numbers::parse_float(words[*o.column]);
                    // Text that is present but not a number fails the whole import, unlike a word
                    // that is absent.
                    if (!v) return Error(fmt::format("VBO line {} invalid {} '{}': {}", n, o.label, words[*o.column], v.error()));
                    *o.out = *v;
                }
                // Kept apart from the table because it needs a change of unit, km/h to m/s: 90
                // becomes 25.
                if (velocity) p.speed_mps = *velocity / 3.6;
                // Only a step back of more than half a day counts as midnight. From 23:59:59 to
                // 00:00:01 adds a day, while from 10:00:05 to 10:00:04 is a row out of order and
                // adds none.
                if (previous_tod >= 0 && *tod + kNanosPerDay / 2 < previous_tod) ++day_offset;
                // Updated before the admission test, so a dropped row still takes part in finding
                // midnight.
                previous_tod = *tod;
                // A date past what a time holds (a late start, or times that keep jumping back past
                // midnight) stops at the clock's end, which the admission step leaves out.
                p.timestamp = *date_days + day_offset > kLastDay
                                  ? UtcTime::max()
                                  : UtcTime(std::chrono::nanoseconds((*date_days + day_offset) * kNanosPerDay + *tod));
                // Copied only now because the loop above fills m through pointers; an earlier copy
                // would miss those values.
                p.motorsport = m;
                if (!is_sound_point(p)) {
                    ++out.dropped;
                    // Leaves the switch, not the line loop, so reading goes on with the next row.
                    break;
                }
                out.points.push_back(std::move(p));
                break;
            }
        }
    }
    return out;
}

// Text that cannot be read gives a parse error, while readable text with no admitted row gives "no
// data found".
ImportResult<TelemetryTrack> parse_vbo_content(std::string_view text, const std::filesystem::path& path) {
    auto content = parse_vbo_text(text);
    if (!content) return import_fail(TelemetryImportError::parse_error(content.error()));
    if (content->points.empty()) return import_fail(TelemetryImportError::no_data_found());
    // Sorting and the removal of places come before the derived metrics, so those are computed
    // from the points as they will be stored.
    put_in_time_order(content->points);
    const std::size_t off_globe = take_places_off_globe(content->points);
    track::derive_missing_metrics(content->points);
    TelemetryTrack t = TelemetryTrack::from_points(std::move(content->points));
    t.source_name = text::file_name(path);
    // The venue serves as the track's name, with the file name as fallback. It must be read before
    // lap_timing is moved from below.
    t.name = content->lap_timing.track_name ? content->lap_timing.track_name : t.source_name;
    t.sport = SportType::Motorsport;
    t.sport_confidence = SportConfidence::Explicit;
    t.lap_timing = std::move(content->lap_timing);
    if (auto warning = dropped_points_warning(content->dropped)) t.import_warnings.push_back(std::move(*warning));
    if (auto warning = places_off_globe_warning(off_globe)) t.import_warnings.push_back(std::move(*warning));
    return t;
}

// A file that cannot be read is reported as a read error, apart from the parse errors of its
// content. The bytes stay in text for the whole parse, which works on a view of them.
ImportResult<TelemetryTrack> parse_vbo_file(const std::filesystem::path& path) {
    auto text = read_file_bytes(path, true);
    if (!text) return import_fail(TelemetryImportError::read_error("Failed to read VBO file: " + text.error()));
    return parse_vbo_content(*text, path);
}

}  // namespace corvanta::telemetry::vbo_parser
