#include "strava/stream_records.h"

namespace corvanta::strava {

using json::field;
using enum json::Missing;

const json::RecordSpec<Stream>& record_spec(const Stream*) {
    using S = Stream;
    static const json::RecordSpec<S> spec{"Stream",
                                          {
                                              field<&S::data>("data"),
                                              field<&S::series_type>("series_type", optional),
                                              field<&S::original_size>("original_size", optional),
                                              field<&S::resolution>("resolution", optional),
                                          }};
    return spec;
}

const json::RecordSpec<SegmentStreamsResponse>& record_spec(const SegmentStreamsResponse*) {
    using S = SegmentStreamsResponse;
    static const json::RecordSpec<S> spec{"SegmentStreamsResponse",
                                          {
                                              field<&S::distance>("distance", optional),
                                              field<&S::altitude>("altitude", optional),
                                              field<&S::grade_smooth>("grade_smooth", optional),
                                          }};
    return spec;
}

namespace {

// The ten activity streams, by the same keys in the wire form and in the cache.
template <class S>
json::RecordSpec<S> activity_stream_fields(const char* name) {
    return json::RecordSpec<S>{name,
                               {
                                   field<&S::time>("time", optional),
                                   field<&S::latlng>("latlng", optional),
                                   field<&S::distance>("distance", optional),
                                   field<&S::altitude>("altitude", optional),
                                   field<&S::heartrate>("heartrate", optional),
                                   field<&S::cadence>("cadence", optional),
                                   field<&S::watts>("watts", optional),
                                   field<&S::temp>("temp", optional),
                                   field<&S::grade_smooth>("grade_smooth", optional),
                                   field<&S::velocity_smooth>("velocity_smooth", optional),
                               }};
}

}  // namespace

const json::RecordSpec<StreamsResponse>& record_spec(const StreamsResponse*) {
    static const auto spec = activity_stream_fields<StreamsResponse>("StreamsResponse");
    return spec;
}

namespace {

template <typename T>
std::optional<std::vector<T>> take_data(std::optional<TypedStream<T>>& stream) {
    if (!stream) return std::nullopt;
    return std::move(stream->data);
}

}  // namespace

ActivityStreams ActivityStreams::from_response(StreamsResponse r) {
    return ActivityStreams{take_data(r.time),         take_data(r.latlng),         take_data(r.distance), take_data(r.altitude),
                           take_data(r.heartrate),    take_data(r.cadence),        take_data(r.watts),    take_data(r.temp),
                           take_data(r.grade_smooth), take_data(r.velocity_smooth)};
}

const json::RecordSpec<ActivityStreams>& record_spec(const ActivityStreams*) {
    static const auto spec = activity_stream_fields<ActivityStreams>("ActivityStreams");
    return spec;
}

const json::RecordSpec<CachedSegmentStreams>& record_spec(const CachedSegmentStreams*) {
    using S = CachedSegmentStreams;
    static const json::RecordSpec<S> spec{"CachedSegmentStreams",
                                          {
                                              field<&S::segment_id>("segment_id"),
                                              field<&S::distance>("distance", optional),
                                              field<&S::altitude>("altitude", optional),
                                              field<&S::grade_smooth>("grade_smooth", optional),
                                              field<&S::cached_at>("cached_at"),
                                          }};
    return spec;
}

const json::RecordSpec<CachedActivityStreams>& record_spec(const CachedActivityStreams*) {
    using S = CachedActivityStreams;
    static const json::RecordSpec<S> spec{"CachedActivityStreams",
                                          {
                                              field<&S::activity_id>("activity_id"),
                                              field<&S::streams>("streams"),
                                              field<&S::cached_at>("cached_at"),
                                          }};
    return spec;
}

json::ReadResult<SegmentStreamsResponse> read_segment_streams_response(std::string_view body) {
    return json::read_document<SegmentStreamsResponse>(body);
}

json::ReadResult<StreamsResponse> read_streams_response(std::string_view body) {
    return json::read_document<StreamsResponse>(body);
}

json::ReadResult<CachedSegmentStreams> read_cached_segment_streams(std::string_view text) {
    return json::read_document<CachedSegmentStreams>(text);
}

json::ReadResult<CachedActivityStreams> read_cached_activity_streams(std::string_view text) {
    return json::read_document<CachedActivityStreams>(text);
}

Result<std::string> write_cached_segment_streams(const CachedSegmentStreams& entry) { return json::write_document(entry); }

Result<std::string> write_cached_activity_streams(const CachedActivityStreams& entry) { return json::write_document(entry); }

}  // namespace corvanta::strava
