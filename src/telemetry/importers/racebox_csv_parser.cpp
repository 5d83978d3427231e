/*
 * Turns the text of a RaceBox CSV export into a motorsport track. The first line settles the
 * delimiter and the layout: either a Format row, lap metadata and then a header, or the header at
 * once. The header is resolved to column indexes, and each later row becomes a point, is left out
 * and counted, or fails the whole import. The points are then put in time order, given derived
 * metrics and wrapped in a track with the lap timing and a warning for each kind of loss.
 */
#include "telemetry/importers/racebox_csv_parser.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "telemetry/admission.h"
#include "telemetry/derive_metrics.h"
#include "telemetry/importers/file_read.h"
#include "telemetry/importers/line_splitter.h"
#include "telemetry/importers/numbers.h"
#include "telemetry/importers/text.h"
#include "telemetry/importers/time_text.h"

namespace corvanta::telemetry::racebox_csv_parser {

namespace {

using ColumnMap = std::vector<std::pair<std::string, std::size_t>>;

std::optional<std::size_t> find(const ColumnMap& map, std::string_view name) {
    std::optional<std::size_t> found;
    for (const auto& [n, i] : map)
        if (n == name) found = i;  // the later column wins
    return found;
}

// The bare error converts to whichever result type the calling function returns.
tl::unexpected<TelemetryImportError> parse_fail(std::string text) {
    return import_fail(TelemetryImportError::parse_error(std::move(text)));
}

// An absent column and a row too short to reach it look the same, so optional fields of a short
// row read as blank.
std::optional<std::string_view> cell_at(const Cells& cells, std::optional<std::size_t> index) {
    if (!index || *index >= cells.size()) return std::nullopt;
    return cells[*index];
}

// The unit in the parentheses of a header cell, without white space and lower-cased.
std::string header_unit(std::string_view cell) {
    // "Speed (KM / H)" gives "km/h". Without an opening parenthesis the unit is empty; without a
    // closing one it runs to the end of the cell.
    const std::size_t open = cell.find('(');
    if (open == std::string_view::npos) return {};
    std::string_view unit = cell.substr(open + 1);
    const std::size_t close = unit.find(')');
    if (close != std::string_view::npos) unit = unit.substr(0, close);
    return text::to_lower(text::remove_whitespace(unit));
}

// Expects the form header_unit returns, lower-cased and without white space.
bool is_kmh_unit(const std::string& unit) { return unit == "km/h" || unit == "kph" || unit == "kmh" || unit == "km/hr"; }

// A number with a decimal comma ("36,00"): a cell holds one only when quoted or in a file whose
// columns are cut at semicolons, so its one comma separates nothing else.
std::optional<double> decimal_comma_number(std::string_view cell) {
    // "1,234.5" and "1,234,567" are refused, while "1,234" is read as 1.234.
    if (std::count(cell.begin(), cell.end(), ',') != 1 || cell.find('.') != std::string_view::npos) return std::nullopt;
    std::string dotted(cell);
    dotted[dotted.find(',')] = '.';
    const auto v = numbers::parse_float(dotted);
    return v ? std::optional<double>(*v) : std::nullopt;
}

// The first line's delimiter: a comma, or a semicolon when only cutting at semicolons makes the
// line a Format or header row.
char delimiter_of(std::string_view first_line) {
    const auto known = [](const Cells& cells) {
        return (cells.size() >= 2 && cells[0] == "Format" && cells[1] == "RaceBox CSV") || is_header_row(cells);
    };
    // The comma is tried first and is also the fallback. "Time;Latitude;Longitude" cut at commas
    // is one unknown cell, so the semicolon is chosen; a line that neither cut explains stays with
    // the comma and is refused by the caller.
    if (known(split_row(first_line, ','))) return ',';
    return known(split_row(first_line, ';')) ? ';' : ',';
}

}  // namespace

// "Lean Angle" becomes "leanangle", the form in which columns are looked up.
std::string normalize_header(std::string_view header) { return text::to_lower(text::remove_whitespace(text::trim(header))); }

// The unit is cut off, so "Speed (km/h)" gives "speed". Without a parenthesis the find result
// covers the whole cell.
std::string header_name(std::string_view cell) { return normalize_header(cell.substr(0, cell.find('('))); }

// The three names may stand in any order and among other columns, since the flags gather over the
// whole row.
bool is_header_row(const Cells& cells) {
    bool time = false, lat = false, lon = false;
    for (std::string_view c : cells) {
        const std::string n = header_name(c);
        time = time || n == "time";
        lat = lat || n == "latitude";
        lon = lon || n == "longitude";
    }
    return time && lat && lon;
}

// Cuts at delimiters outside quotes, so the row "36,00",5 gives the cells 36,00 and 5. A quote
// that is not closed makes the rest of the line one cell.
Cells split_row(std::string_view line, char delimiter) {
    Cells cells;
    const auto cell = [&](std::size_t from, std::size_t to) {
        std::string_view c = text::trim(line.substr(from, to - from));
        // The size test keeps a lone quote from serving as both the opening and the closing one.
        // White space is trimmed again inside the quotes.
        if (c.size() >= 2 && c.front() == '"' && c.back() == '"') c = text::trim(c.substr(1, c.size() - 2));
        cells.push_back(c);
    };
    std::size_t start = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') {
            quoted = !quoted;
        } else if (line[i] == delimiter && !quoted) {
            cell(start, i);
            start = i + 1;
        }
    }
    // The last cell has no delimiter after it. An empty line therefore gives one empty cell, and
    // "a," gives two.
    cell(start, line.size());
    return cells;
}

