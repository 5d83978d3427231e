// Excel 97-2003 workbooks (xls, xla) through FreeXL, which decodes the compound file and the
// BIFF records and tells date and time cells apart itself, once xls_structure has checked them.
#include <algorithm>
#include <cstring>
#include <fmt/format.h>
#include <freexl.h>
#include <string_view>
#include <unordered_map>

#include "core/regular_file.h"
#include "telemetry/importers/file_read.h"
#include "telemetry/importers/spreadsheet/workbook.h"
#include "telemetry/importers/spreadsheet/xls_structure.h"

namespace corvanta::telemetry::spreadsheet {

namespace {

class XlsWorkbook final : public Workbook {
public:
    XlsWorkbook(const void* handle, std::uint64_t file_bytes, XlsCellReach reach)
        : handle_(handle), file_bytes_(file_bytes), reach_(reach) {}
    ~XlsWorkbook() override { freexl_close(handle_); }
    XlsWorkbook(const XlsWorkbook&) = delete;
    XlsWorkbook& operator=(const XlsWorkbook&) = delete;

    std::vector<std::string> sheet_names() const override {
        std::vector<std::string> names;
        unsigned int count = 0;
        if (freexl_get_info(handle_, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) return names;
        for (unsigned int i = 0; i < count && i < 0xFFFF; ++i) {
            const char* name = nullptr;
            if (freexl_get_worksheet_name(handle_, static_cast<unsigned short>(i), &name) != FREEXL_OK) break;
            names.emplace_back(name ? name : "");
        }
        return names;
    }

    tl::expected<Range, std::string> read_sheet(std::size_t index) override {
        if (index > 0xFFFF || freexl_select_active_worksheet(handle_, static_cast<unsigned short>(index)) != FREEXL_OK)
            return tl::unexpected(std::string("cannot select the worksheet"));
        unsigned int rows = 0;
        unsigned short cols = 0;
        if (freexl_worksheet_dimensions(handle_, &rows, &cols) != FREEXL_OK)
            return tl::unexpected(std::string("cannot read the worksheet dimensions"));
        if (static_cast<std::uint64_t>(rows) * cols > kMaxCells) return tl::unexpected(std::string("sheet has too many cells"));
        // Declared cells past the last cell record are empty: a few kilobytes can declare millions.
        rows = std::min<unsigned int>(rows, reach_.rows);
        cols = static_cast<unsigned short>(std::min<std::uint32_t>(cols, reach_.columns));
        // FreeXL hands out its own copy of a shared string for every cell: one SharedText per string.
        std::unordered_map<std::string_view, SharedText> shared;  // keys view their own value
        CellBudget budget(file_bytes_);
        std::vector<CellAt> cells;
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < cols; ++c) {
                FreeXL_CellValue v;
                if (freexl_get_cell_value(handle_, r, c, &v) != FREEXL_OK) continue;
                Cell cell;
                switch (v.type) {
                    case FREEXL_CELL_INT: cell = Cell::from_int(v.value.int_value); break;
                    case FREEXL_CELL_DOUBLE: cell = Cell::from_float(v.value.double_value); break;
                    case FREEXL_CELL_TEXT:
                        cell = Cell::from_text(v.value.text_value ? v.value.text_value : "");
                        if (!budget.spend(cell.text.size())) return tl::unexpected(std::string("sheet has too much text"));
                        break;
                    case FREEXL_CELL_SST_TEXT: {
                        const char* t = v.value.text_value ? v.value.text_value : "";
                        auto it = shared.find(t);
                        if (it == shared.end()) {
                            if (!budget.spend(std::strlen(t))) return tl::unexpected(std::string("sheet has too much text"));
                            SharedText text(t);
                            const std::string_view key = text.str();
                            it = shared.emplace(key, std::move(text)).first;
                        }
                        cell = Cell::from_text(it->second);
                        break;
                    }
                    case FREEXL_CELL_DATE:
                    case FREEXL_CELL_DATETIME:
                        cell.kind = CellKind::DateTimeIso;
                        cell.text = v.value.text_value ? v.value.text_value : "";
                        break;
                    case FREEXL_CELL_TIME:
                        cell.kind = CellKind::DurationIso;
                        cell.text = v.value.text_value ? v.value.text_value : "";
                        break;
                    default: continue;
                }
                if (!budget.spend_cells(1)) return tl::unexpected(std::string("sheet has too many cells"));
                cells.push_back({r, c, std::move(cell)});
            }
        }
        return make_range(std::move(cells), budget);
    }

private:
    const void* handle_;
    std::uint64_t file_bytes_;
    XlsCellReach reach_;
};

}  // namespace

tl::expected<std::unique_ptr<Workbook>, std::string> open_xls(const std::filesystem::path& path) {
    auto file = open_regular_file(path);
    if (!file) return tl::unexpected(file.error().message);
    auto bytes = file->read_all(kMaxTelemetryFileBytes);
    if (!bytes) {
        if (bytes.error().kind == RegularFileError::Kind::TooLarge)
            return tl::unexpected(
                fmt::format("File is too large: {} bytes (the limit is {} bytes)", bytes.error().size, kMaxTelemetryFileBytes));
        return tl::unexpected(bytes.error().message);
    }
    // FreeXL reads out of bounds on some malformed files: it only sees files whose structure held.
    const auto structure = check_xls_structure(*bytes);
    if (!structure) return tl::unexpected("not a readable Excel 97-2003 workbook (" + structure.error() + ")");
    // The descriptor that was checked, not the path, which may name another file by now.
    const std::string checked = "/proc/self/fd/" + std::to_string(file->fd());
    const void* handle = nullptr;
    const int rc = freexl_open(checked.c_str(), &handle);
    if (rc != FREEXL_OK) {
        if (handle) freexl_close(handle);
        return tl::unexpected(fmt::format("not a readable Excel 97-2003 workbook (FreeXL error {})", rc));
    }
    return std::unique_ptr<Workbook>(
        std::make_unique<XlsWorkbook>(handle, static_cast<std::uint64_t>(bytes->size()), *structure));
}

}  // namespace corvanta::telemetry::spreadsheet
