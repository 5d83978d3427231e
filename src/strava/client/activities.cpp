#include "strava/client/activities.h"

#include <algorithm>
#include <fmt/format.h>

#include "core/json/json.h"
#include "core/log.h"
#include "telemetry/point.h"

namespace corvanta::strava::client::activities {

std::string list_endpoint(std::uint32_t page, std::uint32_t per_page, std::optional<UtcSeconds> after,
                          std::optional<UtcSeconds> before) {
    std::string e = fmt::format("/athlete/activities?page={}&per_page={}", page, per_page);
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
    return client.get(list_endpoint(page, per_page, after, before), read_activity_list);
}

namespace {

// The member names of a top-level JSON object, read without building the document (the answer of
// a long ride is several megabytes). Only called on text that parsed.
std::vector<std::string> top_level_keys(std::string_view text) {
    std::vector<std::string> keys;
    std::size_t i = text.find_first_not_of(" \t\r\n");
    if (i == std::string_view::npos || text[i] != '{') return keys;
    int depth = 0;
    bool expect_key = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            const std::size_t start = ++i;
            while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
            if (depth == 1 && expect_key) {
                // Keys with escapes are rare; decode them through the reader.
                std::string_view raw = text.substr(start - 1, i - start + 2);
                auto decoded = json::read_document<std::string>(raw);
                keys.push_back(decoded ? *decoded : std::string(raw.substr(1, raw.size() - 2)));
                expect_key = false;
            }
        } else if (c == '{' || c == '[') {
            ++depth;
            expect_key = depth == 1 && c == '{';
        } else if (c == '}' || c == ']') {
            --depth;
        } else if (c == ',' && depth == 1) {
            expect_key = true;
        }
    }
    return keys;
}

// The keys come from the server: the line shows a bounded number of them, each cut short and
// with quotes, backslashes and control characters escaped, so that they cannot forge log lines.
constexpr std::size_t kLoggedKeys = 20;
constexpr std::size_t kLoggedKeyBytes = 64;

std::string quoted_key(std::string_view key) {
    if (key.size() > kLoggedKeyBytes) {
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

std::string keys_text(const std::vector<std::string>& keys) {
    std::string out = "[";
    for (std::size_t i = 0; i < keys.size() && i < kLoggedKeys; ++i) out += (i ? ", " : "") + quoted_key(keys[i]);
    if (keys.size() > kLoggedKeys) out += fmt::format(", ... {} more", keys.size() - kLoggedKeys);
    return out + "]";
}

void log_keys(std::int64_t activity_id, const std::vector<std::string>& keys) {
    log::event(log::Level::Info, "corvanta::strava::client::activities", "[STRAVA API] Activity streams raw response keys",
               {{"activity_id", activity_id}, {"requested_keys", kStreamKeys}, {"returned_keys", keys_text(keys)}});
}

// A stream with a null sample fails the whole set; the log names the first such sample.
void log_null_sample(std::int64_t activity_id, const json::Value& tree) {
    if (!tree.is_object()) return;
    for (const auto& m : tree.as_object()) {
        const json::Value* data = m.value.is_object() ? m.value.find("data") : nullptr;
        if (!data || !data->is_array()) continue;
        const auto& samples = data->as_array();
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const bool null_pair =
                samples[i].is_array() && std::any_of(samples[i].as_array().begin(), samples[i].as_array().end(),
                                                     [](const json::Value& x) { return x.is_null(); });
            if (samples[i].is_null() || null_pair) {
                log::event(log::Level::Warn, "corvanta::strava::client::activities",
                           "[STRAVA API] Activity stream has a null sample; the streams are not used",
                           {{"activity_id", activity_id}, {"stream", quoted_key(m.key)}, {"index", i}});
                return;
            }
        }
    }
}

// Every sample but a stream's last is followed by a comma, and a position holds one more: an answer
// with more commas than ten full streams could hold is refused before it is read at all.
constexpr std::size_t kMaxStreamsCommas = 11 * kMaxStreamSamples + 4096;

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
    const std::size_t n = s ? s->data.size() : 0;
    return {name, n, n * sizeof(T)};
}

