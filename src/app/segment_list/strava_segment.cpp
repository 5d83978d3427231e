#include "app/segment_list/strava_segment.h"

#include <cmath>

#include "core/json/date_time.h"
#include "core/log.h"
#include "core/numeric.h"

namespace corvanta::app::strava_types {

namespace {
constexpr std::string_view kTarget = "corvanta::app::strava_types";

template <typename T>
std::optional<T> stream_value(const std::optional<std::vector<T>>& stream, std::uint32_t index) {
    if (!stream || index >= stream->size()) return std::nullopt;
    return (*stream)[index];
}

std::string optional_text(const auto& v) { return v ? fmt::format("{}", *v) : std::string("none"); }
}  // namespace

bool shown_by_default(const StravaSegment& s) { return s.pr_rank == 1u || s.kom_rank.has_value() || s.climb_category != 0; }

StravaSegment segment_entry_from_effort(const strava::activities::EffortResponse& effort,
                                        const std::optional<std::vector<std::int32_t>>& time_stream,
                                        const std::optional<std::vector<double>>& distance_stream) {
    StravaSegment s;
    s.segment_id = effort.segment.id;
    s.name = effort.segment.name;
    s.distance = effort.segment.distance;
    s.average_grade = effort.segment.average_grade;
    s.max_grade = effort.segment.maximum_grade.value_or(0.0f);
    s.climb_category = effort.segment.climb_category.value_or(0);
    s.start_index = effort.start_index;
    s.end_index = effort.end_index;
    s.elapsed_time = effort.elapsed_time;
    s.pr_rank = effort.pr_rank;
    s.kom_rank = effort.kom_rank;
    s.effort_start_date = json::format_rfc3339(effort.start_date);
    if (effort.pr_rank) s.is_pr = *effort.pr_rank == 1;
    if (effort.kom_rank) s.is_kom = *effort.kom_rank == 1;

    const auto start_t = stream_value(time_stream, effort.start_index);
    s.start_time_seconds = start_t ? static_cast<double>(*start_t) : 0.0;
    const auto end_t = stream_value(time_stream, effort.end_index);
    s.end_time_seconds = end_t ? static_cast<double>(*end_t) : s.start_time_seconds + effort.elapsed_time;
    s.start_distance_meters = stream_value(distance_stream, effort.start_index).value_or(0.0);
    const auto end_d = stream_value(distance_stream, effort.end_index);
    s.end_distance_meters = end_d ? *end_d : s.start_distance_meters + static_cast<double>(effort.segment.distance);
    s.visible = shown_by_default(s);
    return s;
}

bool has_ghost_data(const StravaSegment& s) {
    const bool result = s.second_best_time && *s.second_best_time != s.elapsed_time;
    log::event(log::Level::Debug, kTarget, "has_ghost_data() check",
               {{"segment", s.name},
                {"second_best_time", optional_text(s.second_best_time)},
                {"effort_elapsed_time", s.elapsed_time},
                {"result", result}});
    return result;
}

json::DateTime effort_start_time(const StravaSegment& s) {
    if (s.effort_start_date)
        if (auto parsed = json::parse_rfc3339(*s.effort_start_date)) return *parsed;
    return json::DateTime{};
}

StravaSegment segment_from_project(const strava::ProjectSegment& stored) {
    StravaSegment s;
    s.segment_id = stored.segment_id;
    s.name = stored.name;
    s.visible = stored.visible;
    if (stored.source_track_id) s.source_track_id = telemetry::parse_uuid(*stored.source_track_id);
    s.start_time_seconds = stored.start_time_seconds;
    s.end_time_seconds = stored.end_time_seconds;
    s.elapsed_time = count_sat_u32(std::round(stored.end_time_seconds - stored.start_time_seconds));
    s.pr_elapsed_time = stored.pr_elapsed_time;
    s.second_best_time = stored.second_best_time;
    s.previous_pr_stats = stored.previous_pr_stats;
    s.current_effort_stats = stored.current_effort_stats;
    s.kom_elapsed_time = stored.kom_elapsed_time;
    s.distance = stored.distance;
    // Older files carry no distance range: the whole segment from the activity's start.
    if (stored.end_distance_meters > 0.0) {
        s.start_distance_meters = stored.start_distance_meters;
        s.end_distance_meters = stored.end_distance_meters;
    } else {
        s.start_distance_meters = 0.0;
        s.end_distance_meters = stored.distance;
    }
    s.average_grade = stored.average_grade;
    s.max_grade = stored.max_grade;
    s.effort_start_date = stored.effort_start_date;
    s.is_pr = stored.is_pr;
    s.is_kom = stored.is_kom;
    s.climb_category = stored.climb_category;
    s.gradient_profile = stored.gradient_profile;
    s.start_index = stored.start_index;
    s.end_index = stored.end_index;
    return s;
}

strava::ProjectSegment segment_to_project(const StravaSegment& s) {
    strava::ProjectSegment p;
    p.segment_id = s.segment_id;
    p.name = s.name;
    p.visible = s.visible;
    if (s.source_track_id) p.source_track_id = s.source_track_id->to_string();
    p.start_time_seconds = s.start_time_seconds;
    p.end_time_seconds = s.end_time_seconds;
    p.pr_elapsed_time = s.pr_elapsed_time;
    p.second_best_time = s.second_best_time;
    p.previous_pr_stats = s.previous_pr_stats;
    p.current_effort_stats = s.current_effort_stats;
    p.kom_elapsed_time = s.kom_elapsed_time;
    p.distance = s.distance;
    p.start_distance_meters = s.start_distance_meters;
    p.end_distance_meters = s.end_distance_meters;
    p.average_grade = s.average_grade;
    p.max_grade = s.max_grade;
    p.effort_start_date = s.effort_start_date;
    p.is_pr = s.is_pr.value_or(false);
    p.is_kom = s.is_kom.value_or(false);
    p.climb_category = s.climb_category;
    p.gradient_profile = s.gradient_profile;
    p.start_index = s.start_index;
    p.end_index = s.end_index;
    return p;
}

}  // namespace corvanta::app::strava_types
