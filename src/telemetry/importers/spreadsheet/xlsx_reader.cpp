// Office Open XML workbooks (xlsx, xlsm, xlam): workbook.xml, its relationships, shared strings,
// the cell styles (to tell date cells from numbers) and the sheet XML, each read as a stream of
// events: only the cells the import keeps cost memory, never the elements around them.
#include <deque>
#include <fmt/format.h>
#include <map>
#include <optional>

#include "telemetry/importers/numbers.h"
#include "telemetry/importers/spreadsheet/workbook.h"
#include "telemetry/importers/spreadsheet/xml_parts.h"
#include "telemetry/importers/spreadsheet/zip_archive.h"
#include "telemetry/importers/xml_events.h"

namespace corvanta::telemetry::spreadsheet {

namespace {

using xml::EventKind;

// What one <c> element holds, gathered while its events arrive.
struct CellXml {
    // Decides in make_cell how the value is read; left empty when the attribute is missing, which
    // means a number.
    std::string type;  // the t attribute
    std::uint32_t style = 0;
    // Also set by an empty <v/>, so a "str" cell with one becomes empty text while a cell without
    // <v> becomes a default cell.
    bool has_value = false;  // a <v> child
    // Zero when no <v> is open. Text counts only at exactly this depth, so text of elements nested
    // in <v> is left out.
    int value_depth = 0;     // while the first <v> is open
    // Set by the first piece of text kept; later pieces in the same <v> are ignored.
    bool value_taken = false;
    std::string value;
    std::optional<RunText> inline_text;  // the first <is> child
    int inline_depth = 0;                // while it is open
};

// A shared string costs its handle, and when it holds text, that text and its shared block.
constexpr std::uint64_t kSharedTextBytes = 64;

// Turns a sheet's XML events into cells while tracking only nesting depths, with no tree built.
// open_xlsx calls load_styles before handing the book out; the shared strings wait for the first
// read_sheet, so listing sheet names does not pay for them. Sheets read later reuse both tables.
class XlsxWorkbook final : public Workbook {
public:
    XlsxWorkbook(ZipArchive zip, std::vector<std::string> names, std::vector<std::string> paths)
        : zip_(std::move(zip)), names_(std::move(names)), paths_(std::move(paths)) {}

    std::vector<std::string> sheet_names() const override { return names_; }

