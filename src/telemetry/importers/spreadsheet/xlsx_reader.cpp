// Office Open XML workbooks (xlsx, xlsm, xlam): workbook.xml, its relationships, shared strings,
// the cell styles (to tell date cells from numbers) and the sheet XML.
#include <fmt/format.h>
#include <map>
#include <pugixml.hpp>

#include "telemetry/importers/numbers.h"
#include "telemetry/importers/spreadsheet/workbook.h"
#include "telemetry/importers/spreadsheet/zip_archive.h"
#include "telemetry/importers/xml_events.h"

namespace corvanta::telemetry::spreadsheet {

namespace {

std::string_view local(const pugi::xml_node& n) { return xml::local_name(n.name()); }

pugi::xml_node child(const pugi::xml_node& n, std::string_view name) {
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && local(c) == name) return c;
    return {};
}

tl::expected<pugi::xml_document*, std::string> load(pugi::xml_document& doc, const std::string& data, const std::string& name) {
    const auto r = doc.load_buffer(data.data(), data.size(), pugi::parse_default & ~pugi::parse_doctype, pugi::encoding_utf8);
    if (!r) return tl::unexpected(fmt::format("{}: {} at offset {}", name, r.description(), r.offset));
    return &doc;
}

// All text of <t> elements below a node (rich text runs included, phonetic runs left out). Runs
// nest in hostile files: walked without recursion, by the tree's own links.
std::string collect_text(const pugi::xml_node& top) {
    std::string out;
    pugi::xml_node c = top.first_child();
    while (c) {
        if (c.type() == pugi::node_element) {
            const std::string_view name = local(c);
            if (name == "t")
                out += c.text().get();
            else if (name == "r" && c.first_child()) {
                c = c.first_child();
                continue;
            }
        }
        while (c != top && !c.next_sibling()) c = c.parent();
        if (c == top) break;
        c = c.next_sibling();
    }
    return out;
}

std::string resolve_target(std::string target) {
    if (target.starts_with("/")) return target.substr(1);
    return "xl/" + target;
}

class XlsxWorkbook final : public Workbook {
public:
    XlsxWorkbook(ZipArchive zip, std::vector<std::string> names, std::vector<std::string> paths)
        : zip_(std::move(zip)), names_(std::move(names)), paths_(std::move(paths)) {}

    std::vector<std::string> sheet_names() const override { return names_; }

    tl::expected<Range, std::string> read_sheet(std::size_t index) override {
        if (index >= paths_.size()) return tl::unexpected(std::string("no such sheet"));
        if (auto s = load_shared(); !s) return tl::unexpected(s.error());
        const auto data = zip_.read(paths_[index]);
        if (!data) return tl::unexpected(data.error());
        pugi::xml_document doc;
        if (auto r = load(doc, *data, paths_[index]); !r) return tl::unexpected(r.error());
        const pugi::xml_node sheet_data = child(doc.document_element(), "sheetData");
        CellBudget budget(zip_.budget_content(data->size() + shared_bytes_));
        std::vector<CellAt> cells;
        std::uint32_t next_row = 0;
        for (pugi::xml_node row = sheet_data.first_child(); row; row = row.next_sibling()) {
            if (row.type() != pugi::node_element || local(row) != "row") continue;
            std::uint32_t r = next_row;
            if (const auto ra = row.attribute("r")) {
                const auto v = numbers::parse_u32(ra.value());
                if (!v || *v == 0) return tl::unexpected(fmt::format("invalid row number '{}'", ra.value()));
                r = *v - 1;
            }
            next_row = r + 1;
            std::uint32_t next_col = 0;
            for (pugi::xml_node c = row.first_child(); c; c = c.next_sibling()) {
                if (c.type() != pugi::node_element || local(c) != "c") continue;
                std::uint32_t cr = r, cc = next_col;
                if (const auto ref = c.attribute("r"); ref && !parse_cell_ref(ref.value(), cr, cc))
                    return tl::unexpected(fmt::format("invalid cell reference '{}'", ref.value()));
                next_col = cc + 1;
                if (cells.size() >= kMaxCells || !budget.spend_cells(1))
                    return tl::unexpected(std::string("sheet has too many cells"));
                Cell cell = read_cell(c);
                // Shared strings are paid once, at loading; a cell's own text here.
                if (c.attribute("t").value() != std::string_view("s") && !budget.spend(cell.text.size()))
                    return tl::unexpected(std::string("sheet has too much text"));
                cells.push_back({cr, cc, std::move(cell)});
            }
        }
        return make_range(std::move(cells), budget);
    }

