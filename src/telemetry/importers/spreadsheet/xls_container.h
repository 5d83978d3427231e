#pragma once
// The compound file around an Excel 97-2003 workbook: its sectors, allocation tables and
// directory, each chain checked against the file before it is followed.
#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace corvanta::telemetry::spreadsheet {

// The bytes of the workbook stream ("Workbook", or "Book" in Excel 5 files), or why not, in words.
[[nodiscard]] tl::expected<std::string, std::string> xls_workbook_stream(std::string_view file);

}  // namespace corvanta::telemetry::spreadsheet
