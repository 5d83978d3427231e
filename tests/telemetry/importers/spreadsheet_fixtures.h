/*
 * Turns rows of short text cells into workbook files, and encodes xlsb records in memory. The xlsx
 * and ods builders assemble their XML as strings and hand a map of entry names to contents to
 * write_zip, the one function here that writes to disk. write_xlsx and write_ods take the same
 * SheetRows, where a prefix picks the cell's type; the two raw variants take ready markup instead.
 * XlsbWriter only yields bytes, which the caller puts into an archive. Text goes into the XML
 * unescaped, so cells and sheet names must already be valid there.
 */
#pragma once
// Builds small spreadsheet files for the tests: xlsx and ods as zip archives of XML, xlsb as a
// zip archive of binary records.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>
#include <zip.h>

namespace corvanta::test {

// `method` is a ZIP_CM_* compression for every entry (ZIP_CM_DEFAULT: libzip's choice).
inline void write_zip(const std::filesystem::path& path, const std::map<std::string, std::string>& entries,
                      std::int32_t method = ZIP_CM_DEFAULT) {
    int err = 0;
    // ZIP_TRUNCATE drops what an existing file at this path held, so no entries of an earlier
    // write remain.
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    for (const auto& [name, data] : entries) {
        // libzip reads the data only at zip_close and then releases it with free(), so each entry
        // gets its own malloc copy. The extra byte keeps the allocation above zero for empty data.
        auto* copy = static_cast<char*>(std::malloc(data.size() + 1));
        std::memcpy(copy, data.data(), data.size());
        // The final 1 hands the copy to libzip, so it must not be freed here.
        zip_source_t* src = zip_source_buffer(z, copy, data.size(), 1);
        const zip_int64_t index = zip_file_add(z, name.c_str(), src, ZIP_FL_OVERWRITE);
        if (method != ZIP_CM_DEFAULT) zip_set_file_compression(z, static_cast<zip_uint64_t>(index), method, 0);
    }
    // The archive is written here; until this call the entries are only queued.
    zip_close(z);
}

// Cells written as text: "" empty, "s:x" shared string, "t:x" inline string, "d:n" number with a
// date style, "b:1" boolean, anything else a number.
using SheetRows = std::vector<std::vector<std::string>>;

// Letters have no zero digit, so 1 is taken off before each division. Column 0 is A, 25 is Z and
// 26 is AA; for 27, n = 28 gives B, then n = 1 gives A in front: AB.
inline std::string column_name(std::size_t c) {
    std::string s;
    for (std::size_t n = c + 1; n > 0; n = (n - 1) / 26) s.insert(s.begin(), static_cast<char>('A' + (n - 1) % 26));
    return s;
}

inline void write_xlsx(const std::filesystem::path& path, const SheetRows& rows,
                       const std::vector<std::string>& extra_sheets = {}) {
    // Filled while the rows are written, in order of appearance. A text used twice gets two
    // entries.
    std::vector<std::string> shared;
    std::string sheet =
        R"(<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        sheet += "<row r=\"" + std::to_string(r + 1) + "\">";
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const std::string& v = rows[r][c];
            // References count rows from 1, so rows[0][0] is A1.
            const std::string ref = column_name(c) + std::to_string(r + 1);
            // An empty cell is still written, with a style and no value, so a reader meets a cell
            // element that holds nothing.
            if (v.empty()) {
                sheet += "<c r=\"" + ref + "\" s=\"1\"/>";
            } else if (v.starts_with("s:")) {
                // The index is the list's size before the push, so the first string gets 0.
                // Pushing first would shift every reference by one.
                sheet += "<c r=\"" + ref + "\" t=\"s\"><v>" + std::to_string(shared.size()) + "</v></c>";
                shared.push_back(v.substr(2));
            } else if (v.starts_with("t:")) {
                sheet += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + v.substr(2) + "</t></is></c>";
            } else if (v.starts_with("d:")) {
                // The value stays a plain number; only style 1, number format 14, marks it as a
                // date.
                sheet += "<c r=\"" + ref + "\" s=\"1\"><v>" + v.substr(2) + "</v></c>";
            } else if (v.starts_with("h:")) {
                // The prefix "h:" gives a number with style 2, the hh:mm:ss format defined in the
                // styles entry below.
                sheet += "<c r=\"" + ref + "\" s=\"2\"><v>" + v.substr(2) + "</v></c>";
            } else if (v.starts_with("b:")) {
                sheet += "<c r=\"" + ref + "\" t=\"b\"><v>" + v.substr(2) + "</v></c>";
            } else {
                // Text without a known prefix lands here unchecked, so it should be a number.
                sheet += "<c r=\"" + ref + "\"><v>" + v + "</v></c>";
            }
        }
        sheet += "</row>";
    }
    sheet += "</sheetData></worksheet>";
    std::string sst =
        R"(<?xml version="1.0" encoding="UTF-8"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)";
    // The order must stay that of the list, because cells refer to these strings by position.
    for (const std::string& s : shared) sst += "<si><t>" + s + "</t></si>";
    sst += "</sst>";
    std::string sheets, rels;
    std::map<std::string, std::string> entries;
    std::vector<std::string> names = {"Data"};
    names.insert(names.end(), extra_sheets.begin(), extra_sheets.end());
    // One number ties four places together: for i = 0 the workbook's r:id and the relationship's
    // Id are rId1, and the Target and the entry name both end in worksheets/s1.xml. The Target is
    // relative to xl/. Extra sheets hold a single cell with 1.
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string id = "rId" + std::to_string(i + 1);
        sheets += "<sheet name=\"" + names[i] + "\" sheetId=\"" + std::to_string(i + 1) + "\" r:id=\"" + id + "\"/>";
        rels +=
            "<Relationship Id=\"" + id +
            "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/s" +
            std::to_string(i + 1) + ".xml\"/>";
        entries["xl/worksheets/s" + std::to_string(i + 1) + ".xml"] =
            i == 0
                ? sheet
                : R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData><row r="1"><c r="A1"><v>1</v></c></row></sheetData></worksheet>)";
    }
    entries["xl/workbook.xml"] =
        R"(<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>)" +
        sheets + "</sheets></workbook>";
    entries["xl/_rels/workbook.xml.rels"] =
        R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)" + rels +
        "</Relationships>";
    entries["xl/sharedStrings.xml"] = sst;
    // A cell's s attribute is a position in cellXfs: 0 general, 1 date, 2 time. Reordering the xf
    // elements would change the type of the cells written above.
    entries["xl/styles.xml"] =
        R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><numFmts count="1"><numFmt numFmtId="164" formatCode="hh:mm:ss;@"/></numFmts>)"
        R"(<cellXfs count="3"><xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="164"/></cellXfs></styleSheet>)";
    entries["[Content_Types].xml"] = R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>)";
    write_zip(path, entries);
}

