// OpenDocument spreadsheets: content.xml, rows and cells with their repeat counts, read as a
// stream of events: only the cells the import keeps cost memory, never the elements around them.
#include <fmt/format.h>
#include <optional>

#include "telemetry/importers/numbers.h"
#include "telemetry/importers/spreadsheet/workbook.h"
#include "telemetry/importers/spreadsheet/xml_parts.h"
#include "telemetry/importers/spreadsheet/zip_archive.h"

namespace corvanta::telemetry::spreadsheet {

namespace {

using Error = tl::unexpected<std::string>;
using xml::EventKind;

// Wrappers that may stand between a table and its rows; read_sheet looks through them instead of
// skipping them.
bool is_row_group(std::string_view name) {
    return name == "table:table-row-group" || name == "table:table-header-rows" || name == "table:table-rows";
}

// A covered cell, hidden under a merged one, still takes up its columns, so it must be read for
// the later cells to land in the right place.
bool is_cell(std::string_view name) { return name == "table:table-cell" || name == "table:covered-table-cell"; }

// One <table:table> of the document's spreadsheet: its name and where its content starts.
struct Table {
    std::string name;
    std::optional<std::size_t> content;  // none for an empty element
};

// The tables of the root's first <office:body>, its first <office:spreadsheet>.
std::vector<Table> tables_of(std::string_view xml_text) {
    std::vector<Table> out;
    xml::EventReader reader(xml_text);
    // Depth counts the open elements, the root being 1. body and sheet hold the depth of the
    // element the walk is inside, 0 meaning not inside one.
    int depth = 0, body = 0, sheet = 0;
    bool body_seen = false, sheet_seen = false;
    for (xml::Event e = reader.next(); e.kind != EventKind::Eof; e = reader.next()) {
        if (e.kind == EventKind::End) {
            if (sheet && depth == sheet) return out;
            if (body && depth == body) return out;
            if (depth > 0) --depth;
            continue;
        }
        if (e.kind != EventKind::Start && e.kind != EventKind::Empty) continue;
        const bool open = e.kind == EventKind::Start;
        // An empty element sits at the same level as an opened one but must not raise depth, since
        // no end event will lower it again.
        const int at = depth + 1;
        if (open) ++depth;
        if (at == 2 && !body_seen && e.name == "office:body") {
            body_seen = true;
            if (!open) return out;
            body = at;
        } else if (body && at == body + 1 && !sheet_seen && e.name == "office:spreadsheet") {
            sheet_seen = true;
            if (!open) return out;
            sheet = at;
        } else if (sheet && at == sheet + 1 && e.name == "table:table") {
            // The offset lies just past the start tag, so a reader started there sees the table's
            // content at depth 0. Only direct children of the spreadsheet are listed; a table
            // nested in a cell is not.
            out.push_back({xml::attribute(e, "table:name").value_or(""),
                           open ? std::optional<std::size_t>(reader.offset()) : std::nullopt});
            if (out.size() >= kMaxPartEntries) return out;
        }
    }
    return out;
}

// A cell's value from its attributes; text cells take their paragraphs' text, gathered as it comes.
struct CellXml {
    std::string type;
    std::optional<std::string> value, boolean_value, date_value, time_value;
    std::uint64_t repeat = 1;
    bool takes_text = false;  // its paragraphs may become its value
    bool has_paragraph = false;
    std::string text;
};

// Holds the whole content.xml text and the table offsets found at construction. Each read_sheet
// parses its table afresh with a new budget, so sheets can be read in any order and more than
// once.
class OdsWorkbook final : public Workbook {
public:
    OdsWorkbook(std::string content, std::uint64_t content_bytes)
        : content_(std::move(content)), tables_(tables_of(content_)), content_bytes_(content_bytes) {}

    std::vector<std::string> sheet_names() const override {
        std::vector<std::string> names;
        for (const Table& t : tables_) names.push_back(t.name);
        return names;
    }