// The name must be in the form header_name gives, since the map's keys are made by it.
Parsed<std::size_t> required_column(const ColumnMap& map, std::string_view name) {
    if (const auto i = find(map, name)) return *i;
    return parse_fail(fmt::format("RaceBox CSV missing required column '{}'", name));
}

// Maps the header's names to indexes once, so data rows are read by position. Time, latitude and
// longitude are required, and the first one missing in that order is named in the error; the other
// columns stay empty when absent.
Parsed<RaceBoxColumns> RaceBoxColumns::from_header(const Cells& header) {
    ColumnMap map;
    for (std::size_t i = 0; i < header.size(); ++i) map.emplace_back(header_name(header[i]), i);
    RaceBoxColumns c;
    auto time = required_column(map, "time");
    if (!time) return tl::unexpected(time.error());
    auto lat = required_column(map, "latitude");
    if (!lat) return tl::unexpected(lat.error());
    auto lon = required_column(map, "longitude");
    if (!lon) return tl::unexpected(lon.error());
    c.time = *time;
    c.latitude = *lat;
    c.longitude = *lon;
    const auto kph = find(map, "kph");
    // A "speed" column is preferred, and "kph" stands in when there is none.
    c.speed = find(map, "speed");
    if (!c.speed) c.speed = kph;
    // A speed column whose header names km/h is in km/h, like a "kph" column.
    c.speed_in_kmh = kph.has_value() || (c.speed && is_kmh_unit(header_unit(header[*c.speed])));
    // A column called just "x", such as "X (g)" after the unit is cut, is taken when no "gforcex"
    // exists.
    c.g_force_x = find(map, "gforcex");
    if (!c.g_force_x) c.g_force_x = find(map, "x");
    c.altitude = find(map, "altitude");
    c.lap = find(map, "lap");
    c.heading = find(map, "heading");
    c.lean_angle = find(map, "leanangle");
    c.gyro_x = find(map, "gyrox");
    c.gyro_y = find(map, "gyroy");
    c.gyro_z = find(map, "gyroz");
    return c;
}

// Keeps three outcomes apart: a blank or absent cell succeeds with no value, a number succeeds
// with one, and other text is a failure that names the label and the cell.
Parsed<std::optional<double>> parse_optional_f64(std::optional<std::string_view> cell, std::string_view label) {
    if (!cell || cell->empty()) return std::optional<double>();
    const auto v = numbers::parse_float(*cell);
    if (v) return std::optional<double>(*v);
    // Tried after the plain form has failed. If this fails too, the message carries the reason
    // from the first attempt.
    if (const auto comma = decimal_comma_number(*cell)) return std::optional<double>(*comma);
    return parse_fail(fmt::format("RaceBox CSV invalid {} '{}': {}", label, *cell, v.error()));
}

