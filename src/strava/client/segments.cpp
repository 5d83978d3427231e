/*
 * Reads a segment's effort list and course streams from the API, and cuts the same kind of course
 * out of an activity that is already loaded, without a request. A request fetches the body under a
 * budget and passes it to its read function, which measures the text, decodes it, checks the
 * counts of what was decoded and converts it. Answers over a limit all leave through refused,
 * which logs them and builds the error.
 */
#include "strava/client/segments.h"

#include <fmt/format.h>

#include "core/log.h"
#include "strava/client/streams_answer.h"

namespace corvanta::strava {
namespace {

// Moves the samples out, so the stream must not be read afterwards. An absent stream stays absent,
// which differs from one with no samples.
std::optional<std::vector<double>> data_of(std::optional<Stream>& s) {
    if (!s) return std::nullopt;
    return std::move(s->data);
}

// Both ends are included: 2 to 5 gives four samples. A list that does not reach e gives nothing
// for itself alone. s must not be above e, which the caller checks first.
std::optional<std::vector<double>> cut(const std::optional<std::vector<double>>& list, std::uint32_t s, std::uint32_t e) {
    if (!list || list->size() <= e) return std::nullopt;
    return std::vector<double>(list->begin() + s, list->begin() + e + 1);
}

}  // namespace

SegmentStreams SegmentStreams::from_response(SegmentStreamsResponse r) {
    return SegmentStreams{data_of(r.distance), data_of(r.altitude), data_of(r.grade_smooth)};
}

std::optional<SegmentStreams> segment_streams_from_activity(const ActivityStreams& streams, std::uint32_t s, std::uint32_t e) {
    // Altitude sets the length when present, else grade; distance alone is not enough for a
    // course.
    std::size_t n = 0;
    if (streams.altitude)
        n = streams.altitude->size();
    else if (streams.grade_smooth)
        n = streams.grade_smooth->size();
    else
        return std::nullopt;
    // With 100 samples e may be 99 but not 100, and a range of a single sample is refused. A
    // distance or grade list shorter than the altitude can still be missing from the result, as
    // cut tests each list on its own.
    if (e >= n || s >= e) return std::nullopt;
    return SegmentStreams{cut(streams.distance, s, e), cut(streams.altitude, s, e), cut(streams.grade_smooth, s, e)};
}

SegmentEffortSummary to_summary(const segments::EffortResponse& x) {
    // The values are matched to the fields by position, so their order must follow the declaration
    // of SegmentEffortSummary; swapping two of the same type, such as start_index and end_index,
    // would still compile.
    return SegmentEffortSummary{x.id,
                                x.activity ? std::optional<std::int64_t>(x.activity->id) : std::nullopt,
                                x.elapsed_time,
                                x.moving_time,
                                x.start_date,
                                x.start_index,
                                x.end_index,
                                x.pr_rank,
                                x.average_watts,
                                x.average_heartrate,
                                x.max_heartrate,
                                x.average_cadence,
                                x.distance};
}

}  // namespace corvanta::strava

namespace corvanta::strava::client::segments {

// The page size has to match kMaxEfforts: a larger page could be answered in full and then be
// refused by read_efforts_body.
std::string efforts_endpoint(std::int64_t segment_id) { return fmt::format("/segments/{}/all_efforts?per_page=200", segment_id); }

std::string streams_endpoint(std::int64_t segment_id) {
    return fmt::format("/segments/{}/streams?keys=distance,altitude,grade_smooth&key_by_type=true", segment_id);
}

namespace {

constexpr std::string_view kTarget = "corvanta::strava::client::segments";

// The same three names as the keys in streams_endpoint; a stream added there needs an entry here
// to be counted before decoding.
constexpr streams_answer::StreamShape kShapes[] = {{"distance"}, {"altitude"}, {"grade_smooth"}};

tl::unexpected<StravaError> refused(const AnswerBudget& budget, std::string why) {
    log::event(log::Level::Warn, kTarget, "[STRAVA API] Segment answer refused: it costs more than is read",
               {{"answer", budget.name}, {"cost", why}});
    return tl::unexpected(answer_over_budget(why));
}

}  // namespace

StravaResult<std::vector<SegmentEffortSummary>> read_efforts_body(std::string_view body) {
    if (auto within = check_answer(body, kEffortsBudget); !within) return refused(kEffortsBudget, within.error().message);
    auto list = StravaClient::decode(body, read_segment_effort_list);
    if (!list) return tl::unexpected(std::move(list.error()));
    // The value budget allows 200 values for each of 200 efforts, so a list of shorter efforts can
    // fit it and still hold more than 200. The count is therefore checked separately.
    if (list->size() > kMaxEfforts)
        return refused(kEffortsBudget, fmt::format("{} efforts, at most {}", list->size(), kMaxEfforts));
    std::vector<SegmentEffortSummary> out;
    out.reserve(list->size());
    for (const auto& e : *list) out.push_back(to_summary(e));
    return out;
}

StravaResult<SegmentStreams> read_streams_body(std::string_view body) {
    if (auto within = check_answer(body, kStreamsBudget); !within) return refused(kStreamsBudget, within.error().message);
    const auto top = streams_answer::top_level_members(body);
    if (auto over = streams_answer::over_samples(top.members, kShapes, activities::kMaxStreamSamples))
        return refused(kStreamsBudget, std::move(*over));
    auto r = StravaClient::decode(body, read_segment_streams_response);
    if (!r) return tl::unexpected(std::move(r.error()));
    // The samples are counted again on the decoded vectors. The loop holds pointers into r, so r
    // may be moved only after it; an absent stream is skipped.
    for (const auto& [key, stream] :
         {std::pair{"distance", &r->distance}, {"altitude", &r->altitude}, {"grade_smooth", &r->grade_smooth}})
        if (*stream && (*stream)->data.size() > activities::kMaxStreamSamples)
            return refused(kStreamsBudget, fmt::format("more than {} samples of {}", activities::kMaxStreamSamples, key));
    return SegmentStreams::from_response(std::move(*r));
}

StravaResult<std::vector<SegmentEffortSummary>> get_segment_efforts(const StravaClient& client, std::int64_t segment_id) {
    auto body = client.get_body(efforts_endpoint(segment_id), kEffortsBudget);
    if (!body) return tl::unexpected(std::move(body.error()));
    // body owns the text that the reader sees as a view, so it has to live until the reader
    // returns.
    return read_efforts_body(*body);
}

StravaResult<SegmentStreams> get_segment_streams(const StravaClient& client, std::int64_t segment_id) {
    auto body = client.get_body(streams_endpoint(segment_id), kStreamsBudget);
    if (!body) return tl::unexpected(std::move(body.error()));
    return read_streams_body(*body);
}

}  // namespace corvanta::strava::client::segments
