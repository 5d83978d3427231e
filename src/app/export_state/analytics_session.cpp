/*
 * Passes each call of the handlers' interface on to a shared analytics client, which
 * start_analytics creates.
 */
#include "app/export_state/analytics_session.h"

#include "analytics/analytics.h"
#include "core/log.h"

namespace corvanta::app {

// The client must not be null, since the methods below use it without checking.
AnalyticsSession::AnalyticsSession(std::shared_ptr<analytics::Analytics> client) : client_(std::move(client)) {}

void AnalyticsSession::track(std::string_view event, json::Value properties) { client_->track(event, std::move(properties)); }

void AnalyticsSession::set_gpu_info(std::string adapter_name, std::string backend) {
    client_->set_gpu_info(std::move(adapter_name), std::move(backend));
}

std::optional<std::string> AnalyticsSession::gpu_adapter_name() const { return client_->gpu_adapter_name(); }

std::optional<std::string> AnalyticsSession::gpu_backend_name() const { return client_->gpu_backend(); }

std::shared_ptr<AnalyticsClient> start_analytics() {
    auto client = analytics::init(analytics::settings_from_environment());
    // With no client the caller gets null instead of an empty session, so it has to test the
    // result before use.
    if (!client) return nullptr;
    analytics::track_app_launched(*client);
    log::info("corvanta::app::state::defaults", "Analytics initialized");
    return std::make_shared<AnalyticsSession>(std::move(client));
}

}  // namespace corvanta::app
