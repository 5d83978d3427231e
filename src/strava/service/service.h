#pragma once
// The handle of the "strava-service" thread. The UI sends commands without ever waiting (a full
// queue is an error) and drains events on its poll tick. Dropping the handle raises cancel, wakes
// every pause and wait of the thread and joins it, so closing never hangs on a paced load.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "core/channel.h"
#include "strava/oauth/sign_in.h"
#include "strava/service/messages.h"
#include "strava/strava_error.h"
#include "strava/waker.h"

namespace corvanta::strava {

struct ServiceOptions {
    // Rate-limit pauses; empty: a wait that cancel and shut-down end (tests record the length).
    std::function<void(std::chrono::seconds)> sleep;
    // Browser and callback time-out of the sign-in (tests).
    oauth::SignInHooks sign_in;
};

class StravaService {
public:
    struct Shared {
        Channel<StravaCommand> commands{4};
        Channel<StravaEvent> events{64};
        std::atomic<bool> running{true};
        std::atomic<bool> cancel{false};
        Waker waker;
    };

    StravaService(std::shared_ptr<Shared> shared, std::thread thread);
    ~StravaService();
    StravaService(const StravaService&) = delete;
    StravaService& operator=(const StravaService&) = delete;

    // "Failed to send command: channel full" when four commands wait, "...: channel closed" after
    // the thread has ended.
    [[nodiscard]] StravaResult<void> send(StravaCommand command);
    // Raise cancel first, so the newest pick wins.
    [[nodiscard]] StravaResult<void> load_activity(std::int64_t activity_id, TokenResponse tokens);
    [[nodiscard]] StravaResult<void> enrich_project_segments(std::int64_t activity_id,
                                                             std::vector<activities::EffortResponse> segments,
                                                             TokenResponse tokens);
    void cancel();

    // The next event when one is waiting; none when the queue is empty or closed. Never waits.
    [[nodiscard]] std::optional<StravaEvent> try_recv_event();
    // Waits up to `timeout` for the next event (tests and the headless harness).
    [[nodiscard]] std::optional<StravaEvent> next_event(std::chrono::milliseconds timeout);

private:
    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};

[[nodiscard]] tl::expected<std::unique_ptr<StravaService>, StravaError> spawn_strava_service(ServiceOptions options = {});

// The body of "strava-service".
void service_thread_main(std::shared_ptr<StravaService::Shared> shared, ServiceOptions options);

// The maximum heart rate the zones imply: the last zone's min when in 1..230, else the max of the
// zone before it when in 1..230.
[[nodiscard]] std::optional<std::uint8_t> max_heart_rate_from_zones(const AthleteZones& zones);

}  // namespace corvanta::strava