// The samples and bytes the answer stands for once it is a track.
std::optional<std::string> cost_over_budget(const StreamsResponse& r) {
    const StreamCost streams[] = {
        cost_of("time", r.time),           cost_of("latlng", r.latlng),       cost_of("distance", r.distance),
        cost_of("altitude", r.altitude),   cost_of("heartrate", r.heartrate), cost_of("cadence", r.cadence),
        cost_of("watts", r.watts),         cost_of("temp", r.temp),           cost_of("grade_smooth", r.grade_smooth),
        cost_of("velocity_smooth", r.velocity_smooth),
    };
    std::size_t bytes = streams[0].samples * sizeof(telemetry::TelemetryPoint);  // a point a time sample
    for (const StreamCost& c : streams) {
        if (c.samples > kMaxStreamSamples)
            return fmt::format("{} samples of {}, at most {}", c.samples, c.name, kMaxStreamSamples);
        bytes += c.bytes;
    }
    if (bytes > kMaxStreamsCostBytes)
        return fmt::format("{} MB as a track, at most {} MB", (bytes + (1u << 20) - 1) >> 20, kMaxStreamsCostBytes >> 20);
    return std::nullopt;
}

}  // namespace

StravaResult<ActivityStreams> read_activity_streams_body(std::string_view body, std::int64_t activity_id) {
    if (const auto commas = static_cast<std::size_t>(std::count(body.begin(), body.end(), ',')); commas > kMaxStreamsCommas) {
        log::event(log::Level::Warn, "corvanta::strava::client::activities",
                   "[STRAVA API] Activity streams answer refused: more samples than are read",
                   {{"activity_id", activity_id}, {"bytes", body.size()}, {"commas", commas}});
        return tl::unexpected(
            over_budget(fmt::format("{} bytes holding more than {} samples in a stream", body.size(), kMaxStreamSamples)));
    }
    // One typed pass for the usual answer; the slow path tells malformed JSON from a wrong shape.
    auto streams = json::read_document<StreamsResponse>(body);
    if (streams) {
        log_keys(activity_id, top_level_keys(body));
        if (auto over = cost_over_budget(*streams)) {
            log::event(log::Level::Warn, "corvanta::strava::client::activities",
                       "[STRAVA API] Activity streams answer refused: it costs more than is read",
                       {{"activity_id", activity_id}, {"cost", *over}});
            return tl::unexpected(over_budget(std::move(*over)));
        }
        return ActivityStreams::from_response(std::move(*streams));
    }
    auto tree = json::parse(body);
    if (!tree) return tl::unexpected(with_context("Failed to parse response", tree.error().to_string()));
    std::vector<std::string> keys;
    if (tree->is_object())
        for (const auto& m : tree->as_object()) keys.push_back(m.key);
    log_keys(activity_id, keys);
    log_null_sample(activity_id, *tree);
    auto shaped = json::read_tree<StreamsResponse>(*tree);
    const std::string message = shaped ? streams.error().to_string() : shaped.error().to_string();
    return tl::unexpected(StravaError::api("Failed to parse streams response: " + message));
}

StravaResult<ActivityStreams> get_activity_streams(const StravaClient& client, std::int64_t activity_id) {
    auto body = client.get_body(streams_endpoint(activity_id));
    if (!body) return tl::unexpected(std::move(body.error()));
    return read_activity_streams_body(*body, activity_id);
}

StravaResult<DetailedActivityResponse> get_activity_with_efforts(const StravaClient& client, std::int64_t activity_id) {
    return client.get(activity_with_efforts_endpoint(activity_id), read_detailed_activity);
}

}  // namespace corvanta::strava::client::activities
