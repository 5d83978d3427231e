#pragma once
// Reading a long list of stored points in parts, on several threads.
#include <cstddef>
#include <vector>

#include "core/json/reader.h"
#include "telemetry/point.h"

namespace corvanta::project {

struct PointListParts {
    std::size_t min_bytes = std::size_t{1} << 20;     // shorter lists are read on one thread
    std::size_t part_bytes = std::size_t{256} << 10;  // about this much text per part
};

// Reads the list at the reader's position ('[' after whitespace) in parts of the given size, on
// several threads, when the text is pretty written: each element opening a line at one
// indentation and the list closed by a ']' opening a line two spaces less. Each part starts at
// the first element the layout shows in it, and the parts are taken only when they chain exactly
// as the one-thread reader walks the list (element, comma, next element, ..., closing bracket),
// so the points and the place where reading stops are the same. Returns false, with the reader
// and `out` untouched, when the list is short or not laid out so, or on any error: the one-thread
// reader then gives the error and its place.
[[nodiscard]] bool read_points_in_parallel(json::Reader& r, std::vector<telemetry::TelemetryPoint>& out,
                                           PointListParts parts = {});

}  // namespace corvanta::project