// Takes whole numbers up to 65535 and no decimal comma, so a lap of "3.0" or "65536" is an error.
Parsed<std::optional<std::uint16_t>> parse_optional_u16(std::optional<std::string_view> cell, std::string_view label) {
    if (!cell || cell->empty()) return std::optional<std::uint16_t>();
    const auto v = numbers::parse_u16(*cell);
    if (!v) return parse_fail(fmt::format("RaceBox CSV invalid {} '{}': {}", label, *cell, v.error()));
    return std::optional<std::uint16_t>(*v);
}

Parsed<LapRecord> parse_lap_row(const Cells& cells, std::optional<std::uint16_t> lap_number, bool complete) {
    // A blank cell would parse successfully as no value, so it is refused here; the double
    // dereference of lap_time below relies on this.
    if (cells.size() < 2 || cells[1].empty()) return parse_fail("RaceBox CSV missing required lap time");
    const auto lap_time = parse_optional_f64(cells[1], "lap time");
    if (!lap_time) return tl::unexpected(lap_time.error());
    LapRecord lap;
    lap.lap_time = **lap_time;
    lap.lap_number = lap_number;
    lap.complete = complete;
    const auto sectors = std::find(cells.begin(), cells.end(), std::string_view("sectors"));
    if (sectors != cells.end()) {
        for (auto it = sectors + 1; it != cells.end(); ++it) {
            // Besides allowing gaps, this ensures that v holds a number when it is dereferenced
            // twice below.
            if (it->empty()) continue;
            const auto v = parse_optional_f64(*it, "sector time");
            if (!v) return tl::unexpected(v.error());
            // Zero, negative and NaN times fail this comparison and are left out without an error.
            if (**v > 0) lap.sector_times.push_back(**v);
        }
    }
    return lap;
}

// Reads one row from between the Format row and the header. Keys must match exactly, letter case
// included, and a row with an unknown key is accepted and ignored. A repeated Laps, Track or Best
// Lap Time replaces the earlier value, while lap rows are appended in file order.
Parsed<void> apply_metadata_row(const Cells& cells, LapTiming& timing) {
    const std::string_view key = cells.empty() ? std::string_view() : cells[0];
    const std::string_view value = cells.size() > 1 ? cells[1] : std::string_view();
    if (key == "Laps") {
        auto v = parse_optional_u16(value, "Laps");
        if (!v) return tl::unexpected(v.error());
        timing.lap_count = *v;
    } else if (key == "Track") {
        timing.track_name = value.empty() ? std::nullopt : std::optional<std::string>(value);
    } else if (key == "Best Lap Time") {
        auto v = parse_optional_f64(value, "Best Lap Time");
        if (!v) return tl::unexpected(v.error());
        timing.best_lap_time = *v;
    } else if (key == "Incomplete lap") {
        auto lap = parse_lap_row(cells, std::nullopt, false);
        if (!lap) return tl::unexpected(lap.error());
        timing.laps.push_back(std::move(*lap));
    } else if (key.starts_with("Lap ")) {
        // "Lap 12" gives 12. "Laps" does not reach this branch, since its fourth character is not
        // a space.
        const auto number = numbers::parse_u16(text::trim(key.substr(4)));
        if (!number) return parse_fail(fmt::format("Invalid RaceBox lap row: {}", key));
        auto lap = parse_lap_row(cells, *number, true);
        if (!lap) return tl::unexpected(lap.error());
        timing.laps.push_back(std::move(*lap));
    }
    return {};
}

