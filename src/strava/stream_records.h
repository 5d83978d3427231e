#pragma once
// Strava sample streams: the segment streams answer, an activity's ten channels as the program
// keeps them, and the two stream cache files.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/record.h"
#include "core/result.h"

namespace corvanta::strava {

// One stream of a segment streams answer.
struct Stream {
    std::vector<double> data;
    std::optional<std::string> series_type;
    std::optional<std::int32_t> original_size;
    std::optional<std::string> resolution;
    bool operator==(const Stream&) const = default;
};

// Answer of "/segments/<id>/streams?keys=distance,altitude,grade_smooth&key_by_type=true".
struct SegmentStreamsResponse {
    std::optional<Stream> distance;
    std::optional<Stream> altitude;
    std::optional<Stream> grade_smooth;
    bool operator==(const SegmentStreamsResponse&) const = default;
};

using LatLng = std::array<double, 2>;  // degrees: latitude, longitude

// One stream of an activity streams answer; the element type depends on the stream kind.
template <typename T>
struct TypedStream {
    std::vector<T> data;
    std::optional<std::string> series_type;
    std::optional<std::int32_t> original_size;
    std::optional<std::string> resolution;
    bool operator==(const TypedStream&) const = default;
};

template <typename T>
const json::RecordSpec<TypedStream<T>>& record_spec(const TypedStream<T>*) {
    using S = TypedStream<T>;
    using json::field;
    using enum json::Missing;
    static const json::RecordSpec<S> spec{"Stream",
                                          {
                                              field<&S::data>("data"),
                                              field<&S::series_type>("series_type", optional),
                                              field<&S::original_size>("original_size", optional),
                                              field<&S::resolution>("resolution", optional),
                                          }};
    return spec;
}

// Answer of "/activities/<id>/streams?keys=...&key_by_type=true".
struct StreamsResponse {
    std::optional<TypedStream<std::int32_t>> time;
    std::optional<TypedStream<LatLng>> latlng;
    std::optional<TypedStream<double>> distance;
    std::optional<TypedStream<double>> altitude;
    std::optional<TypedStream<std::int32_t>> heartrate;
    std::optional<TypedStream<std::int32_t>> cadence;
    std::optional<TypedStream<std::int32_t>> watts;
    std::optional<TypedStream<std::int32_t>> temp;
    std::optional<TypedStream<double>> grade_smooth;
    std::optional<TypedStream<double>> velocity_smooth;
    bool operator==(const StreamsResponse&) const = default;
};

// An activity's channels, one value per sample; a channel the activity lacks is absent. Written
// with every key, null for an absent channel and for a non-finite float sample.
struct ActivityStreams {
    std::optional<std::vector<std::int32_t>> time;  // s from the start
    std::optional<std::vector<LatLng>> latlng{};
    std::optional<std::vector<double>> distance{};         // m
    std::optional<std::vector<double>> altitude{};         // m
    std::optional<std::vector<std::int32_t>> heartrate{};  // bpm
    std::optional<std::vector<std::int32_t>> cadence{};    // rpm
    std::optional<std::vector<std::int32_t>> watts{};      // W
    std::optional<std::vector<std::int32_t>> temp{};       // °C
    std::optional<std::vector<double>> grade_smooth{};     // %
    std::optional<std::vector<double>> velocity_smooth{};  // m/s

    // Keeps each stream's `data`; a stream missing from the answer stays absent.
    static ActivityStreams from_response(StreamsResponse response);
    bool operator==(const ActivityStreams&) const = default;
};

// Entry of the "segment-streams" cache: the `data` of each stream of the answer.
struct CachedSegmentStreams {
    std::int64_t segment_id = 0;
    std::optional<std::vector<double>> distance;
    std::optional<std::vector<double>> altitude;
    std::optional<std::vector<double>> grade_smooth;
    std::uint64_t cached_at = 0;  // Unix seconds
    bool operator==(const CachedSegmentStreams&) const = default;
};

// Entry of the "activity-streams" cache.
struct CachedActivityStreams {
    std::int64_t activity_id = 0;
    ActivityStreams streams;
    std::uint64_t cached_at = 0;  // Unix seconds
    bool operator==(const CachedActivityStreams&) const = default;
};

const json::RecordSpec<Stream>& record_spec(const Stream*);
const json::RecordSpec<SegmentStreamsResponse>& record_spec(const SegmentStreamsResponse*);
const json::RecordSpec<StreamsResponse>& record_spec(const StreamsResponse*);
const json::RecordSpec<ActivityStreams>& record_spec(const ActivityStreams*);
const json::RecordSpec<CachedSegmentStreams>& record_spec(const CachedSegmentStreams*);
const json::RecordSpec<CachedActivityStreams>& record_spec(const CachedActivityStreams*);

[[nodiscard]] json::ReadResult<SegmentStreamsResponse> read_segment_streams_response(std::string_view body);
[[nodiscard]] json::ReadResult<StreamsResponse> read_streams_response(std::string_view body);
[[nodiscard]] json::ReadResult<CachedSegmentStreams> read_cached_segment_streams(std::string_view text);
[[nodiscard]] json::ReadResult<CachedActivityStreams> read_cached_activity_streams(std::string_view text);

[[nodiscard]] Result<std::string> write_cached_segment_streams(const CachedSegmentStreams& entry);
[[nodiscard]] Result<std::string> write_cached_activity_streams(const CachedActivityStreams& entry);

}  // namespace corvanta::strava