    tl::expected<Range, std::string> read_sheet(std::size_t index) override {
        if (index >= tables_.size()) return Error("no such sheet");
        CellBudget budget(content_bytes_);
        std::vector<CellAt> cells;
        if (!tables_[index].content) return make_range(std::move(cells), budget);

        std::vector<CellAt> row_cells;
        std::uint64_t row = 0, row_repeat = 1, col = 0;
        // Depths count the elements open inside the table. Row groups nest in hostile files: only
        // a depth is kept for them, never a stack.
        int depth = 0, skip = 0, row_depth = 0, cell_depth = 0, paragraph = 0, inner = 0;
        bool inner_takes_text = false;
        CellXml cell;
        const auto add = [&](std::string_view piece) {
            if (!budget.spend(piece.size())) return false;
            cell.text += piece;
            return true;
        };
        // Turns the finished cell into as many entries as it repeats and moves col past them: a
        // value at column 2 repeated 3 times fills columns 2, 3 and 4 and leaves col at 5. Empty
        // cells move col too, or the cells after a gap would slide left. The row 0 stored here is
        // a placeholder that finish_row replaces.
        const auto finish_cell = [&]() -> tl::expected<void, std::string> {
            const Cell made = make_cell(cell);
            if (made.kind != CellKind::Empty) {
                // Repeated filled cells are made one by one, each paid first (their text is
                // shared); empty repeats (often huge) cost nothing.
                if (col + cell.repeat > 0x100000000ull || !budget.spend_cells(cell.repeat))
                    return Error("sheet has too many cells");
                for (std::uint64_t k = 0; k < cell.repeat; ++k)
                    row_cells.push_back({0, static_cast<std::uint32_t>(col + k), made});
            }
            col += cell.repeat;
            return {};
        };
        // Copies the gathered row once per repeat. Testing row + row_repeat first bounds
        // row_repeat before it is multiplied by the cell count.
        const auto finish_row = [&]() -> tl::expected<void, std::string> {
            if (!row_cells.empty()) {
                // The first copy is paid above; every further repeat of the row is paid here.
                if (row + row_repeat > 0x100000000ull || cells.size() + row_cells.size() * row_repeat > kMaxCells ||
                    !budget.spend_cells(row_cells.size() * (row_repeat - 1)))
                    return Error("sheet has too many cells");
                for (std::uint64_t k = 0; k < row_repeat; ++k)
                    for (const CellAt& c : row_cells) {
                        cells.push_back(c);
                        cells.back().row = static_cast<std::uint32_t>(row + k);
                    }
            }
            // A blank row stores nothing but still moves the rows below it down.
            row += row_repeat;
            return {};
        };

        xml::EventReader reader(std::string_view(content_).substr(*tables_[index].content));
        for (xml::Event e = reader.next(); e.kind != EventKind::Eof; e = reader.next()) {
            if (e.kind == EventKind::End) {
                if (depth == 0) break;  // the table's own end
                // The markers are cleared from the inside out before depth drops. A cell with
                // content is finished only here, because its text arrives between its tags, and it
                // must reach row_cells before the row's own end is handled.
                if (depth == skip) skip = 0;
                if (depth == inner) inner = 0;
                if (depth == paragraph) paragraph = 0;
                if (depth == cell_depth) {
                    cell_depth = 0;
                    if (auto f = finish_cell(); !f) return tl::unexpected(f.error());
                }
                if (depth == row_depth) {
                    row_depth = 0;
                    if (auto f = finish_row(); !f) return tl::unexpected(f.error());
                }
                --depth;
                continue;
            }
            if (e.kind == EventKind::Text || e.kind == EventKind::Cdata) {
                // Text between cells, such as indentation, is ignored, as is the display text of
                // typed values like numbers and dates.
                if (!cell.takes_text || !cell_depth) continue;
                const bool blank = e.kind == EventKind::Text && xml::is_blank(e.raw);
                if (paragraph && depth == paragraph && e.kind == EventKind::Text && !blank) {
                    if (!add(xml::text_value(e))) return Error("sheet has too much text");
                } else if (inner && depth == inner && inner_takes_text && !blank) {
                    // Of a span, its first text only.
                    inner_takes_text = false;
                    if (!add(xml::text_value(e))) return Error("sheet has too much text");
                }
                continue;
            }
            if (e.kind != EventKind::Start && e.kind != EventKind::Empty) continue;
            const bool open = e.kind == EventKind::Start;
            const int at = depth + 1;
            if (open) ++depth;
            // Depth has already been raised above, so the skipped element's end tags still
            // balance.
            if (skip) continue;
            const std::string_view name = e.name;
            if (cell_depth) {
                if (!cell.takes_text) continue;
                if (at == cell_depth + 1 && name == "text:p") {
                    // Paragraphs are joined by a line break put before the second and later ones:
                    // "a" and "b" give "a\nb".
                    if (cell.has_paragraph && !add("\n")) return Error("sheet has too much text");
                    cell.has_paragraph = true;
                    if (open) paragraph = at;
                } else if (paragraph && at == paragraph + 1) {
                    // A space element stands for a run of spaces: with text:c at 3 between "a" and
                    // "b", three spaces part them.
                    if (name == "text:s") {
                        // A run of spaces is paid before it is made: a few bytes may ask for any count.
                        const std::uint64_t count = std::max(1u, xml::unsigned_value(xml::attribute(e, "text:c").value_or("")));
                        if (!budget.spend(count)) return Error("sheet has too much text");
                        cell.text.append(count, ' ');
                    }
                    // Text directly inside this child is taken once; a space element has given its
                    // spaces already, so its content is not.
                    if (open) {
                        inner = at;
                        inner_takes_text = name != "text:s";
                    }
                }
                continue;
            }
            if (row_depth) {
                if (at != row_depth + 1 || !is_cell(name)) continue;
                cell = start_cell(e);
                if (open)
                    cell_depth = at;
                else if (auto f = finish_cell(); !f)
                    return tl::unexpected(f.error());
                continue;
            }
            // Passing through without a marker lets rows be found at any nesting of groups; the
            // group's end tag merely lowers depth.
            if (is_row_group(name)) continue;
            if (name == "table:table-row") {
                // The maximum keeps row advancing by at least one even when the repeat count is
                // given as 0.
                row_repeat = std::max(1u, xml::unsigned_value(xml::attribute(e, "table:number-rows-repeated").value_or("")));
                row_cells.clear();
                col = 0;
                if (open)
                    row_depth = at;
                else if (auto f = finish_row(); !f)
                    return tl::unexpected(f.error());
                continue;
            }
            // Whatever else stands in the table, such as column definitions, is passed over whole,
            // so that rows inside it are not taken for rows of this table.
            if (open) skip = at;
        }
        return make_range(std::move(cells), budget);
    }

private:
    // One pass over the attributes gathers whatever value forms are present; which of them counts
    // is settled in make_cell by the type, since attributes may come in any order.
    static CellXml start_cell(const xml::Event& e) {
        CellXml c;
        xml::for_each_attribute(e.attributes, [&](std::string_view name, std::string_view raw) {
            if (name == "office:value-type" && c.type.empty())
                c.type = xml::attribute_value(raw);
            else if (name == "office:value" && !c.value)
                c.value = xml::attribute_value(raw);
            else if (name == "office:boolean-value" && !c.boolean_value)
                c.boolean_value = xml::attribute_value(raw);
            else if (name == "office:date-value" && !c.date_value)
                c.date_value = xml::attribute_value(raw);
            else if (name == "office:time-value" && !c.time_value)
                c.time_value = xml::attribute_value(raw);
            else if (name == "table:number-columns-repeated" && c.repeat == 1)
                c.repeat = std::max(1u, xml::unsigned_value(xml::attribute_value(raw)));
        });
        const std::string_view t = c.type;
        // An untyped cell takes text too, because make_cell accepts its paragraphs as its value.
        c.takes_text = !(t == "float" || t == "percentage" || t == "currency" || t == "boolean" || t == "date" || t == "time");
        return c;
    }

