#pragma once
// A small spreadsheet reader for the formats the Excel import accepts: xlsx/xlsm/xlam and ods
// (zip archives of XML), xls/xla (compound files of BIFF records) and xlsb (binary records). Only what the
// import needs: sheet names and the used range of one sheet, cell by cell.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <vector>

namespace corvanta::telemetry::spreadsheet {

enum class CellKind : std::uint8_t { Empty, Int, Float, Text, Bool, DateTime, DateTimeIso, DurationIso, Error };

// Immutable text shared by every cell that shows it (a shared string, a repeated cell): a cell
// costs a pointer, not a copy.
class SharedText {
public:
    SharedText() = default;
    SharedText(std::string s) : text_(s.empty() ? nullptr : std::make_shared<const std::string>(std::move(s))) {}
    SharedText(const char* s) : SharedText(std::string(s)) {}
    [[nodiscard]] const std::string& str() const {
        static const std::string empty;
        return text_ ? *text_ : empty;
    }
    operator const std::string&() const { return str(); }
    [[nodiscard]] std::size_t size() const { return str().size(); }
    [[nodiscard]] bool empty() const { return str().empty(); }
    friend bool operator==(const SharedText& a, std::string_view b) { return a.str() == b; }

private:
    std::shared_ptr<const std::string> text_;
};

struct Cell {
    CellKind kind = CellKind::Empty;
    bool boolean = false;
    double number = 0.0;  // Float and DateTime (serial days)
    std::int64_t integer = 0;
    SharedText text;  // Text, DateTimeIso, DurationIso, Error

    static Cell from_float(double v) {
        Cell c;
        c.kind = CellKind::Float;
        c.number = v;
        return c;
    }
    static Cell from_text(SharedText t) {
        Cell c;
        c.kind = CellKind::Text;
        c.text = std::move(t);
        return c;
    }
    static Cell from_bool(bool b) {
        Cell c;
        c.kind = CellKind::Bool;
        c.boolean = b;
        return c;
    }
    static Cell date_time(double serial) {
        Cell c;
        c.kind = CellKind::DateTime;
        c.number = serial;
        return c;
    }
    static Cell error(SharedText t) {
        Cell c;
        c.kind = CellKind::Error;
        c.text = std::move(t);
        return c;
    }
    // The error byte of a binary workbook's cell (xls, xlsb), as "#ERR<code>".
    static Cell error_code(std::uint8_t code);
};

// The used range: from the first to the last used row and column, row by row. A row ends at its
// last filled cell (shorter rows read as empty beyond it).
struct Range {
    std::vector<std::vector<Cell>> rows;
    [[nodiscard]] bool empty() const { return rows.empty(); }
};

// Cells as read, before the range is cut to its used rectangle.
struct CellAt {
    std::uint32_t row;
    std::uint32_t column;
    Cell cell;
};

class Workbook {
public:
    virtual ~Workbook() = default;
    [[nodiscard]] virtual std::vector<std::string> sheet_names() const = 0;
    [[nodiscard]] virtual tl::expected<Range, std::string> read_sheet(std::size_t index) = 0;
};

// Limits for archives and sheets read from untrusted files.
inline constexpr std::uint64_t kMaxEntryBytes = 256ull * 1024 * 1024;
inline constexpr std::uint64_t kMaxArchiveEntries = 20'000;
// Eight million cells hold ten hours at 10 Hz with twenty columns, and keep a sheet that repeats
// one filled row billions of times well under a gigabyte.
inline constexpr std::uint64_t kMaxCells = 8'000'000;

// What reading one sheet may cost, in bytes, by what the file really holds: a base plus a
// multiple of the sheet's unpacked size. Every cell made, every text and every row of the range
// (with the telemetry point the import makes of it) is paid before it is allocated.
class CellBudget {
public:
    static constexpr std::uint64_t kBaseBytes = 24ull << 20;
    static constexpr std::uint64_t kPerContentByte = 12;
    static constexpr std::uint64_t kCellBytes = sizeof(CellAt) + sizeof(Cell);
    static constexpr std::uint64_t kRowBytes = 560;

    explicit CellBudget(std::uint64_t content_bytes)
        : left_(kBaseBytes + std::min<std::uint64_t>(content_bytes, kMaxEntryBytes * 4) * kPerContentByte) {}
    // False (and nothing spent) when `bytes` more would go over.
    [[nodiscard]] bool spend(std::uint64_t bytes) {
        if (bytes > left_) return false;
        left_ -= bytes;
        return true;
    }
    [[nodiscard]] bool spend_cells(std::uint64_t count) { return count <= left_ / kCellBytes && spend(count * kCellBytes); }

private:
    std::uint64_t left_;
};

// The rectangle spanned by the filled cells; refused when it holds more than kMaxCells or its rows
// exceed the budget.
[[nodiscard]] tl::expected<Range, std::string> make_range(std::vector<CellAt> cells, CellBudget& budget);

// Chooses the format by the extension exactly as written (xlsx, xlsm, xlam, xls, xla, xlsb,
// ods); any other extension tries xls, Office Open XML, xlsb and ods in turn
// ("Cannot detect file format" when none opens).
[[nodiscard]] tl::expected<std::unique_ptr<Workbook>, std::string> open_workbook(const std::filesystem::path& path);

[[nodiscard]] tl::expected<std::unique_ptr<Workbook>, std::string> open_xlsx(const std::filesystem::path& path);
[[nodiscard]] tl::expected<std::unique_ptr<Workbook>, std::string> open_ods(const std::filesystem::path& path);
[[nodiscard]] tl::expected<std::unique_ptr<Workbook>, std::string> open_xls(const std::filesystem::path& path);
[[nodiscard]] tl::expected<std::unique_ptr<Workbook>, std::string> open_xlsb(const std::filesystem::path& path);

// Whether an Excel number format (built-in id or format code) shows a date or a time.
[[nodiscard]] bool is_date_format_id(std::uint32_t id);
[[nodiscard]] bool is_date_format_code(std::string_view code);

// An RK number (the packed form of xls and xlsb cells): an integer or the high 30 bits of a
// double, divided by 100 when its lowest bit says so.
[[nodiscard]] double rk_number(std::uint32_t rk);

// "A1"-style reference to zero-based row and column.
[[nodiscard]] bool parse_cell_ref(std::string_view ref, std::uint32_t& row, std::uint32_t& column);

}  // namespace corvanta::telemetry::spreadsheet
