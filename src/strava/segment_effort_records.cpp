/*
 * Maps a segment's effort list and its cache entry between JSON and records. Two near-identical
 * tables describe an effort, one in the form of the service's answer and one in the form kept in
 * the cache, and a third wraps the cached efforts of a segment. The functions at the end pass
 * whole texts to the JSON layer, which picks the table by record type; turning an answer into
 * summaries is not done here.
 */
#include "strava/segment_effort_records.h"

namespace corvanta::strava {

using json::field;
using enum json::Missing;

namespace segments {

// Declared in the namespace of its record, so that argument-dependent lookup on the pointer type
// finds it from generic code.
const json::RecordSpec<EffortResponse>& record_spec(const EffortResponse*) {
    using E = EffortResponse;
    // The unmarked keys belong to the plain members (id, elapsed time, start date); those marked
    // optional belong to std::optional members, so an effort without a power meter or heart rate
    // sensor can still be described.
    static const json::RecordSpec<E> spec{"EffortResponse",
                                          {
                                              field<&E::id>("id"),
                                              field<&E::activity>("activity", optional),
                                              field<&E::elapsed_time>("elapsed_time"),
                                              field<&E::moving_time>("moving_time", optional),
                                              field<&E::start_date>("start_date"),
                                              field<&E::start_index>("start_index", optional),
                                              field<&E::end_index>("end_index", optional),
                                              field<&E::pr_rank>("pr_rank", optional),
                                              field<&E::average_watts>("average_watts", optional),
                                              field<&E::average_heartrate>("average_heartrate", optional),
                                              field<&E::max_heartrate>("max_heartrate", optional),
                                              field<&E::average_cadence>("average_cadence", optional),
                                              field<&E::distance>("distance", optional),
                                          }};
    return spec;
}

}  // namespace segments

// Differs from the answer's table in two keys: "id" becomes "effort_id", and the nested "activity"
// becomes a plain "activity_id". The two forms are therefore not interchangeable, and an answer
// body cannot stand in for a cache file.
const json::RecordSpec<SegmentEffortSummary>& record_spec(const SegmentEffortSummary*) {
    using E = SegmentEffortSummary;
    static const json::RecordSpec<E> spec{"SegmentEffortSummary",
                                          {
                                              field<&E::effort_id>("effort_id"),
                                              field<&E::activity_id>("activity_id", optional),
                                              field<&E::elapsed_time>("elapsed_time"),
                                              field<&E::moving_time>("moving_time", optional),
                                              field<&E::start_date>("start_date"),
                                              field<&E::start_index>("start_index", optional),
                                              field<&E::end_index>("end_index", optional),
                                              field<&E::pr_rank>("pr_rank", optional),
                                              field<&E::average_watts>("average_watts", optional),
                                              field<&E::average_heartrate>("average_heartrate", optional),
                                              field<&E::max_heartrate>("max_heartrate", optional),
                                              field<&E::average_cadence>("average_cadence", optional),
                                              field<&E::distance>("distance", optional),
                                          }};
    return spec;
}

// None of the three keys is marked optional or defaulted. Elements of `efforts` follow the
// SegmentEffortSummary table above, so a change there also changes the cache format.
const json::RecordSpec<CachedEffortsFile>& record_spec(const CachedEffortsFile*) {
    using C = CachedEffortsFile;
    static const json::RecordSpec<C> spec{"CachedEffortsFile",
                                          {
                                              field<&C::segment_id>("segment_id"),
                                              field<&C::efforts>("efforts"),
                                              field<&C::cached_at>("cached_at"),
                                          }};
    return spec;
}

// The top level is a bare array, so the vector itself is the document and no wrapping record is
// needed.
json::ReadResult<std::vector<segments::EffortResponse>> read_segment_effort_list(std::string_view body) {
    return json::read_document<std::vector<segments::EffortResponse>>(body);
}

// Only the form is judged: whether `cached_at` is too old, or `segment_id` is the one asked for,
// is left to the caller.
json::ReadResult<CachedEffortsFile> read_cached_efforts_file(std::string_view text) {
    return json::read_document<CachedEffortsFile>(text);
}

// Writes `cached_at` as it stands in the entry, so the caller sets the time beforehand.
Result<std::string> write_cached_efforts_file(const CachedEffortsFile& entry) { return json::write_document(entry); }

}  // namespace corvanta::strava