    // An Empty result means the cell stores nothing in its row: a number that cannot be parsed
    // leaves a gap rather than failing the sheet.
    static Cell make_cell(const CellXml& c) {
        const std::string_view type = c.type;
        if (type == "float" || type == "percentage" || type == "currency") {
            const auto v = numbers::parse_float(c.value.value_or(""));
            return v ? Cell::from_float(*v) : Cell{};
        }
        if (type == "boolean") return Cell::from_bool(c.boolean_value.value_or("") == "true");
        if (type == "date" || type == "time") {
            Cell d;
            d.kind = type == "date" ? CellKind::DateTimeIso : CellKind::DurationIso;
            d.text = type == "date" ? c.date_value.value_or("") : c.time_value.value_or("");
            return d;
        }
        // A string cell counts as text even without paragraphs, while an untyped one without
        // paragraphs stays Empty.
        if (type == "string" || c.has_paragraph) return Cell::from_text(c.text);
        return Cell{};
    }

    std::string content_;
    // Must stay declared after content_: members are initialised in declaration order, and
    // tables_of reads content_.
    std::vector<Table> tables_;
    std::uint64_t content_bytes_;
};

}  // namespace

tl::expected<std::unique_ptr<Workbook>, std::string> open_ods(const std::filesystem::path& path) {
    auto zip = ZipArchive::open(path);
    if (!zip) return tl::unexpected(zip.error());
    // The check applies only when the entry exists and can be read; otherwise the file is judged
    // by its content.xml. The substring match also admits spreadsheet templates, whose type
    // carries a suffix.
    if (zip->contains("mimetype")) {
        const auto mime = zip->read("mimetype");
        if (mime && mime->find("opendocument.spreadsheet") == std::string::npos)
            return tl::unexpected(std::string("not an OpenDocument spreadsheet"));
    }
    auto content = zip->read("content.xml");
    if (!content) return tl::unexpected(content.error());
    // The size has to be taken before content is moved from on the next line.
    const std::uint64_t budget = zip->budget_content(content->size());
    return std::unique_ptr<Workbook>(std::make_unique<OdsWorkbook>(std::move(*content), budget));
}

}  // namespace corvanta::telemetry::spreadsheet
