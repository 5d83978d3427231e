/*
 * Builds a speed track from the first sheet of a workbook. The first row is matched against known
 * names and units to find the columns, then each later row becomes one point. Cells of different
 * kinds go through one conversion to a number, so a value typed as text counts like a numeric one.
 * While the rows are read, an offset that can only grow keeps times moving on when the time column
 * restarts.
 */
#include "telemetry/importers/xlsx_parser.h"

#include <algorithm>
#include <cmath>

#include "telemetry/admission.h"
#include "telemetry/importers/numbers.h"
#include "telemetry/importers/text.h"
#include "telemetry/importers/time_text.h"

namespace corvanta::telemetry::xlsx_parser {

namespace {

using spreadsheet::Cell;
using spreadsheet::CellKind;

// A number typed as text, also with a decimal comma ("5,5" from a sheet kept in such a locale):
// a cell is a field of its own, so its one comma separates nothing else.
std::optional<double> text_number(std::string_view written) {
    // The plain form is tried first, so the comma rule applies only to text that failed it.
    if (const auto v = numbers::parse_float(written)) return *v;
    const std::string_view t = text::trim(written);
    // One comma and no dot is the only shape taken as a decimal comma: "5,5" is 5.5 and "1,234" is
    // 1.234, while "1,234.5" and "1,2,3" give no number.
    if (std::count(t.begin(), t.end(), ',') != 1 || t.find('.') != std::string_view::npos) return std::nullopt;
    std::string dotted(t);
    dotted[dotted.find(',')] = '.';
    const auto v = numbers::parse_float(dotted);
    return v ? std::optional<double>(*v) : std::nullopt;
}

// Booleans count as 1 and 0. Empty cells and the kinds not listed give no value, which callers
// must keep apart from zero.
std::optional<double> cell_number(const Cell& c) {
    switch (c.kind) {
        case CellKind::Int: return static_cast<double>(c.integer);
        case CellKind::Float: return c.number;
        case CellKind::Bool: return c.boolean ? 1.0 : 0.0;
        case CellKind::Text: return text_number(c.text.str());
        default: return std::nullopt;
    }
}

// A column the sheet lacks and a row too short to reach it both give no value.
std::optional<double> number_at(const std::vector<Cell>& row, std::optional<std::size_t> index) {
    if (!index || *index >= row.size()) return std::nullopt;
    return cell_number(row[*index]);
}

}  // namespace

std::string header_text(const Cell& c) {
    switch (c.kind) {
        case CellKind::Text: return c.text.str();
        case CellKind::Int: return std::to_string(c.integer);
        case CellKind::Float: return numbers::shortest(c.number);
        default: return {};
    }
}

// Expects name and unit in lower case, as the header is lowered before comparing. "Speed (m/s)"
// splits at the first bracket into "speed" and "m/s".
std::optional<std::size_t> find_column(const std::vector<Cell>& header, std::string_view name, std::string_view unit) {
    for (std::size_t i = 0; i < header.size(); ++i) {
        const std::string lower = text::to_lower(header_text(header[i]));
        const std::size_t open = lower.find('(');
        std::string_view cell_name = lower, cell_unit;
        bool has_unit = false;
        if (open != std::string::npos) {
            cell_name = std::string_view(lower).substr(0, open);
            std::string_view u = std::string_view(lower).substr(open + 1);
            while (!u.empty() && u.back() == ')') u.remove_suffix(1);
            cell_unit = text::trim(u);
            has_unit = true;
        }
        if (text::trim(cell_name) != name) continue;
        // A column with the right name but another unit is passed over and the search goes on:
        // with "Speed (km/h)" before "Speed (m/s)" the second one is returned.
        if (!has_unit || cell_unit.empty() || cell_unit == unit) return i;
    }
    return std::nullopt;
}

// Time and speed are required, and time is reported first when both are missing. Distance and
// timestamp stay empty when not found.
tl::expected<ColumnIndices, TelemetryImportError> resolve_columns(const std::vector<Cell>& header) {
    ColumnIndices c;
    const auto time = find_column(header, "time", "s");
    if (!time) return import_fail(TelemetryImportError::parse_error("Excel file has no Time (s) column in its first row"));
    const auto speed = find_column(header, "speed", "m/s");
    if (!speed) return import_fail(TelemetryImportError::parse_error("Excel file has no Speed (m/s) column in its first row"));
    c.time = *time;
    c.speed = *speed;
    c.distance = find_column(header, "distance", "m");
    c.timestamp = find_column(header, "timestamp", "ms");
    return c;
}

ImportResult<TelemetryTrack> track_from_range(const spreadsheet::Range& range, const std::filesystem::path& path) {
    if (range.empty()) return import_fail(TelemetryImportError::no_data_found());
    const auto columns = resolve_columns(range.rows[0]);
    if (!columns) return import_fail(columns.error());
    std::vector<TelemetryPoint> points;
    std::size_t dropped = 0;
    // Seconds added to the time column. It starts at 0 and is only ever raised, so one restart
    // shifts all later rows as well.
    double offset = 0.0;
    std::optional<double> first_stamp;
    // Written as k + 1 < size so that a sheet with only a header runs no turns; the count is
    // unsigned, and subtracting from it could wrap.
    for (std::size_t k = 0; k + 1 < range.rows.size(); ++k) {
        const std::vector<Cell>& row = range.rows[k + 1];
        std::optional<double> time;
        if (columns->time < row.size()) {
            const Cell& c = row[columns->time];
            if (c.kind == CellKind::Int || c.kind == CellKind::Float || c.kind == CellKind::Bool || c.kind == CellKind::Text)
                time = cell_number(c);
        }
        if (!time) {
            // A wholly empty row is a gap and is skipped. A row with content but no time fails the
            // import.
            if (std::all_of(row.begin(), row.end(), [](const Cell& c) { return c.kind == CellKind::Empty; })) continue;
            // k + 2 is the row counted from one with the header as row 1, so the first data row is
            // reported as 2.
            return import_fail(TelemetryImportError::parse_error("Excel row " + std::to_string(k + 2) + " has no Time value"));
        }
        if (const auto stamp = number_at(row, columns->timestamp); stamp && std::isfinite(*stamp)) {
            // Stamps are used only as differences from the first one, so their origin does not
            // matter.
            if (!first_stamp) first_stamp = *stamp;
            // How far the stamps have run ahead of the time column, less 10 ms of slack so that
            // small jitter causes no shift. With stamps 1000 and then 61000 ms and a time back at
            // 0, the candidate is 60 - 0 - 0.01 = 59.99 s.
            const double candidate = (*stamp - *first_stamp) / 1000.0 - *time - 0.01;
            if (!std::isnan(candidate)) offset = std::fmax(offset, candidate);
        }
        TelemetryPoint p;
        p.speed_mps = number_at(row, columns->speed);
        if (columns->distance) p.distance_m = number_at(row, columns->distance);
        // Times and speeds no ride has are the admission step's to judge (and tell).
        if (!std::isfinite(*time) || !is_sound_point(p)) {
            // A dropped row may already have raised the offset above, and that stays in force for
            // the rows after it.
            ++dropped;
            continue;
        }
        // Seconds of the time column are counted from the Unix epoch, so the points hold relative
        // time, not the date of the recording.
        p.timestamp = time_text::from_unix_seconds(*time + offset);
        points.push_back(std::move(p));
    }
    if (points.empty()) return import_fail(TelemetryImportError::no_data_found());
    TelemetryTrack t = TelemetryTrack::from_points(std::move(points));
    t.source_name = text::file_name(path);
    t.name = t.source_name;
    if (auto warning = dropped_points_warning(dropped)) t.import_warnings.push_back(std::move(*warning));
    return t;
}

// Reads sheet 0 and no other. Failing to open the workbook or to read the sheet is a read error; a
// workbook without sheets counts as having no data.
ImportResult<TelemetryTrack> parse_xlsx_file(const std::filesystem::path& path) {
    auto book = spreadsheet::open_workbook(path);
    if (!book) return import_fail(TelemetryImportError::read_error("Failed to open Excel file: " + book.error()));
    if ((*book)->sheet_names().empty()) return import_fail(TelemetryImportError::no_data_found());
    const auto range = (*book)->read_sheet(0);
    if (!range) return import_fail(TelemetryImportError::read_error("Failed to read Excel sheet: " + range.error()));
    return track_from_range(*range, path);
}

}  // namespace corvanta::telemetry::xlsx_parser
