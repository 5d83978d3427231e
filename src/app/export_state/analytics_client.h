#pragma once
// The product-analytics client as the export handlers use it: events with ordered properties
// and the GPU facts that later events carry. Absent in AppState when analytics is off.
#include <optional>
#include <string>
#include <string_view>

#include "core/json/value.h"

namespace corvanta::app {

class AnalyticsClient {
public:
    virtual ~AnalyticsClient() = default;
    // Queues one event; the client adds its common properties and never blocks.
    virtual void track(std::string_view event, json::Value properties) = 0;
    virtual void set_gpu_info(std::string adapter_name, std::string backend) = 0;
    [[nodiscard]] virtual std::optional<std::string> gpu_adapter_name() const = 0;
    [[nodiscard]] virtual std::optional<std::string> gpu_backend_name() const = 0;
};

}  // namespace corvanta::app