    // Start tags open the sheet data, a row or a cell, text goes to the open cell, and the cell's
    // end tag turns what was gathered into a Cell. Positions are zero-based throughout.
    tl::expected<Range, std::string> read_sheet(std::size_t index) override {
        if (index >= paths_.size()) return tl::unexpected(std::string("no such sheet"));
        // Must come before the budget, which counts shared_bytes_, and before any cell looks up a
        // string.
        if (auto s = load_shared(); !s) return tl::unexpected(s.error());
        const auto data = zip_.read(paths_[index]);
        if (!data) return tl::unexpected(data.error());
        CellBudget budget(zip_.budget_content(data->size() + shared_bytes_));
        std::vector<CellAt> cells;
        // The rows of the root's first <sheetData>, the cells of each row.
        enum class In { Before, Data, After } in = In::Before;
        // depth counts the open elements; the others hold the depth at which their element was
        // opened, zero while none has been. In a plain sheet, sheetData is at 2, a row at 3, a
        // cell at 4 and its <v> at 5.
        int depth = 0, data_depth = 0, row_depth = 0, cell_depth = 0;
        // next_row and next_col are the places for elements that give no reference; r is the
        // current row, and cr and cc the current cell's position.
        std::uint32_t next_row = 0, next_col = 0, r = 0, cr = 0, cc = 0;
        CellXml cell;
        // Runs at the cell's end tag, or at once for an empty <c/>, which has no end event.
        const auto finish_cell = [&]() -> tl::expected<void, std::string> {
            // make_cell moves strings out of the gathered cell, so the text is measured on the
            // result; the type is not moved and can still be tested.
            Cell made = make_cell(cell);
            // Shared strings are paid once, at loading; a cell's own text here.
            if (cell.type != "s" && !budget.spend(made.text.size()))
                return tl::unexpected(std::string("sheet has too much text"));
            cells.push_back({cr, cc, std::move(made)});
            return {};
        };
        xml::EventReader reader(*data);
        // Stops once the sheet data has closed, so whatever follows it in the part is not parsed.
        for (xml::Event e = reader.next(); e.kind != EventKind::Eof && in != In::After; e = reader.next()) {
            if (e.kind == EventKind::End) {
                // At an end event depth is still that of the closing element; it drops only at the
                // bottom of this block, so every comparison here is with the element's own depth.
                if (cell_depth && depth >= cell_depth) {
                    if (cell.inline_text && cell.inline_depth) {
                        // The run text must see the closing tag of <is> itself before inline_depth
                        // is cleared.
                        cell.inline_text->end(depth);
                        if (depth == cell.inline_depth) cell.inline_depth = 0;
                    }
                    if (depth == cell.value_depth) cell.value_depth = 0;
                    if (depth == cell_depth) {
                        cell_depth = 0;
                        // Only now are the value and inline text complete.
                        if (auto f = finish_cell(); !f) return tl::unexpected(f.error());
                    }
                }
                if (depth == row_depth) row_depth = 0;
                if (in == In::Data && depth == data_depth) in = In::After;
                if (depth > 0) --depth;
                continue;
            }
            if (e.kind == EventKind::Text || e.kind == EventKind::Cdata) {
                if (!cell_depth) continue;
                if (cell.inline_depth) cell.inline_text->text(e, depth);
                // Blank text around the value is skipped without using up the one take, but a
                // CDATA section counts even when blank.
                if (cell.value_depth == depth && !cell.value_taken && (e.kind == EventKind::Cdata || !xml::is_blank(e.raw))) {
                    cell.value = xml::text_value(e);
                    cell.value_taken = true;
                }
                continue;
            }
            if (e.kind != EventKind::Start && e.kind != EventKind::Empty) continue;
            const bool open = e.kind == EventKind::Start;
            // The element's own depth, the same for both kinds. Only a start tag raises depth,
            // because an empty element has no end event to lower it again.
            const int at = depth + 1;
            if (open) ++depth;
            const std::string_view name = xml::local_name(e.name);
            if (in == In::Before) {
                if (at == 2 && name == "sheetData") {
                    // An empty <sheetData/> never gets an end event, so the loop is left here and
                    // the sheet has no cells.
                    if (!open) break;
                    in = In::Data;
                    data_depth = at;
                }
                continue;
            }
            if (cell_depth) {
                // Tags inside <is> go to the run text, which sorts out what belongs to the string.
                // Empty elements hold no text and are not passed on.
                if (cell.inline_depth && open) cell.inline_text->start(e, at);
                // Only direct children of <c> can be its value or inline text.
                if (at != cell_depth + 1) continue;
                if (name == "v" && !cell.has_value) {
                    cell.has_value = true;
                    if (open) cell.value_depth = at;
                } else if (name == "is" && !cell.inline_text) {
                    // Created for an empty <is/> too, so that a later <is> is not taken in its
                    // place.
                    cell.inline_text.emplace(at);
                    if (open) cell.inline_depth = at;
                }
                continue;
            }
            if (row_depth && at == row_depth + 1 && name == "c") {
                // The defaults for a cell without a reference; parse_cell_ref overwrites both.
                // After "C3" (column 2) the next cell without one goes to column 3. r itself is
                // untouched, so such a cell always falls back to the row element's number.
                cr = r, cc = next_col;
                if (const auto ref = xml::attribute(e, "r"); ref && !parse_cell_ref(*ref, cr, cc))
                    return tl::unexpected(fmt::format("invalid cell reference '{}'", *ref));
                next_col = cc + 1;
                // Charged before the content is gathered. Cells without a value count too, since
                // they are stored as well.
                if (cells.size() >= kMaxCells || !budget.spend_cells(1))
                    return tl::unexpected(std::string("sheet has too many cells"));
                // Clears what the last cell left, or its value and flags would carry over into
                // this one.
                cell = CellXml{};
                cell.type = xml::attribute(e, "t").value_or("");
                cell.style = xml::unsigned_value(xml::attribute(e, "s").value_or(""));
                if (open)
                    cell_depth = at;
                else if (auto f = finish_cell(); !f)
                    return tl::unexpected(f.error());
            } else if (!row_depth && at == data_depth + 1 && name == "row") {
                r = next_row;
                if (const auto ra = xml::attribute(e, "r")) {
                    const auto v = numbers::parse_u32(*ra);
                    // Row numbers in the file start at 1; zero is refused because taking one off
                    // would wrap round to the largest row.
                    if (!v || *v == 0) return tl::unexpected(fmt::format("invalid row number '{}'", *ra));
                    r = *v - 1;
                }
                // A row without a number follows the last one: after r="5", stored as 4, the next
                // is 5. An empty <row/> moves the count as well, though it opens nothing.
                next_row = r + 1;
                next_col = 0;
                if (open) row_depth = at;
            }
        }
        return make_range(std::move(cells), budget);
    }

