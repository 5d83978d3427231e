#pragma once
// A bounds-checked look at an Excel 97-2003 file before FreeXL gets it. FreeXL trusts the file's
// string lengths and code page and reads past its buffers on a crafted one; this walks the
// compound file and every BIFF record of the workbook stream and refuses a file whose container
// chains, record lengths, strings or code page do not hold together.
#include <optional>
#include <string>
#include <string_view>

namespace corvanta::telemetry::spreadsheet {

// None when the structure holds; otherwise why not, in words.
[[nodiscard]] std::optional<std::string> xls_structure_problem(std::string_view file);

}  // namespace corvanta::telemetry::spreadsheet
