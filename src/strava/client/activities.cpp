/*
 * Builds the endpoints of the activity requests and turns the answers into records or a
 * StravaError. The list and the single activity pass straight through client.get with a budget and
 * a reader. Streams take a longer path: the body is fetched as text, measured while still text,
 * parsed once, costed as the track it would become, and only then converted. Nothing is kept
 * between calls; the helpers in the unnamed namespace measure, log and word the refusals.
 */
#include "strava/client/activities.h"

#include <fmt/format.h>

#include "core/json/json.h"
#include "core/log.h"
#include "strava/client/streams_answer.h"
#include "telemetry/point.h"

namespace corvanta::strava::client::activities {

std::string list_endpoint(std::uint32_t page, std::uint32_t per_page, std::optional<UtcSeconds> after,
                          std::optional<UtcSeconds> before) {
    std::string e = fmt::format("/athlete/activities?page={}&per_page={}", page, per_page);
    // An absent bound leaves its parameter out of the query; a given one is sent as whole Unix
    // seconds.
    if (after) e += fmt::format("&after={}", after->time_since_epoch().count());
    if (before) e += fmt::format("&before={}", before->time_since_epoch().count());
    return e;
}

std::string streams_endpoint(std::int64_t activity_id) {
    return fmt::format("/activities/{}/streams?keys={}&key_by_type=true", activity_id, kStreamKeys);
}

std::string activity_with_efforts_endpoint(std::int64_t activity_id) {
    return fmt::format("/activities/{}?include_all_efforts=true", activity_id);
}

StravaResult<std::vector<ActivityResponse>> list_athlete_activities(const StravaClient& client, std::uint32_t page,
                                                                    std::uint32_t per_page, std::optional<UtcSeconds> after,
                                                                    std::optional<UtcSeconds> before) {
    return client.get(list_endpoint(page, per_page, after, before), kListBudget, read_activity_list);
}

namespace {

// The keys come from the server: the line shows a bounded number of them, each cut short and
// with quotes, backslashes and control characters escaped, so that they cannot forge log lines.
constexpr std::size_t kLoggedKeys = 20;
constexpr std::size_t kLoggedKeyBytes = 64;

std::string quoted_key(std::string_view key) {
    if (key.size() > kLoggedKeyBytes) {
        // The key is longer than 64 bytes here, so key[64] exists. With a three-byte character at
        // bytes 63 to 65, byte 64 is a continuation byte, cut steps back to 63 and the character
        // is dropped whole.
        std::size_t cut = kLoggedKeyBytes;
        while (cut > 0 && (static_cast<unsigned char>(key[cut]) & 0xC0) == 0x80) --cut;  // whole characters
        key = key.substr(0, cut);
    }
    std::string out = "\"";
    for (const char c : key) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            out += fmt::format("\\u{:04x}", static_cast<unsigned char>(c));
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string keys_text(const streams_answer::TopLevel& top) {
    std::string out = "[";
    for (std::size_t i = 0; i < top.members.size() && i < kLoggedKeys; ++i)
        out += (i ? ", " : "") + quoted_key(top.members[i].key);
    // Counted from top.count, not from the keys printed: 25 keys end in ", ... 5 more".
    if (top.count > kLoggedKeys) out += fmt::format(", ... {} more", top.count - kLoggedKeys);
    return out + "]";
}

void log_keys(std::int64_t activity_id, const streams_answer::TopLevel& top) {
    log::event(log::Level::Info, "corvanta::strava::client::activities", "[STRAVA API] Activity streams raw response keys",
               {{"activity_id", activity_id}, {"requested_keys", kStreamKeys}, {"returned_keys", keys_text(top)}});
}

// A stream with a null sample fails the whole set; the log and the error name the first such sample.
std::optional<StravaError::UnreadSample> log_null_sample(std::int64_t activity_id, std::string_view body) {
    auto null = streams_answer::first_null_sample(body);
    if (!null) return std::nullopt;
    // The name is logged before the return below moves it out of null.
    log::event(log::Level::Warn, "corvanta::strava::client::activities",
               "[STRAVA API] Activity stream has a null sample; the streams are not used",
               {{"activity_id", activity_id}, {"stream", quoted_key(null->stream)}, {"index", null->index}});
    return StravaError::UnreadSample{std::move(null->stream), null->index};
}

// The 2 says that a position takes two values a sample. These names, kStreamKeys and the list in
// cost_over_budget have to be kept in step: a stream left out here is not counted before the
// parse.
constexpr streams_answer::StreamShape kShapes[] = {
    {"time"},    {"latlng", 2}, {"distance"}, {"altitude"},     {"heartrate"},
    {"cadence"}, {"watts"},     {"temp"},     {"grade_smooth"}, {"velocity_smooth"},
};

StravaError over_budget(std::string what) {
    return StravaError::api("Failed to parse streams response: the answer costs more than is read: " + std::move(what));
}

// A stream's name, samples and bytes.
struct StreamCost {
    const char* name;
    std::size_t samples, bytes;
};

template <typename T>
StreamCost cost_of(const char* name, const std::optional<TypedStream<T>>& s) {
    // An absent stream costs nothing. The bytes are those of the elements themselves, at the size
    // of their parsed type.
    const std::size_t n = s ? s->data.size() : 0;
    return {name, n, n * sizeof(T)};
}

// The samples and bytes the answer stands for once it is a track.
std::optional<std::string> cost_over_budget(const StreamsResponse& r) {
    const StreamCost streams[] = {
        cost_of("time", r.time),
        cost_of("latlng", r.latlng),
        cost_of("distance", r.distance),
        cost_of("altitude", r.altitude),
        cost_of("heartrate", r.heartrate),
        cost_of("cadence", r.cadence),
        cost_of("watts", r.watts),
        cost_of("temp", r.temp),
        cost_of("grade_smooth", r.grade_smooth),
        cost_of("velocity_smooth", r.velocity_smooth),
    };
    // This relies on time being first in the array. A million time samples at about 200 bytes a
    // point take some 200 of the 268 million bytes allowed, before the streams themselves are
    // added.
    std::size_t bytes = streams[0].samples * sizeof(telemetry::TelemetryPoint);  // a point a time sample
    for (const StreamCost& c : streams) {
        if (c.samples > kMaxStreamSamples)
            return fmt::format("{} samples of {}, at most {}", c.samples, c.name, kMaxStreamSamples);
        bytes += c.bytes;
    }
    // The size is rounded up to whole megabytes, so one byte over the limit reads as 257 against
    // 256 and not as 256 against 256.
    if (bytes > kMaxStreamsCostBytes)
        return fmt::format("{} MB as a track, at most {} MB", (bytes + (1u << 20) - 1) >> 20, kMaxStreamsCostBytes >> 20);
    return std::nullopt;
}

}  // namespace

// The order of the checks keeps the cost down: total values, then samples per stream, both on the
// text, then the parse, then the cost of the parsed streams. Each step runs only if the one before
// it passed.
StravaResult<ActivityStreams> read_activity_streams_body(std::string_view body, std::int64_t activity_id) {
    // The reason goes into the log first and is then moved into the error, so the two always
    // agree.
    const auto refuse = [&](std::string message, std::string why) {
        log::event(log::Level::Warn, "corvanta::strava::client::activities", std::move(message),
                   {{"activity_id", activity_id}, {"bytes", body.size()}, {"cost", why}});
        return tl::unexpected(over_budget(std::move(why)));
    };
    if (auto within = check_answer(body, kStreamsBudget); !within)
        return refuse("[STRAVA API] Activity streams answer refused: more samples than are read", within.error().message);
    const auto top = streams_answer::top_level_members(body);
    // The total alone does not bound one stream: 2,000,000 time samples fit a budget of about
    // eleven million values, yet are twice what a stream may hold.
    if (auto over = streams_answer::over_samples(top.members, kShapes, kMaxStreamSamples))
        return refuse("[STRAVA API] Activity streams answer refused: more samples than are read", std::move(*over));
    auto streams = json::read_document<StreamsResponse>(body);
    // Malformed JSON returns before the keys are logged. A well-formed answer of the wrong shape
    // logs its keys and carries the first null sample, if there is one, in unread_sample.
    if (!streams) {
        // Told without a second reading of the whole document: the syntax first, then the shape.
        if (auto bad = streams_answer::syntax_error(body))
            return tl::unexpected(with_context("Failed to parse response", bad->to_string()));
        log_keys(activity_id, top);
        auto error = StravaError::api("Failed to parse streams response: " + streams.error().to_string());
        error.unread_sample = log_null_sample(activity_id, body);
        return tl::unexpected(std::move(error));
    }
    // Logged ahead of the cost check, so an answer refused for its cost still has its keys in the
    // log.
    log_keys(activity_id, top);
    if (auto over = cost_over_budget(*streams))
        return refuse("[STRAVA API] Activity streams answer refused: it costs more than is read", std::move(*over));
    return ActivityStreams::from_response(std::move(*streams));
}

StravaResult<ActivityStreams> get_activity_streams(const StravaClient& client, std::int64_t activity_id) {
    auto body = client.get_body(streams_endpoint(activity_id), kStreamsBudget);
    if (!body) return tl::unexpected(std::move(body.error()));
    // The reader gets a view of the text, which body keeps alive until the call returns.
    return read_activity_streams_body(*body, activity_id);
}

StravaResult<DetailedActivityResponse> get_activity_with_efforts(const StravaClient& client, std::int64_t activity_id) {
    return client.get(activity_with_efforts_endpoint(activity_id), kActivityBudget, read_detailed_activity);
}

}  // namespace corvanta::strava::client::activities