    // A workbook without styles is accepted; date_styles_ stays empty and its numbers stay plain.
    tl::expected<void, std::string> load_styles() {
        if (!zip_.contains("xl/styles.xml")) return {};
        const auto data = zip_.read("xl/styles.xml");
        if (!data) return tl::unexpected(data.error());
        date_styles_ = read_date_styles(*data);
        return {};
    }

private:
    // The <si> strings of the shared strings part, each paid from a budget of what the part's
    // size may hold: a file of empty strings cannot make millions of them.
    tl::expected<void, std::string> load_shared() {
        // Once loaded, the table serves the sheets read after. A workbook without this part keeps
        // an empty table, and "s" cells then come out as default cells.
        if (shared_loaded_ || !zip_.contains("xl/sharedStrings.xml")) return {};
        const auto data = zip_.read("xl/sharedStrings.xml");
        if (!data) return tl::unexpected(data.error());
        // Separate from the budget of the sheet being read, and based on this part's size alone.
        CellBudget budget(zip_.budget_content(data->size()));
        const auto too_many = [] {
            return tl::unexpected(std::string("the shared strings table holds more strings than the sheet may use"));
        };
        const auto keep = [&](std::string text) {
            // An empty string costs its handle alone; one of 10 bytes costs the handle plus 64
            // plus 10.
            const std::uint64_t cost = sizeof(SharedText) + (text.empty() ? 0 : kSharedTextBytes + text.size());
            if (shared_.size() >= kMaxCells || !budget.spend(cost)) return false;
            shared_.emplace_back(std::move(text));
            return true;
        };
        // The string being gathered; valid to use only while si_depth is not zero.
        std::optional<RunText> open_si;
        int depth = 0, si_depth = 0;
        xml::EventReader reader(*data);
        for (xml::Event e = reader.next(); e.kind != EventKind::Eof; e = reader.next()) {
            switch (e.kind) {
                case EventKind::Start:
                case EventKind::Empty: {
                    const bool open = e.kind == EventKind::Start;
                    const int at = depth + 1;
                    if (open) ++depth;
                    if (si_depth) {
                        if (open) open_si->start(e, at);
                    } else if (at == 2 && xml::local_name(e.name) == "si") {
                        if (!open) {
                            // An empty string must keep its place: cells refer to strings by
                            // position, so dropping one would shift all those after it.
                            if (!keep({})) return too_many();
                        } else {
                            open_si.emplace(at);
                            si_depth = at;
                        }
                    }
                    break;
                }
                case EventKind::End:
                    if (si_depth) {
                        // Called for nested end tags as well as for that of <si>, and before the
                        // finished text is taken out below.
                        open_si->end(depth);
                        if (depth == si_depth) {
                            si_depth = 0;
                            if (!keep(std::move(open_si->value()))) return too_many();
                        }
                    }
                    // Keeps an end tag without a start from taking the depth below zero.
                    if (depth > 0) --depth;
                    break;
                case EventKind::Text:
                case EventKind::Cdata:
                    if (si_depth) open_si->text(e, depth);
                    break;
                case EventKind::Eof: break;
            }
        }
        shared_bytes_ = data->size();
        shared_loaded_ = true;
        return {};
    }