    tl::expected<void, std::string> load_styles() {
        if (!zip_.contains("xl/styles.xml")) return {};
        const auto data = zip_.read("xl/styles.xml");
        if (!data) return tl::unexpected(data.error());
        pugi::xml_document doc;
        if (auto r = load(doc, *data, "xl/styles.xml"); !r) return tl::unexpected(r.error());
        std::map<std::uint32_t, bool> custom;
        for (pugi::xml_node f = child(child(doc.document_element(), "numFmts"), "numFmt"); f; f = f.next_sibling())
            if (local(f) == "numFmt")
                custom[f.attribute("numFmtId").as_uint()] = is_date_format_code(f.attribute("formatCode").value());
        for (pugi::xml_node xf = child(child(doc.document_element(), "cellXfs"), "xf"); xf; xf = xf.next_sibling()) {
            if (local(xf) != "xf") continue;
            const std::uint32_t id = xf.attribute("numFmtId").as_uint();
            const auto it = custom.find(id);
            date_styles_.push_back(it != custom.end() ? it->second : is_date_format_id(id));
        }
        return {};
    }

private:
    tl::expected<void, std::string> load_shared() {
        if (shared_loaded_ || !zip_.contains("xl/sharedStrings.xml")) return {};
        const auto data = zip_.read("xl/sharedStrings.xml");
        if (!data) return tl::unexpected(data.error());
        pugi::xml_document doc;
        if (auto r = load(doc, *data, "xl/sharedStrings.xml"); !r) return tl::unexpected(r.error());
        for (pugi::xml_node si = doc.document_element().first_child(); si; si = si.next_sibling())
            if (si.type() == pugi::node_element && local(si) == "si") shared_.emplace_back(collect_text(si));
        shared_bytes_ = data->size();
        shared_loaded_ = true;
        return {};
    }

    Cell read_cell(const pugi::xml_node& c) const {
        const std::string_view type = c.attribute("t").value();
        const pugi::xml_node v = child(c, "v");
        const std::string_view value = v.text().get();
        if (type == "inlineStr") return Cell::from_text(collect_text(child(c, "is")));
        if (!v) return {};
        if (type == "s") {
            const auto i = numbers::parse_u32(value);
            if (!i || *i >= shared_.size()) return {};
            return Cell::from_text(shared_[*i]);
        }
        if (type == "str") return Cell::from_text(std::string(value));
        if (type == "b") return Cell::from_bool(value == "1");
        if (type == "e") return Cell::error(std::string(value));
        if (type == "d") {
            Cell d;
            d.kind = CellKind::DateTimeIso;
            d.text = std::string(value);
            return d;
        }
        const auto number = numbers::parse_float(value);
        if (!number) return {};
        const std::uint32_t style = c.attribute("s").as_uint();
        if (style < date_styles_.size() && date_styles_[style]) return Cell::date_time(*number);
        return Cell::from_float(*number);
    }

    ZipArchive zip_;
    std::vector<std::string> names_;
    std::vector<std::string> paths_;
    std::vector<SharedText> shared_;
    std::uint64_t shared_bytes_ = 0;
    bool shared_loaded_ = false;
    std::vector<bool> date_styles_;
};

}  // namespace

tl::expected<std::unique_ptr<Workbook>, std::string> open_xlsx(const std::filesystem::path& path) {
    auto zip = ZipArchive::open(path);
    if (!zip) return tl::unexpected(zip.error());
    const auto wb = zip->read("xl/workbook.xml");
    if (!wb) return tl::unexpected(wb.error());
    pugi::xml_document doc;
    if (auto r = load(doc, *wb, "xl/workbook.xml"); !r) return tl::unexpected(r.error());
    std::map<std::string, std::string> targets;
    if (zip->contains("xl/_rels/workbook.xml.rels")) {
        const auto rels = zip->read("xl/_rels/workbook.xml.rels");
        if (!rels) return tl::unexpected(rels.error());
        pugi::xml_document rdoc;
        if (auto r = load(rdoc, *rels, "xl/_rels/workbook.xml.rels"); !r) return tl::unexpected(r.error());
        for (pugi::xml_node rel = rdoc.document_element().first_child(); rel; rel = rel.next_sibling())
            if (local(rel) == "Relationship")
                targets[rel.attribute("Id").value()] = resolve_target(rel.attribute("Target").value());
    }
    std::vector<std::string> names, paths;
    std::size_t n = 0;
    for (pugi::xml_node s = child(child(doc.document_element(), "sheets"), "sheet"); s; s = s.next_sibling()) {
        if (local(s) != "sheet") continue;
        ++n;
        std::string rid;
        for (pugi::xml_attribute a = s.first_attribute(); a; a = a.next_attribute())
            if (xml::local_name(a.name()) == "id") rid = a.value();
        const auto it = targets.find(rid);
        names.emplace_back(s.attribute("name").value());
        paths.push_back(it != targets.end() ? it->second : fmt::format("xl/worksheets/sheet{}.xml", n));
    }
    auto book = std::make_unique<XlsxWorkbook>(std::move(*zip), std::move(names), std::move(paths));
    if (auto s = book->load_styles(); !s) return tl::unexpected(s.error());
    return std::unique_ptr<Workbook>(std::move(book));
}

}  // namespace corvanta::telemetry::spreadsheet
