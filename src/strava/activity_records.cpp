/*
 * Maps Strava's activity answers onto structs: each record_spec overload pairs JSON keys with
 * members, and the two functions at the end parse a whole body into a list of activities or one
 * detailed activity. A detailed activity nests efforts, and each effort nests a segment, so
 * reading one draws on three of the tables. The tables are function-local statics, built once on
 * first use and shared by later calls.
 */
#include "strava/activity_records.h"

namespace corvanta::strava {

using json::field;
using enum json::Missing;

// Selected by the pointer's type only; the value is never looked at. The table has the single key
// id, as the struct holds nothing else of the activity.
const json::RecordSpec<ActivityRef>& record_spec(const ActivityRef*) {
    static const json::RecordSpec<ActivityRef> spec{"ActivityRef", {field<&ActivityRef::id>("id")}};
    return spec;
}

const json::RecordSpec<SegmentResponse>& record_spec(const SegmentResponse*) {
    using S = SegmentResponse;
    // The members marked optional are exactly the std::optional ones, so an absent grade, category
    // or star stays distinguishable from 0 or false.
    static const json::RecordSpec<S> spec{"SegmentResponse",
                                          {
                                              field<&S::id>("id"),
                                              field<&S::name>("name"),
                                              field<&S::distance>("distance"),
                                              field<&S::average_grade>("average_grade"),
                                              field<&S::maximum_grade>("maximum_grade", optional),
                                              field<&S::climb_category>("climb_category", optional),
                                              field<&S::starred>("starred", optional),
                                          }};
    return spec;
}

namespace activities {

// Stays in the nested namespace with its struct, because argument-dependent lookup searches the
// namespace of the type pointed to. Moving it out would hide it from callers that rely on that
// lookup.
const json::RecordSpec<EffortResponse>& record_spec(const EffortResponse*) {
    using E = EffortResponse;
    // The segment field holds a whole SegmentResponse, so its keys come from that type's own table
    // and not from this one. The two ranks are std::optional, which keeps "no rank" apart from a
    // number.
    static const json::RecordSpec<E> spec{"EffortResponse",
                                          {
                                              field<&E::segment>("segment"),
                                              field<&E::start_index>("start_index"),
                                              field<&E::end_index>("end_index"),
                                              field<&E::elapsed_time>("elapsed_time"),
                                              field<&E::start_date>("start_date"),
                                              field<&E::pr_rank>("pr_rank", optional),
                                              field<&E::kom_rank>("kom_rank", optional),
                                          }};
    return spec;
}

}  // namespace activities

const json::RecordSpec<ActivityResponse>& record_spec(const ActivityResponse*) {
    using A = ActivityResponse;
    // None of these seven keys has a missing-key mark, and none of the members is a std::optional,
    // so the struct itself cannot show that a value was absent.
    static const json::RecordSpec<A> spec{"ActivityResponse",
                                          {
                                              field<&A::id>("id"),
                                              field<&A::name>("name"),
                                              field<&A::sport_type>("sport_type"),
                                              field<&A::start_date>("start_date"),
                                              field<&A::distance>("distance"),
                                              field<&A::moving_time>("moving_time"),
                                              field<&A::total_elevation_gain>("total_elevation_gain"),
                                          }};
    return spec;
}

const json::RecordSpec<DetailedActivityResponse>& record_spec(const DetailedActivityResponse*) {
    using A = DetailedActivityResponse;
    // The first seven entries repeat the ActivityResponse table, since the two structs share no
    // base; a key changed in one has to be changed in the other as well. Only segment_efforts is
    // added, and its optional mark lets an answer without efforts be told from one with an empty
    // list.
    static const json::RecordSpec<A> spec{"DetailedActivityResponse",
                                          {
                                              field<&A::id>("id"),
                                              field<&A::name>("name"),
                                              field<&A::sport_type>("sport_type"),
                                              field<&A::start_date>("start_date"),
                                              field<&A::distance>("distance"),
                                              field<&A::moving_time>("moving_time"),
                                              field<&A::total_elevation_gain>("total_elevation_gain"),
                                              field<&A::segment_efforts>("segment_efforts", optional),
                                          }};
    return spec;
}

// The vector as template argument makes the top level of the body a list of activities. The
// outcome, good or bad, is passed on as the JSON reader gives it, with nothing logged or replaced
// here.
json::ReadResult<std::vector<ActivityResponse>> read_activity_list(std::string_view body) {
    return json::read_document<std::vector<ActivityResponse>>(body);
}

// Here the top level is one activity object, so a list body belongs to read_activity_list instead.
// The body is only viewed, so the caller must keep its text alive during the call.
json::ReadResult<DetailedActivityResponse> read_detailed_activity(std::string_view body) {
    return json::read_document<DetailedActivityResponse>(body);
}

}  // namespace corvanta::strava
