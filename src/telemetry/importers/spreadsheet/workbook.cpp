/*
 * Provides the common steps of reading workbooks: a compact range made from loose cells, the tests
 * that tell date formats from plain numbers, cell references, packed numbers, and the choice of
 * reader. make_range takes cells in any order and charges rows and slots to the caller's budget
 * before allocating them. open_workbook goes by the extension first and tries the readers in turn
 * only when the extension is not one it knows.
 */
#include "telemetry/importers/spreadsheet/workbook.h"

#include <algorithm>
#include <cstring>
#include <fmt/format.h>
#include <limits>

#include "telemetry/importers/text.h"

namespace corvanta::telemetry::spreadsheet {

// Positions become relative to the first used row and column. Filled cells at (5,2) and (7,4) give
// three rows of lengths 1, 0 and 3, so 4 slots are paid rather than the 9 of the full rectangle.
// With no filled cell the range comes back as constructed and nothing is charged.
tl::expected<Range, std::string> make_range(std::vector<CellAt> cells, CellBudget& budget) {
    Range r;
    std::uint32_t r0 = std::numeric_limits<std::uint32_t>::max(), c0 = r0, r1 = 0, c1 = 0;
    bool any = false;
    for (const CellAt& c : cells) {
        if (c.cell.kind == CellKind::Empty) continue;
        any = true;
        r0 = std::min(r0, c.row), r1 = std::max(r1, c.row);
        c0 = std::min(c0, c.column), c1 = std::max(c1, c.column);
    }
    if (!any) return r;
    // One stray far-away cell must not make us allocate the whole rectangle up to it.
    const std::uint64_t height = std::uint64_t{r1} - r0 + 1;
    const std::uint64_t width = std::uint64_t{c1} - c0 + 1;
    if (height * width > kMaxCells)
        return tl::unexpected(fmt::format("the sheet's used range of {} rows x {} columns exceeds the limit of {} cells", height,
                                          width, kMaxCells));
    if (!budget.spend(height * CellBudget::kRowBytes)) return tl::unexpected(std::string("sheet has too many cells"));
    // Each row as long as its last filled cell: a sparse column far to the right costs only its cells.
    std::vector<std::uint32_t> length(height, 0);
    for (const CellAt& c : cells)
        if (c.cell.kind != CellKind::Empty) length[c.row - r0] = std::max(length[c.row - r0], c.column - c0 + 1);
    std::uint64_t slots = 0;
    for (std::uint32_t n : length) slots += n;
    if (!budget.spend(slots * sizeof(Cell))) return tl::unexpected(std::string("sheet has too many cells"));
    r.rows.resize(height);
    for (std::size_t i = 0; i < height; ++i) r.rows[i].resize(length[i]);
    for (CellAt& c : cells) {
        if (c.cell.kind == CellKind::Empty) continue;
        // Of two filled cells at one position, the later in the vector wins.
        r.rows[c.row - r0][c.column - c0] = std::move(c.cell);
    }
    return r;
}

bool is_date_format_id(std::uint32_t id) {
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

bool is_date_format_code(std::string_view code) {
    // Date and time tokens outside quoted text, escapes and [colour] or [$-locale] brackets.
    // Elapsed-time brackets such as [h] count as time.
    bool quoted = false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (quoted) {
            if (c == '"') quoted = false;
            continue;
        }
        if (c == '"') {
            quoted = true;
            continue;
        }
        // These three consume the next character, which is a literal, a width or a fill, so 0\d is
        // not a date.
        if (c == '\\' || c == '_' || c == '*') {
            ++i;
            continue;
        }
        if (c == '[') {
            const std::size_t end = code.find(']', i);
            if (end == std::string_view::npos) return false;
            const std::string inner = text::ascii_lower(code.substr(i + 1, end - i - 1));
            if (!inner.empty() && (inner[0] == 'h' || inner[0] == 'm' || inner[0] == 's')) return true;
            i = end;
            continue;
        }
        switch (c) {
            case 'y':
            case 'Y':
            case 'm':
            case 'M':
            case 'd':
            case 'D':
            case 'h':
            case 'H':
            case 's':
            case 'S': return true;
            default: break;
        }
    }
    return false;
}

// Reads letters, then digits, into zero-based indices: "BC12" gives 2 * 26 + 3 = 55, so column 54,
// and row 11. row and column are written only on success.
bool parse_cell_ref(std::string_view ref, std::uint32_t& row, std::uint32_t& column) {
    std::size_t i = 0;
    std::uint64_t col = 0;
    while (i < ref.size() && ((ref[i] >= 'A' && ref[i] <= 'Z') || (ref[i] >= 'a' && ref[i] <= 'z'))) {
        const char c = static_cast<char>(ref[i] & ~0x20);
        col = col * 26 + static_cast<std::uint64_t>(c - 'A' + 1);
        // Checked at each letter, so a long run cannot overflow the sum.
        if (col > 1'000'000) return false;
        ++i;
    }
    if (i == 0 || i == ref.size()) return false;
    std::uint64_t r = 0;
    for (; i < ref.size(); ++i) {
        if (ref[i] < '0' || ref[i] > '9') return false;
        r = r * 10 + static_cast<std::uint64_t>(ref[i] - '0');
        if (r > 100'000'000) return false;
    }
    if (r == 0) return false;
    row = static_cast<std::uint32_t>(r - 1);
    column = static_cast<std::uint32_t>(col - 1);
    return true;
}

Cell Cell::error_code(std::uint8_t code) { return error(fmt::format("#ERR{}", code)); }

double rk_number(std::uint32_t rk) {
    double v;
    // Bit 1 marks a 30-bit signed integer, bit 0 a value stored times 100: 4939 is 1234 * 4 + 3,
    // so it reads as 1234 / 100 = 12.34.
    if (rk & 0x2) {
        v = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
    } else {
        // The upper 30 bits are the top of a double whose other 34 bits are zero.
        const std::uint64_t bits = static_cast<std::uint64_t>(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&v, &bits, 8);
    }
    return (rk & 0x1) ? v / 100.0 : v;
}

tl::expected<std::unique_ptr<Workbook>, std::string> open_workbook(const std::filesystem::path& path) {
    // The comparison is case-sensitive, so ".XLSX" is not recognised here and goes to the trial of
    // readers below.
    const std::string ext = path.extension().native();
    if (ext == ".xlsx" || ext == ".xlsm" || ext == ".xlam") return open_xlsx(path);
    if (ext == ".xls" || ext == ".xla") return open_xls(path);
    if (ext == ".xlsb") return open_xlsb(path);
    if (ext == ".ods") return open_ods(path);
    // The first reader that opens the file wins; the errors of those tried before it are dropped.
    for (auto opener : {&open_xls, &open_xlsx, &open_xlsb, &open_ods})
        if (auto wb = opener(path)) return wb;
    return tl::unexpected(std::string("Cannot detect file format"));
}

}  // namespace corvanta::telemetry::spreadsheet
