// xlsb workbooks: a zip archive of binary records (a varint type, a varint size, the payload).
// Every length is checked against its record before it is read.
#include <fmt/format.h>
#include <map>

#include "telemetry/importers/spreadsheet/workbook.h"
#include "telemetry/importers/spreadsheet/xlsb_records.h"
#include "telemetry/importers/spreadsheet/xml_parts.h"
#include "telemetry/importers/spreadsheet/zip_archive.h"

namespace corvanta::telemetry::spreadsheet {

namespace {

namespace rt = xlsb::record;

// Holds the archive open and decodes one sheet per call. load_tables must run once before the
// first read_sheet: it fills shared_, date_styles_ and shared_bytes_, which read_sheet uses but
// never loads itself. open_xlsb keeps that order and hands the book out only when the tables have
// loaded.
class XlsbWorkbook final : public Workbook {
public:
    // names and paths run in parallel: the sheet called names[i] is read from the part paths[i].
    XlsbWorkbook(ZipArchive zip, std::vector<std::string> names, std::vector<std::string> paths)
        : zip_(std::move(zip)), names_(std::move(names)), paths_(std::move(paths)) {}

    std::vector<std::string> sheet_names() const override { return names_; }

    // Both parts are optional. Without them the tables stay empty, so number cells stay plain
    // numbers and shared-string cells come out as default cells.
    tl::expected<void, std::string> load_tables() {
        if (zip_.contains("xl/sharedStrings.bin")) {
            const auto data = zip_.read("xl/sharedStrings.bin");
            if (!data) return tl::unexpected(data.error());
            xlsb::RecordReader r(*data);
            xlsb::Record rec;
            while (r.next(rec)) {
                if (rec.type != rt::kSstItem) continue;
                xlsb::Cursor c(rec.payload);
                std::uint8_t flags;
                std::string s;
                // The flags byte is read only to step past it to the string.
                if (!c.u8(flags) || !c.wide_string(s)) return tl::unexpected(std::string("broken shared string record"));
                shared_.emplace_back(std::move(s));
            }
            // Kept for read_sheet, which adds it to a sheet's own size when it works out the
            // budget.
            shared_bytes_ = data->size();
            // next() returns false both at the end and on a broken record; only ok() tells a full
            // table from one cut short.
            if (!r.ok()) return tl::unexpected(std::string("broken record in xl/sharedStrings.bin"));
        }
        if (zip_.contains("xl/styles.bin")) {
            const auto data = zip_.read("xl/styles.bin");
            if (!data) return tl::unexpected(data.error());
            // Whether each format id defined in the workbook shows a date. It is looked up as each
            // xf is read, so a format counts only for the xf records after it.
            std::map<std::uint16_t, bool> custom;
            bool in_cell_xfs = false;
            xlsb::RecordReader r(*data);
            xlsb::Record rec;
            while (r.next(rec)) {
                xlsb::Cursor c(rec.payload);
                if (rec.type == rt::kFmt) {
                    std::uint16_t id;
                    std::string code;
                    // A format record that can't be read is passed over, and its id is then judged
                    // by is_date_format_id like one never defined.
                    if (c.u16(id) && c.wide_string(code)) custom[id] = is_date_format_code(code);
                } else if (rec.type == rt::kBeginCellXfs) {
                    // Cells number their styles by position within this block alone, so xf records
                    // elsewhere in the part must not add entries.
                    in_cell_xfs = true;
                } else if (rec.type == rt::kEndCellXfs) {
                    in_cell_xfs = false;
                } else if (rec.type == rt::kXf && in_cell_xfs) {
                    std::uint16_t parent, fmt_id;
                    // The parent is read only to reach the format id behind it.
                    if (!c.u16(parent) || !c.u16(fmt_id)) return tl::unexpected(std::string("broken cell style record"));
                    const auto it = custom.find(fmt_id);
                    // Every xf adds an entry, date or not, because its position is the style index
                    // cells use. The workbook's own definition of an id wins over the built-in
                    // meaning.
                    date_styles_.push_back(it != custom.end() ? it->second : is_date_format_id(fmt_id));
                }
            }
            if (!r.ok()) return tl::unexpected(std::string("broken record in xl/styles.bin"));
        }
        return {};
    }