// A one-sheet xlsx whose <sheetData> is given as written.
inline void write_xlsx_sheet_data(const std::filesystem::path& path, const std::string& sheet_data) {
    // No shared strings or styles are written, so the given cells should use inline strings or
    // plain numbers.
    write_zip(
        path,
        {{"xl/workbook.xml",
          R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
          R"(<sheets><sheet name="Data" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
         {"xl/_rels/workbook.xml.rels",
          R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="x" Target="worksheets/s1.xml"/></Relationships>)"},
         {"xl/worksheets/s1.xml", R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" +
                                      sheet_data + "</sheetData></worksheet>"}});
}

// A one-sheet ods whose <table:table> content is given as written.
inline void write_ods_table(const std::filesystem::path& path, const std::string& table) {
    // Only the office, table and text prefixes are declared, so the given content can use no
    // others.
    write_zip(
        path,
        {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
         {"content.xml",
          R"(<?xml version="1.0"?><office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
          R"(xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0">)"
          R"(<office:body><office:spreadsheet><table:table table:name="Data">)" +
              table + "</table:table></office:spreadsheet></office:body></office:document-content>"}});
}

// Both text prefixes give the same string cell, and "d:" writes one fixed date whatever follows
// it. "b:" and "h:" have no branch here, so rows for ods should not use them.
inline void write_ods(const std::filesystem::path& path, const SheetRows& rows) {
    std::string table;
    for (const auto& row : rows) {
        table += "<table:table-row>";
        for (const std::string& v : row) {
            // Cells in ods carry no reference and count by position, so an empty one must be
            // written to keep the later ones in their columns.
            if (v.empty())
                table += "<table:table-cell/>";
            else if (v.starts_with("t:") || v.starts_with("s:"))
                table += "<table:table-cell office:value-type=\"string\"><text:p>" + v.substr(2) + "</text:p></table:table-cell>";
            else if (v.starts_with("d:"))
                table +=
                    "<table:table-cell office:value-type=\"date\" "
                    "office:date-value=\"2024-05-01T10:00:00\"><text:p>x</text:p></table:table-cell>";
            else
                table += "<table:table-cell office:value-type=\"float\" office:value=\"" + v + "\"><text:p>" + v +
                         "</text:p></table:table-cell>";
        }
        // Each row ends in one element that stands for 16000 empty cells, so a reader that expands
        // repeats would widen every row.
        table += "<table:table-cell table:number-columns-repeated=\"16000\"/></table:table-row>";
    }
    // This one element stands for 1048000 x 1024 cells, over a billion, all empty. A reader has to
    // skip such filler instead of storing it.
    table +=
        "<table:table-row table:number-rows-repeated=\"1048000\"><table:table-cell "
        "table:number-columns-repeated=\"1024\"/></table:table-row>";
    write_ods_table(path, table);
}

