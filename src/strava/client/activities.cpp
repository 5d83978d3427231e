#include "strava/client/activities.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "core/json/json.h"
#include "core/log.h"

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
                                                                     std::uint32_t per_page,
                                                                     std::optional<UtcSeconds> after,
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

void log_keys(std::int64_t activity_id, const std::vector<std::string>& keys) {
    log::event(log::Level::Info, "corvanta::strava::client::activities", "[STRAVA API] Activity streams raw response keys",
               {{"activity_id", activity_id}, {"requested_keys", kStreamKeys}, {"returned_keys", fmt::format("{}", keys)}});
}

}  // namespace

StravaResult<ActivityStreams> read_activity_streams_body(std::string_view body, std::int64_t activity_id) {
    // One typed pass for the usual answer; the slow path tells malformed JSON from a wrong shape.
    auto streams = json::read_document<StreamsResponse>(body);
    if (streams) {
        log_keys(activity_id, top_level_keys(body));
        return ActivityStreams::from_response(std::move(*streams));
    }
    auto tree = json::parse(body);
    if (!tree) return tl::unexpected(with_context("Failed to parse response", tree.error().to_string()));
    std::vector<std::string> keys;
    if (tree->is_object())
        for (const auto& m : tree->as_object()) keys.push_back(m.key);
    log_keys(activity_id, keys);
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