    // Walks the records once, carrying the current row and next column from one to the next. A
    // record that can't be read, or a limit passed, fails the whole sheet, not just the cell.
    tl::expected<Range, std::string> read_sheet(std::size_t index) override {
        if (index >= paths_.size()) return tl::unexpected(std::string("no such sheet"));
        const auto data = zip_.read(paths_[index]);
        if (!data) return tl::unexpected(data.error());
        // Shared text counts towards the allowance because cells can refer to it without the sheet
        // part holding it.
        CellBudget budget(zip_.budget_content(data->size() + shared_bytes_));
        std::vector<CellAt> cells;
        std::uint32_t row = 0;
        // Short cell records leave out the column: one past the row's previous cell.
        std::uint64_t next_col = 0;
        xlsb::RecordReader r(*data);
        xlsb::Record rec;
        while (r.next(rec)) {
            xlsb::Cursor c(rec.payload);
            if (rec.type == rt::kRowHdr) {
                if (!c.u32(row)) return tl::unexpected(std::string("broken row record"));
                // A row may open with a short cell, which then belongs in column 0.
                next_col = 0;
                continue;
            }
            // This relies on the numbering of the record constants: with the row header (0)
            // handled above, types 1 to 18 are the cells and anything higher is something else.
            // Within them, 12 to 18 are the short forms.
            if (rec.type > rt::kShortIsst) continue;
            const bool short_form = rec.type >= rt::kShortBlank;
            std::uint32_t col = 0, style_and_flags;
            if (short_form) {
                // next_col is 64 bits wide so that a cell in column 0xFFFFFFFF leaves 0x100000000
                // here instead of wrapping to 0; a short cell after it is refused.
                if (next_col > 0xFFFFFFFFu) return tl::unexpected(std::string("broken cell record"));
                col = static_cast<std::uint32_t>(next_col);
            } else if (!c.u32(col)) {
                return tl::unexpected(std::string("broken cell record"));
            }
            if (!c.u32(style_and_flags)) return tl::unexpected(std::string("broken cell record"));
            // Set before the switch because blank cells leave it by continue and must still take
            // up their column. After a full cell in column 4, a short blank takes 5 and a short
            // number after it lands in 6.
            next_col = std::uint64_t{col} + 1;
            // The style index is the low 24 bits: 0x01000005 means style 5.
            const std::uint32_t style = style_and_flags & 0xFFFFFF;
            // A style beyond the table is not an error; the number just stays a plain one.
            const bool date = style < date_styles_.size() && date_styles_[style];
            const auto number = [&](double v) { return date ? Cell::date_time(v) : Cell::from_float(v); };
            Cell cell;
            bool good = true;
            switch (rec.type) {
                case rt::kCellBlank:
                // Continues the record loop, so a blank stores no cell and spends no budget.
                case rt::kShortBlank: continue;
                case rt::kCellRk:
                case rt::kShortRk: {
                    std::uint32_t rk;
                    good = c.u32(rk);
                    if (good) cell = number(rk_number(rk));
                    break;
                }
                case rt::kCellReal:
                case rt::kShortReal:
                // A formula's stored result sits where a plain cell has its value, so the two
                // share a case; the bytes after the result are left unread.
                case rt::kFmlaNum: {
                    double v;
                    good = c.f64(v);
                    if (good) cell = number(v);
                    break;
                }
                case rt::kCellBool:
                case rt::kShortBool:
                case rt::kFmlaBool: {
                    std::uint8_t b;
                    good = c.u8(b);
                    if (good) cell = Cell::from_bool(b != 0);
                    break;
                }
                case rt::kCellError:
                case rt::kShortError:
                case rt::kFmlaError: {
                    std::uint8_t e = 0;
                    good = c.u8(e);
                    cell = Cell::error_code(e);
                    break;
                }
                case rt::kCellIsst:
                case rt::kShortIsst: {
                    std::uint32_t i;
                    good = c.u32(i);
                    // An index past the table leaves the cell at its default but still stores it.
                    // No text is spent here, since the string is already in shared_.
                    if (good && i < shared_.size()) cell = Cell::from_text(shared_[i]);
                    break;
                }
                case rt::kCellSt:
                case rt::kShortSt:
                case rt::kFmlaString: {
                    std::string s;
                    good = c.wide_string(s);
                    // Only text held in the sheet itself is charged, by its length in UTF-8 bytes.
                    if (good && !budget.spend(s.size())) return tl::unexpected(std::string("sheet has too much text"));
                    if (good) cell = Cell::from_text(std::move(s));
                    break;
                }
                default: continue;
            }
            // The one check for all cases above: a payload too short for its value ends the read
            // before the cell is stored.
            if (!good) return tl::unexpected(std::string("broken cell record"));
            if (cells.size() >= kMaxCells || !budget.spend_cells(1))
                return tl::unexpected(std::string("sheet has too many cells"));
            cells.push_back({row, col, std::move(cell)});
        }
        // Without this, a sheet broken halfway would pass as a shorter one.
        if (!r.ok()) return tl::unexpected(fmt::format("broken record in {}", paths_[index]));
        return make_range(std::move(cells), budget);
    }

private:
    ZipArchive zip_;
    std::vector<std::string> names_;
    std::vector<std::string> paths_;
    // In file order, since cells refer to a string by its position.
    std::vector<SharedText> shared_;
    std::uint64_t shared_bytes_ = 0;
    // One entry per xf of the cell block, indexed by a cell's style.
    std::vector<bool> date_styles_;
};

}  // namespace

// Reads the sheet list and the relationships that say where each sheet lies, then builds the book
// and loads its tables. An error at any step is returned in place of a book.
tl::expected<std::unique_ptr<Workbook>, std::string> open_xlsb(const std::filesystem::path& path) {
    auto zip = ZipArchive::open(path);
    if (!zip) return tl::unexpected(zip.error());
    const auto wb = zip->read("xl/workbook.bin");
    if (!wb) return tl::unexpected(wb.error());
    // Relationship id to part path; if an id occurs twice, the later target replaces the earlier.
    std::map<std::string, std::string> targets;
    if (zip->contains("xl/_rels/workbook.bin.rels")) {
        const auto rels = zip->read("xl/_rels/workbook.bin.rels");
        if (!rels) return tl::unexpected(rels.error());
        for (auto& [id, target] : read_relationships(*rels)) targets[id] = part_of_target(target);
    }
    std::vector<std::string> names, paths;
    xlsb::RecordReader r(*wb);
    xlsb::Record rec;
    while (r.next(rec)) {
        if (rec.type != rt::kBundleSh) continue;
        xlsb::Cursor c(rec.payload);
        std::uint32_t state, tab;
        std::string rel_id, name;
        // The two leading numbers are read only to reach the strings, so a sheet is listed
        // whatever its state.
        if (!c.u32(state) || !c.u32(tab) || !c.nullable_wide_string(rel_id) || !c.wide_string(name))
            return tl::unexpected(std::string("broken sheet record in xl/workbook.bin"));
        const auto it = targets.find(rel_id);
        names.push_back(std::move(name));
        // The name has just been added, so names.size() counts from 1: with no relationship found,
        // the first sheet falls back to xl/worksheets/sheet1.bin.
        paths.push_back(it != targets.end() ? it->second : fmt::format("xl/worksheets/sheet{}.bin", names.size()));
    }
    if (!r.ok()) return tl::unexpected(std::string("broken record in xl/workbook.bin"));
    auto book = std::make_unique<XlsbWorkbook>(std::move(*zip), std::move(names), std::move(paths));
    if (auto s = book->load_tables(); !s) return tl::unexpected(s.error());
    return std::unique_ptr<Workbook>(std::move(book));
}

}  // namespace corvanta::telemetry::spreadsheet