// xlsb records: type and size as 7-bit varints, then the payload.
class XlsbWriter {
public:
    // The size counts payload bytes, and an empty payload still writes a size of 0. Returning the
    // writer lets calls be chained in file order.
    XlsbWriter& record(std::uint32_t type, const std::string& payload) {
        varint(type);
        varint(static_cast<std::uint32_t>(payload.size()));
        out_ += payload;
        return *this;
    }
    // The reference lives only as long as the writer, and later records change what it shows.
    [[nodiscard]] const std::string& bytes() const { return out_; }

    // These copy the value's bytes in the host's order, which matches xlsb's little-endian layout
    // on a little-endian machine.
    static std::string u32(std::uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
    static std::string u16(std::uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); }
    static std::string f64(double v) { return std::string(reinterpret_cast<const char*>(&v), 8); }
    // The count is in characters, not bytes, and each character takes two bytes, low one first.
    // "Hi" becomes 02 00 00 00 48 00 69 00. Only ASCII works, since the high byte is always zero.
    static std::string wide(const std::string& ascii) {
        std::string s = u32(static_cast<std::uint32_t>(ascii.size()));
        for (char c : ascii) s += std::string{c, '\0'};
        return s;
    }
    // This is just the start of a cell's payload; the caller appends the value, as in cell(0, 0) +
    // f64(1.5), 16 bytes in all.
    static std::string cell(std::uint32_t col, std::uint32_t style) { return u32(col) + u32(style); }

private:
    // The low seven bits go first, and the top bit says that more follow: 300 becomes AC 02. The
    // test comes after the write, so 0 still gives one byte.
    void varint(std::uint32_t v) {
        do {
            unsigned char b = v & 0x7F;
            v >>= 7;
            if (v) b |= 0x80;
            out_ += static_cast<char>(b);
        } while (v);
    }
    std::string out_;
};

}  // namespace corvanta::test
