#pragma once
// The long operations of the service thread: loading one activity with its segments in paced
// batches, and refreshing the segments of a loaded project. They report through events and end
// with a LoadOutcome; cancel (and shut-down) are read between steps and wake the pauses.
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "core/channel.h"
#include "strava/client/segments.h"
#include "strava/client/strava_client.h"
#include "strava/service/messages.h"
#include "strava/waker.h"

namespace corvanta::strava::service::background {

// What a running load reads and writes besides its inputs.
struct LoadContext {
    Channel<StravaEvent>& events;
    const std::atomic<bool>& cancel;
    const std::atomic<bool>& running;
    Waker& waker;
    // Sleeps for a rate-limit pause; by default a wait on `waker` that cancel and shut-down end.
    std::function<void(std::chrono::seconds)> sleep;

    [[nodiscard]] bool stopping() const { return cancel.load() || !running.load(); }
    void send(StravaEvent e) const { (void)events.send(std::move(e)); }  // a gone UI is ignored
    void pause(std::chrono::seconds s) const;
};

[[nodiscard]] LoadOutcome load_activity_with_efforts(std::int64_t activity_id, const TokenResponse& tokens,
                                                     const LoadContext& context);
[[nodiscard]] LoadOutcome enrich_project_segments(std::int64_t activity_id,
                                                  const std::vector<activities::EffortResponse>& segments,
                                                  const TokenResponse& tokens, const LoadContext& context);

using BatchItem = std::pair<std::size_t, const activities::EffortResponse*>;

// One batch, its requests in flight together; results in batch order.
[[nodiscard]] std::vector<SegmentLoadResult> load_segment_batch_parallel(const StravaClient& client, std::int64_t activity_id,
                                                                         std::span<const BatchItem> batch,
                                                                         const ActivityStreams* streams);

[[nodiscard]] SegmentEffortsSummary summarize_segment_efforts(const std::vector<SegmentEffortSummary>& efforts,
                                                              std::int64_t activity_id, json::DateTime current_start);
[[nodiscard]] std::optional<std::vector<float>> gradient_profile_from_streams(const SegmentStreams& streams);

}  // namespace corvanta::strava::service::background
