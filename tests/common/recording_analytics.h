/*
 * Keeps tracked events in memory: track() appends to a public vector, and names() lists the event
 * names in the same order, repeats included. Nothing is locked, so tracking and reading must not
 * overlap across threads.
 */
#pragma once
// An analytics client that keeps every event it is given, in order.
#include <string>
#include <string_view>
#include <vector>

#include "app/export_state/analytics_client.h"

namespace corvanta::testing {

struct TrackedEvent {
    std::string name;
    json::Value properties;
};

struct RecordingAnalytics final : app::AnalyticsClient {
    std::vector<TrackedEvent> events;
    void track(std::string_view event, json::Value properties) override {
        events.push_back({std::string(event), std::move(properties)});
    }
    // Discarded, so the two getters below stay empty even after this call.
    void set_gpu_info(std::string, std::string) override {}
    std::optional<std::string> gpu_adapter_name() const override { return std::nullopt; }
    std::optional<std::string> gpu_backend_name() const override { return std::nullopt; }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : events) out.push_back(e.name);
        return out;
    }
};

}  // namespace corvanta::testing