// The caller must tell three results apart: an error ends the import, an empty optional leaves
// this row out, and a point is kept.
Parsed<std::optional<TelemetryPoint>> parse_data_row(const Cells& cells, const RaceBoxColumns& c, std::size_t line) {
    const std::string_view time = c.time < cells.size() ? cells[c.time] : std::string_view();
    if (time.empty()) return parse_fail(fmt::format("RaceBox CSV line {} missing Time", line));
    TelemetryPoint p;
    // The readings go from the strictest to the loosest. Unix digits must be tried before
    // parse_float, which would accept them too but lose precision.
    if (auto t = time_text::parse_rfc3339_clamped(time)) {
        p.timestamp = t;
    } else if (auto unix_time = time_text::parse_unix_seconds(time)) {
        p.timestamp = unix_time;  // the digits as written: a double would miss by up to 100 ns
    } else if (auto secs = numbers::parse_float(time)) {
        // parse_float accepts "nan" and "inf", which name no moment; such a row is left out and
        // does not fail the import.
        if (!std::isfinite(*secs)) return std::optional<TelemetryPoint>();
        p.timestamp = time_text::from_unix_seconds(*secs);
    } else if (auto comma_secs = decimal_comma_number(time)) {
        // Still needed here, since a text such as "1,5e999" overflows to infinity.
        if (!std::isfinite(*comma_secs)) return std::optional<TelemetryPoint>();
        p.timestamp = time_text::from_unix_seconds(*comma_secs);
    } else {
        return parse_fail(fmt::format("RaceBox CSV line {} has invalid Time '{}'", line, time));
    }
    MotorsportTelemetry m;
    auto lap = parse_optional_u16(cell_at(cells, c.lap), "Lap");
    if (!lap) return tl::unexpected(lap.error());
    m.lap_number = *lap;
    struct Float {
        std::optional<std::size_t> column;
        const char* label;
        std::optional<double>* out;
    };
    // These two need a change of unit or sign, so they are held here and not written straight into
    // the point.
    std::optional<double> speed, g_force_x;
    // Ties each column to its label and target, so one loop reads them all. When several cells are
    // bad, the order of the rows decides which is reported.
    const Float floats[] = {
        {c.speed, "Speed", &speed},
        {c.latitude, "Latitude", &p.latitude},
        {c.longitude, "Longitude", &p.longitude},
        {c.altitude, "Altitude", &p.elevation_m},
        {c.heading, "Heading", &p.heading_deg},
        {c.g_force_x, "GForceX", &g_force_x},
        {c.lean_angle, "LeanAngle", &m.lean_angle},
        {c.gyro_x, "GyroX", &m.gyro_x},
        {c.gyro_y, "GyroY", &m.gyro_y},
        {c.gyro_z, "GyroZ", &m.gyro_z},
    };
    for (const Float& f : floats) {
        auto v = parse_optional_f64(cell_at(cells, f.column), f.label);
        if (!v) return tl::unexpected(v.error());
        *f.out = *v;
    }
    // 36 km/h divided by 3.6 is stored as 10 m/s.
    if (speed) p.speed_mps = c.speed_in_kmh ? *speed / 3.6 : *speed;
    // The stored longitudinal value has the opposite sign to the column: 0.5 becomes -0.5.
    if (g_force_x) m.g_force_longitudinal = -*g_force_x;
    // Must follow the loop and the line above, since both write into m and later changes to it
    // would not reach the point.
    p.motorsport = m;
    // A row whose cells all parse can still be refused here; the caller counts it as dropped and
    // carries on.
    if (!is_sound_point(p)) return std::optional<TelemetryPoint>();
    return std::optional<TelemetryPoint>(std::move(p));
}

