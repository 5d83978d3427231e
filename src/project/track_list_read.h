#pragma once
// Reading a large `tracks` list one track per thread.
#include <cstddef>
#include <optional>
#include <vector>

#include "core/json/reader.h"
#include "project/line_openings.h"
#include "project/telemetry_records.h"

namespace corvanta::project {

// Lists with fewer bytes than this from their '[' to the end of the text are read on one thread.
inline constexpr std::size_t kParallelReadBytes = std::size_t{4} << 20;

// Reads the list at the reader's position with one thread per track when the text is pretty
// written (each element opening a line at one indentation). Each guessed element start is read on
// its own; the result is taken only when the reads chain exactly as the one-thread reader walks
// the list (element, comma, next element, ..., closing bracket), so the tracks and the place
// where reading stops are the same. Returns false, with the reader and `out` untouched, when the
// list is small or not laid out so, or on any error: the one-thread reader then gives the error
// and its place. A list of one track is left to the one-thread reader; when `pass` is given it
// gets the pass over the text made to find the tracks, for that reader's points to use.
[[nodiscard]] bool read_tracks_in_parallel(json::Reader& r, std::vector<ProjectTelemetryTrack>& out,
                                           std::size_t min_bytes = kParallelReadBytes,
                                           std::optional<LineOpenings>* pass = nullptr);

}  // namespace corvanta::project
