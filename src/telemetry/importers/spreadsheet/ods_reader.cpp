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

std::string paragraph_text(const pugi::xml_node& cell) {
    std::string out;
    bool first = true;
    for (pugi::xml_node p = cell.child("text:p"); p; p = p.next_sibling("text:p")) {
        if (!first) out += '\n';
        first = false;
        for (pugi::xml_node n = p.first_child(); n; n = n.next_sibling()) {
            if (n.type() == pugi::node_pcdata) out += n.value();
            else if (std::string_view(n.name()) == "text:s") out.append(std::max(1u, n.attribute("text:c").as_uint()), ' ');
            else out += n.child_value();
        }
    }
    return out;
}

Cell read_cell(const pugi::xml_node& c) {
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
    if (type == "string" || c.child("text:p")) return Cell::from_text(paragraph_text(c));
    return {};
}

class OdsWorkbook final : public Workbook {
public:
    OdsWorkbook(std::unique_ptr<pugi::xml_document> doc) : doc_(std::move(doc)), tables_(tables_of(*doc_)) {}

    std::vector<std::string> sheet_names() const override {
        std::vector<std::string> names;
        for (const pugi::xml_node& t : tables_) names.emplace_back(t.attribute("table:name").value());
        return names;
    }

    tl::expected<Range, std::string> read_sheet(std::size_t index) override {
        if (index >= tables_.size()) return tl::unexpected(std::string("no such sheet"));
        std::vector<CellAt> cells;
        std::uint64_t row = 0;
        const auto read_rows = [&](const pugi::xml_node& parent, auto&& self) -> tl::expected<void, std::string> {
            for (pugi::xml_node r = parent.first_child(); r; r = r.next_sibling()) {
                const std::string_view name = r.name();
                if (name == "table:table-row-group" || name == "table:table-header-rows" || name == "table:table-rows") {
                    if (auto s = self(r, self); !s) return s;
                    continue;
                }
                if (name != "table:table-row") continue;
                const std::uint64_t repeat = std::max(1u, r.attribute("table:number-rows-repeated").as_uint());
                std::vector<CellAt> row_cells;
                std::uint64_t col = 0;
                for (pugi::xml_node c = r.first_child(); c; c = c.next_sibling()) {
                    const std::string_view cname = c.name();
                    if (cname != "table:table-cell" && cname != "table:covered-table-cell") continue;
                    const std::uint64_t crepeat = std::max(1u, c.attribute("table:number-columns-repeated").as_uint());
                    Cell cell = read_cell(c);
                    if (cell.kind != CellKind::Empty) {
                        // Repeated filled cells are materialised; empty repeats (often huge) are not.
                        for (std::uint64_t k = 0; k < crepeat; ++k) {
                            if (row_cells.size() + cells.size() >= kMaxCells || col + k > 0xFFFFFFFFu)
                                return tl::unexpected(std::string("sheet has too many cells"));
                            row_cells.push_back({0, static_cast<std::uint32_t>(col + k), cell});
                        }
                    }
                    col += crepeat;
                }
                if (!row_cells.empty()) {
                    for (std::uint64_t k = 0; k < repeat; ++k) {
                        if (cells.size() + row_cells.size() > kMaxCells || row + k > 0xFFFFFFFFu)
                            return tl::unexpected(std::string("sheet has too many cells"));
                        for (CellAt c : row_cells) {
                            c.row = static_cast<std::uint32_t>(row + k);
                            cells.push_back(std::move(c));
                        }
                    }
                }
                row += repeat;
            }
            return {};
        };
        if (auto s = read_rows(tables_[index], read_rows); !s) return tl::unexpected(s.error());
        return make_range(std::move(cells));
    }

private:
    std::unique_ptr<pugi::xml_document> doc_;
    std::vector<pugi::xml_node> tables_;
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
    const auto r = doc->load_buffer(content->data(), content->size(), pugi::parse_default & ~pugi::parse_doctype, pugi::encoding_utf8);
    if (!r) return tl::unexpected(fmt::format("content.xml: {} at offset {}", r.description(), r.offset));
    return std::unique_ptr<Workbook>(std::make_unique<OdsWorkbook>(std::move(doc)));
}

}  // namespace corvanta::telemetry::spreadsheet
