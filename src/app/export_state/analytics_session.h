#pragma once
// The analytics client the application state holds: the worker-backed client behind the
// interface the handlers call.
#include <memory>

#include "app/export_state/analytics_client.h"

namespace corvanta::analytics {
class Analytics;
}

namespace corvanta::app {

class AnalyticsSession final : public AnalyticsClient {
public:
    explicit AnalyticsSession(std::shared_ptr<analytics::Analytics> client);
    void track(std::string_view event, json::Value properties) override;
    void set_gpu_info(std::string adapter_name, std::string backend) override;
    [[nodiscard]] std::optional<std::string> gpu_adapter_name() const override;
    [[nodiscard]] std::optional<std::string> gpu_backend_name() const override;

private:
    std::shared_ptr<analytics::Analytics> client_;
};

// Starts analytics from the settings and sends the launch events; none unless both the project
// key and the capture address are configured.
[[nodiscard]] std::shared_ptr<AnalyticsClient> start_analytics();

}  // namespace corvanta::app
