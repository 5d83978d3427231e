#include "strava/service/service.h"

#include <system_error>

#include "core/thread_setup.h"

namespace corvanta::strava {

StravaService::StravaService(std::shared_ptr<Shared> shared, std::thread thread)
    : shared_(std::move(shared)), thread_(std::move(thread)) {}

StravaService::~StravaService() {
    shared_->cancel = true;
    (void)shared_->commands.try_send(command::Shutdown{});
    shared_->running = false;
    shared_->waker.notify();
    // A thread blocked on a full event queue must not wait for a UI that is joining it.
    shared_->events.close();
    if (thread_.joinable()) thread_.join();
}

StravaResult<void> StravaService::send(StravaCommand command) {
    if (shared_->commands.is_closed()) return tl::unexpected(StravaError::api("Failed to send command: channel closed"));
    if (!shared_->commands.try_send(std::move(command))) {
        const char* why = shared_->commands.is_closed() ? "channel closed" : "channel full";
        return tl::unexpected(StravaError::api(std::string("Failed to send command: ") + why));
    }
    return {};
}

StravaResult<void> StravaService::load_activity(std::int64_t activity_id, TokenResponse tokens) {
    shared_->cancel.exchange(true);
    shared_->waker.notify();
    return send(command::LoadActivity{activity_id, std::move(tokens)});
}

StravaResult<void> StravaService::enrich_project_segments(std::int64_t activity_id,
                                                          std::vector<activities::EffortResponse> segments,
                                                          TokenResponse tokens) {
    shared_->cancel.exchange(true);
    shared_->waker.notify();
    return send(command::EnrichProjectSegments{activity_id, std::move(segments), std::move(tokens)});
}

void StravaService::cancel() {
    shared_->cancel.exchange(true);
    shared_->waker.notify();
    (void)send(command::Cancel{});
}

std::optional<StravaEvent> StravaService::try_recv_event() { return shared_->events.try_recv(); }

std::optional<StravaEvent> StravaService::next_event(std::chrono::milliseconds timeout) {
    return shared_->events.recv_timeout(timeout);
}

tl::expected<std::unique_ptr<StravaService>, StravaError> spawn_strava_service(ServiceOptions options) {
    auto shared = std::make_shared<StravaService::Shared>();
    try {
        std::thread t([shared, options = std::move(options)]() mutable {
            prepare_current_thread("strava-service");
            service_thread_main(shared, std::move(options));
        });
        return std::make_unique<StravaService>(shared, std::move(t));
    } catch (const std::system_error& e) {
        return tl::unexpected(StravaError::service_init(std::string("Failed to spawn Strava thread: ") + e.what()));
    }
}

std::optional<std::uint8_t> max_heart_rate_from_zones(const AthleteZones& zones) {
    if (!zones.heart_rate || zones.heart_rate->zones.empty()) return std::nullopt;
    const auto& z = zones.heart_rate->zones;
    auto usable = [](std::int32_t v) { return v >= 1 && v <= 230; };
    if (usable(z.back().min)) return static_cast<std::uint8_t>(z.back().min);
    if (z.size() >= 2 && usable(z[z.size() - 2].max)) return static_cast<std::uint8_t>(z[z.size() - 2].max);
    return std::nullopt;
}

}  // namespace corvanta::strava
