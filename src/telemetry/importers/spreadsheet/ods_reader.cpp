// OpenDocument spreadsheets: content.xml, rows and cells with their repeat counts.
#include <fmt/format.h>
#include <pugixml.hpp>

#include "telemetry/importers/numbers.h"
#include "telemetry/importers/spreadsheet/workbook.h"
#include "telemetry/importers/spreadsheet/zip_archive.h"

namespace corvanta::telemetry::spreadsheet {

namespace {

std::vector<pugi::xml_node> tables_of(const pugi::xml_document& doc) {
    std::vector<pugi::xml_node> out;
    const pugi::xml_node sheet = doc.document_element().child("office:body").child("office:spreadsheet");
    for (pugi::xml_node t = sheet.child("table:table"); t; t = t.next_sibling("table:table")) out.push_back(t);
    return out;
}

using Error = tl::unexpected<std::string>;

// The text of a cell's paragraphs. A run of spaces (text:s) is paid from the budget before it is
// made: a few bytes of file may ask for any count.
tl::expected<std::string, std::string> paragraph_text(const pugi::xml_node& cell, CellBudget& budget) {
    std::string out;
    bool first = true;
    const auto add = [&](std::string_view piece) {
        if (!budget.spend(piece.size())) return false;
        out += piece;
        return true;
    };
    for (pugi::xml_node p = cell.child("text:p"); p; p = p.next_sibling("text:p")) {
        if (!first && !add("\n")) return Error("sheet has too much text");
        first = false;
        for (pugi::xml_node n = p.first_child(); n; n = n.next_sibling()) {
            bool ok = true;
            if (n.type() == pugi::node_pcdata) {
                ok = add(n.value());
            } else if (std::string_view(n.name()) == "text:s") {
                const std::uint64_t count = std::max(1u, n.attribute("text:c").as_uint());
                ok = budget.spend(count);
                if (ok) out.append(count, ' ');
            } else {
                ok = add(n.child_value());
            }
            if (!ok) return Error("sheet has too much text");
        }
    }
    return out;
}

tl::expected<Cell, std::string> read_cell(const pugi::xml_node& c, CellBudget& budget) {
    const std::string_view type = c.attribute("office:value-type").value();
    if (type == "float" || type == "percentage" || type == "currency") {
        const auto v = numbers::parse_float(c.attribute("office:value").value());
        return v ? Cell::from_float(*v) : Cell{};
    }
    if (type == "boolean") return Cell::from_bool(std::string_view(c.attribute("office:boolean-value").value()) == "true");
    if (type == "date") {
        Cell d;
        d.kind = CellKind::DateTimeIso;
        d.text = c.attribute("office:date-value").value();
        return d;
    }
    if (type == "time") {
        Cell d;
        d.kind = CellKind::DurationIso;
        d.text = c.attribute("office:time-value").value();
        return d;
    }
    if (type == "string" || c.child("text:p")) {
        auto t = paragraph_text(c, budget);
        if (!t) return Error(t.error());
        return Cell::from_text(std::move(*t));
    }
    return Cell{};
}

bool is_row_group(std::string_view name) {
    return name == "table:table-row-group" || name == "table:table-header-rows" || name == "table:table-rows";
}

class OdsWorkbook final : public Workbook {
public:
    OdsWorkbook(std::unique_ptr<pugi::xml_document> doc, std::uint64_t content_bytes)
        : doc_(std::move(doc)), tables_(tables_of(*doc_)), content_bytes_(content_bytes) {}

    std::vector<std::string> sheet_names() const override {
        std::vector<std::string> names;
        for (const pugi::xml_node& t : tables_) names.emplace_back(t.attribute("table:name").value());
        return names;
    }

    tl::expected<Range, std::string> read_sheet(std::size_t index) override {
        if (index >= tables_.size()) return Error("no such sheet");
        CellBudget budget(content_bytes_);
        std::vector<CellAt> cells;
        std::vector<CellAt> row_cells;
        std::uint64_t row = 0;
        // Row groups nest in hostile files: walked without recursion, by the tree's own links.
        const pugi::xml_node top = tables_[index];
        pugi::xml_node r = top.first_child();
        while (r) {
            const std::string_view name = r.name();
            if (is_row_group(name) && r.first_child()) {
                r = r.first_child();
                continue;
            }
            if (name == "table:table-row") {
                const std::uint64_t repeat = std::max(1u, r.attribute("table:number-rows-repeated").as_uint());
                row_cells.clear();
                std::uint64_t col = 0;
                for (pugi::xml_node c = r.first_child(); c; c = c.next_sibling()) {
                    const std::string_view cname = c.name();
                    if (cname != "table:table-cell" && cname != "table:covered-table-cell") continue;
                    const std::uint64_t crepeat = std::max(1u, c.attribute("table:number-columns-repeated").as_uint());
                    auto cell = read_cell(c, budget);
                    if (!cell) return Error(cell.error());
                    if (cell->kind != CellKind::Empty) {
                        // Repeated filled cells are made one by one, each paid first (their text is
                        // shared); empty repeats (often huge) cost nothing.
                        if (col + crepeat > 0x100000000ull || !budget.spend_cells(crepeat))
                            return Error("sheet has too many cells");
                        for (std::uint64_t k = 0; k < crepeat; ++k)
                            row_cells.push_back({0, static_cast<std::uint32_t>(col + k), *cell});
                    }
                    col += crepeat;
                }
                if (!row_cells.empty()) {
                    // The first copy is paid above; every further repeat of the row is paid here.
                    if (row + repeat > 0x100000000ull || cells.size() + row_cells.size() * repeat > kMaxCells ||
                        !budget.spend_cells(row_cells.size() * (repeat - 1)))
                        return Error("sheet has too many cells");
                    for (std::uint64_t k = 0; k < repeat; ++k)
                        for (const CellAt& c : row_cells) {
                            cells.push_back(c);
                            cells.back().row = static_cast<std::uint32_t>(row + k);
                        }
                }
                row += repeat;
            }
            while (r != top && !r.next_sibling()) r = r.parent();
            if (r == top) break;
            r = r.next_sibling();
        }
        return make_range(std::move(cells), budget);
    }

private:
    std::unique_ptr<pugi::xml_document> doc_;
    std::vector<pugi::xml_node> tables_;
    std::uint64_t content_bytes_;
};

}  // namespace

tl::expected<std::unique_ptr<Workbook>, std::string> open_ods(const std::filesystem::path& path) {
    auto zip = ZipArchive::open(path);
    if (!zip) return tl::unexpected(zip.error());
    if (zip->contains("mimetype")) {
        const auto mime = zip->read("mimetype");
        if (mime && mime->find("opendocument.spreadsheet") == std::string::npos)
            return tl::unexpected(std::string("not an OpenDocument spreadsheet"));
    }
    const auto content = zip->read("content.xml");
    if (!content) return tl::unexpected(content.error());
    auto doc = std::make_unique<pugi::xml_document>();
    const auto r =
        doc->load_buffer(content->data(), content->size(), pugi::parse_default & ~pugi::parse_doctype, pugi::encoding_utf8);
    if (!r) return tl::unexpected(fmt::format("content.xml: {} at offset {}", r.description(), r.offset));
    return std::unique_ptr<Workbook>(std::make_unique<OdsWorkbook>(std::move(doc), zip->budget_content(content->size())));
}

}  // namespace corvanta::telemetry::spreadsheet