ImportResult<TelemetryTrack> parse_racebox_text(std::string_view text, const std::filesystem::path& path) {
    LineSplitter lines(text);
    std::string_view line;
    std::size_t number = 0;
    if (!lines.next(line, number)) return import_fail(TelemetryImportError::unsupported_format("RaceBox CSV file is empty"));
    while (line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
    // Byte order marks have to be gone by now, or the first cell would not equal "Format" or
    // "time". The delimiter found here is used for every later line.
    const char delimiter = delimiter_of(line);
    Cells first = split_row(line, delimiter);

    LapTiming timing;
    Cells header;
    if (first.size() >= 2 && first[0] == "Format" && first[1] == "RaceBox CSV") {
        bool found = false;
        // Every filled line up to the header is taken as metadata, and a malformed one ends the
        // import. Reaching the end of the text without a header is an error as well.
        while (lines.next(line, number)) {
            if (text::trim(line).empty()) continue;
            Cells cells = split_row(line, delimiter);
            if (is_header_row(cells)) {
                header = std::move(cells);
                found = true;
                break;
            }
            if (auto r = apply_metadata_row(cells, timing); !r) return import_fail(r.error());
        }
        if (!found) return import_fail(TelemetryImportError::parse_error("RaceBox CSV missing data header row"));
    } else if (is_header_row(first)) {
        header = std::move(first);
    } else {
        // import_error_message compares the payload with this same constant to choose its wording,
        // so the text must be passed unchanged.
        return import_fail(TelemetryImportError::unsupported_format(kNotRaceBoxCsv));
    }

    // Both branches above let through a header that passed is_header_row, so the three required
    // columns are present.
    auto columns = RaceBoxColumns::from_header(header);
    if (!columns) return import_fail(columns.error());
    std::vector<TelemetryPoint> points;
    std::size_t dropped = 0, split = 0;
    Cells cells;
    // Continues with the same splitter, so number still counts lines from the top of the file and
    // error messages point at the right one.
    while (lines.next(line, number)) {
        if (text::trim(line).empty()) continue;
        cells = split_row(line, delimiter);
        // More filled cells than the header names: a decimal comma ("36,00") split a value, and
        // every cell after it would be read as the next column's.
        if (cells.size() > header.size() && std::any_of(cells.begin() + static_cast<std::ptrdiff_t>(header.size()), cells.end(),
                                                        [](std::string_view c) { return !c.empty(); })) {
            ++split;
            continue;
        }
        auto p = parse_data_row(cells, *columns, number);
        if (!p) return import_fail(p.error());
        if (!*p) {
            ++dropped;
            continue;
        }
        points.push_back(std::move(**p));
    }
    // Has to come before the general check for no points, which would hide the reason that the
    // user can act on.
    if (points.empty() && split > 0)
        return import_fail(TelemetryImportError::parse_error(
            "This CSV writes its numbers with decimal commas (as in 36,00) between columns cut at commas, so its "
            "values cannot be told apart. Export it with decimal points, or with semicolons between the columns."));
    if (points.empty()) return import_fail(TelemetryImportError::no_data_found());

    // The two clean-up steps come before the derivation, so the derived metrics are worked out
    // from the points as these steps leave them.
    put_in_time_order(points);
    const std::size_t off_globe = take_places_off_globe(points);
    track::derive_missing_metrics(points);
    TelemetryTrack t = TelemetryTrack::from_points(std::move(points));
    t.source_name = text::file_name(path);
    // Falls back to the file name when the metadata named no track. It must read timing before the
    // move into lap_timing below.
    t.name = timing.track_name ? timing.track_name : t.source_name;
    t.sport = SportType::Motorsport;
    t.sport_confidence = SportConfidence::Explicit;
    t.lap_timing = std::move(timing);
    // Some points survived if this is reached, so the split rows are a warning here and not the
    // error given above.
    if (split > 0)
        t.import_warnings.push_back(fmt::format("{} point{} left out: a decimal comma (as in 36,00) split {} values", split,
                                                split == 1 ? "" : "s", split == 1 ? "its" : "their"));
    if (auto warning = dropped_points_warning(dropped)) t.import_warnings.push_back(std::move(*warning));
    if (auto warning = places_off_globe_warning(off_globe)) t.import_warnings.push_back(std::move(*warning));
    return t;
}

ImportResult<TelemetryTrack> parse_racebox_csv(const std::filesystem::path& path) {
    auto text = read_file_bytes(path, true);
    // import_error_message looks at how the payload ends to recognise text that is not UTF-8, so
    // the context goes in front and the reader's own message stays last.
    if (!text) return import_fail(TelemetryImportError::read_error("Failed to read RaceBox CSV file: " + text.error()));
    return parse_racebox_text(*text, path);
}

}  // namespace corvanta::telemetry::racebox_csv_parser