    // Picks the reading by the t attribute. It takes the gathered cell by non-const reference so
    // that long texts are moved, not copied; the caller must not use those strings afterwards.
    Cell make_cell(CellXml& c) const {
        // Tested before has_value because inline text sits in <is>, and such a cell usually has no
        // <v>.
        if (c.type == "inlineStr") return Cell::from_text(c.inline_text ? std::move(c.inline_text->value()) : std::string());
        if (!c.has_value) return {};
        // A view into c.value, so it must not be used once a branch below has moved that string;
        // each of those returns at once.
        const std::string_view value = c.value;
        if (c.type == "s") {
            const auto i = numbers::parse_u32(value);
            // An index that is no number or lies past the table gives a default cell, not an
            // error.
            if (!i || *i >= shared_.size()) return {};
            return Cell::from_text(shared_[*i]);
        }
        if (c.type == "str") return Cell::from_text(std::move(c.value));
        if (c.type == "b") return Cell::from_bool(value == "1");
        if (c.type == "e") return Cell::error(std::move(c.value));
        if (c.type == "d") {
            Cell d;
            // The date stays the text the file holds; nothing here parses it or turns it into a
            // serial number.
            d.kind = CellKind::DateTimeIso;
            d.text = std::move(c.value);
            return d;
        }
        // Reached by any type not named above, a missing one included. Text that is not a number
        // gives a default cell.
        const auto number = numbers::parse_float(value);
        if (!number) return {};
        // The style only matters for numbers, and one beyond the table counts as not a date.
        if (c.style < date_styles_.size() && date_styles_[c.style]) return Cell::date_time(*number);
        return Cell::from_float(*number);
    }

    ZipArchive zip_;
    std::vector<std::string> names_;
    std::vector<std::string> paths_;
    std::deque<SharedText> shared_;  // grows without copying what it holds
    // The size of the whole shared strings part, markup included, as added to each sheet's budget.
    std::uint64_t shared_bytes_ = 0;
    bool shared_loaded_ = false;
    // Indexed by a cell's s attribute.
    std::vector<bool> date_styles_;
};

}  // namespace

// Lists the sheets in the order of workbook.xml, which fixes the index read_sheet takes, and finds
// each one's part through the relationships.
tl::expected<std::unique_ptr<Workbook>, std::string> open_xlsx(const std::filesystem::path& path) {
    auto zip = ZipArchive::open(path);
    if (!zip) return tl::unexpected(zip.error());
    const auto wb = zip->read("xl/workbook.xml");
    if (!wb) return tl::unexpected(wb.error());
    std::map<std::string, std::string> targets;
    if (zip->contains("xl/_rels/workbook.xml.rels")) {
        const auto rels = zip->read("xl/_rels/workbook.xml.rels");
        if (!rels) return tl::unexpected(rels.error());
        for (auto& [id, target] : read_relationships(*rels)) targets[id] = part_of_target(target);
    }
    std::vector<std::string> names, paths;
    for (auto& sheet : read_sheet_entries(*wb)) {
        const auto it = targets.find(sheet.relationship);
        names.push_back(std::move(sheet.name));
        // names.size() already includes this sheet, so without a known relationship the second
        // sheet falls back to xl/worksheets/sheet2.xml.
        paths.push_back(it != targets.end() ? it->second : fmt::format("xl/worksheets/sheet{}.xml", names.size()));
    }
    auto book = std::make_unique<XlsxWorkbook>(std::move(*zip), std::move(names), std::move(paths));
    // read_sheet does not load the styles, so they have to be in place before the book is
    // returned.
    if (auto s = book->load_styles(); !s) return tl::unexpected(s.error());
    return std::unique_ptr<Workbook>(std::move(book));
}

}  // namespace corvanta::telemetry::spreadsheet
