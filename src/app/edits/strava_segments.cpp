#include "app/edits/strava_segments.h"

#include <algorithm>

namespace corvanta::app::edits {

namespace {
constexpr std::size_t kCollapseAt = 9;
}  // namespace

void replace_strava_segments(Document& document, std::vector<strava_types::StravaSegment> segments, bool new_ride) {
    // The service's per-segment answers name their place in the list as it sent it.
    for (std::size_t i = 0; i < segments.size(); ++i) segments[i].load_index = i;
    document.segments = std::move(segments);
    if (document.segments.size() > 1)
        std::stable_sort(document.segments.begin(), document.segments.end(),
                         [](const auto& a, const auto& b) { return a.start_time_seconds < b.start_time_seconds; });
    if (new_ride && document.segments.size() >= kCollapseAt) document.segments_collapsed = true;
}

}  // namespace corvanta::app::edits
