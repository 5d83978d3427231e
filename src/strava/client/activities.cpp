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

StravaResult<ActivityStreams> read_activity_streams_body(std::string_view body, std::int64_t activity_id) {
    auto tree = json::parse(body);
    if (!tree) return tl::unexpected(with_context("Failed to parse response", tree.error().to_string()));
    std::vector<std::string> keys;
    if (tree->is_object())
        for (const auto& m : tree->as_object()) keys.push_back(m.key);
    log::event(log::Level::Info, "corvanta::strava::client::activities", "[STRAVA API] Activity streams raw response keys",
               {{"activity_id", activity_id}, {"requested_keys", kStreamKeys}, {"returned_keys", fmt::format("{}", keys)}});
    auto streams = json::read_tree<StreamsResponse>(*tree);
    if (!streams) return tl::unexpected(StravaError::api("Failed to parse streams response: " + streams.error().to_string()));
    return ActivityStreams::from_response(std::move(*streams));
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
