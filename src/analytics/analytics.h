#pragma once
// Product analytics: events queued on the UI thread with the installation's common properties and
// sent one by one by the "analytics-worker" thread to the capture endpoint. Nothing is sent unless
// both the project key and the capture address are configured; nothing is stored or retried.
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>

#include "analytics/system_info.h"
#include "core/channel.h"
#include "core/json/value.h"

namespace corvanta::analytics {

inline constexpr const char* kProjectKeyVariable = "ANALYTICS_PROJECT_KEY";
inline constexpr const char* kCaptureAddressVariable = "ANALYTICS_CAPTURE_URL";

struct AnalyticsEvent {
    std::string name;
    json::Value properties;
    std::chrono::system_clock::time_point queued_at;
};

// The facts shared with the GPU probe, behind a reader-writer lock.
struct SharedSystemInfo {
    mutable std::shared_mutex mutex;  // guards info and poisoned
    AnalyticsSystemInfo info;
    bool poisoned = false;
};

struct AnalyticsSettings {
    std::string project_key;
    std::string capture_base;  // the endpoint is <base>/capture/
    std::filesystem::path device_id_folder;
};

// The settings from the environment (usually `.env`); neither has a default.
[[nodiscard]] AnalyticsSettings settings_from_environment();

class Analytics {
public:
    Analytics(ChannelPtr<AnalyticsEvent> events, std::shared_ptr<const std::string> device_id,
              std::shared_ptr<SharedSystemInfo> facts);
    // Drops the sending end: the worker sends what is queued and ends; nothing waits for it.
    ~Analytics();
    Analytics(const Analytics&) = delete;
    Analytics& operator=(const Analytics&) = delete;

    // Adds the common properties the object lacks and queues the event; never blocks or fails.
    void track(std::string_view name, json::Value properties) const;
    // Queues an event exactly as given (no common properties).
    void queue_raw(std::string_view name, json::Value properties) const;
    void set_gpu_info(std::optional<std::string> adapter_name, std::optional<std::string> backend);
    [[nodiscard]] std::optional<std::string> gpu_adapter_name() const;
    [[nodiscard]] std::optional<std::string> gpu_backend() const;
    [[nodiscard]] const std::string& device_id() const { return *device_id_; }
    [[nodiscard]] std::shared_ptr<SharedSystemInfo> facts() const { return facts_; }

private:
    ChannelPtr<AnalyticsEvent> events_;
    std::shared_ptr<const std::string> device_id_;
    std::shared_ptr<SharedSystemInfo> facts_;
};

// Starts the worker (and the GPU probe unless `probe_gpu` is false). None without a key or a
// capture address, when the address is neither https nor loopback, or when the worker cannot start.
[[nodiscard]] std::shared_ptr<Analytics> init(const AnalyticsSettings& settings, bool probe_gpu = true);

// "app_launched" with cold_start, then "$set" with the person properties.
void track_app_launched(const Analytics& client);

// The capture body: api_key, event, distinct_id, timestamp, properties, compact.
[[nodiscard]] std::string capture_body(std::string_view project_key, const AnalyticsEvent& event, std::string_view distinct_id);
// RFC 3339 in UTC with "+00:00" and as many fraction digits as needed.
[[nodiscard]] std::string capture_time(std::chrono::system_clock::time_point t);

}  // namespace corvanta::analytics
