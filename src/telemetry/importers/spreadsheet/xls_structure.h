#pragma once
// The BIFF records of an Excel 97-2003 workbook stream, checked before anything reads them:
// every record length, string, shared-string index and the code page must hold together, so
// the reader walks records whose lengths never lead outside them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <vector>

namespace corvanta::telemetry::spreadsheet {

struct XlsRecord {
    std::uint16_t type;
    std::string_view body;
    std::size_t offset;  // of the record's header in the stream
};

// The shared strings of a table, in UTF-8, end to end in one buffer: a table of millions of
// short strings costs its text and four bytes a string.
class XlsSharedStrings {
public:
    void add(std::string_view s) {
        text_ += s;
        ends_.push_back(static_cast<std::uint32_t>(text_.size()));
    }
    [[nodiscard]] std::size_t size() const { return ends_.size(); }
    [[nodiscard]] std::string_view operator[](std::size_t i) const {
        const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
        return std::string_view(text_).substr(begin, ends_[i] - begin);
    }

private:
    std::string text_;
    std::vector<std::uint32_t> ends_;  // workbook streams stay far below 4 GB
};

struct XlsRecords {
    std::unique_ptr<const std::string> stream;  // behind a pointer: the views stay valid on a move
    std::vector<XlsRecord> records;
    bool biff8 = false;  // Excel 97 and later; Excel 5 text is single bytes of the code page
    // The shared string table's strings, read through its CONTINUE records as the check walked
    // them; as many as the table declares.
    XlsSharedStrings shared_strings;
};

// The checked records of the file's workbook stream, or why the file does not hold, in words.
[[nodiscard]] tl::expected<XlsRecords, std::string> read_xls_records(std::string_view file);

// The characters of a string inside one record at `at`: a count of `count_bytes` (1 or 2), then
// in BIFF8 a flags byte. UTF-16 units, or in Excel 5 the code page's bytes one per unit; none
// when the string does not fit the record.
[[nodiscard]] std::optional<std::u16string> xls_record_text(std::string_view body, std::size_t at, int count_bytes, bool biff8);

}  // namespace corvanta::telemetry::spreadsheet
