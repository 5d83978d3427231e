#pragma once
// A bounds-checked look at an Excel 97-2003 file before FreeXL gets it. FreeXL trusts the file's
// string lengths and code page and reads past its buffers on a crafted one; this walks the
// compound file and every BIFF record of the workbook stream and refuses a file whose container
// chains, record lengths, strings or code page do not hold together.
#include <cstdint>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace corvanta::telemetry::spreadsheet {

// How far the workbook's cell records reach, over all its sheets: no cell lies at or beyond
// these. A sheet's declared dimensions can be far larger than what the file holds, and FreeXL
// answers for every declared cell, so the walk stops here.
struct XlsCellReach {
    std::uint32_t rows = 0;
    std::uint32_t columns = 0;
};

// The reach when the structure holds; otherwise why not, in words.
[[nodiscard]] tl::expected<XlsCellReach, std::string> check_xls_structure(std::string_view file);

}  // namespace corvanta::telemetry::spreadsheet
