#include "analytics/analytics.h"

#include <cstdlib>
#include <thread>

#include "analytics/device_id.h"
#include "analytics/gpu_probe.h"
#include "core/json/date_time.h"
#include "core/json/writer.h"
#include "core/log.h"
#include "core/thread_setup.h"
#include "http/clients.h"
#include "http/http_client.h"

namespace corvanta::analytics {
namespace {

constexpr std::string_view k_target = "corvanta::analytics";

std::string variable(const char* name) {
    const char* v = std::getenv(name);
    std::string s = v ? v : "";
    while (!s.empty() && s.back() == '/') s.pop_back();
    return s;
}

void send_event(const std::string& endpoint, const std::string& project_key, const std::string& device_id,
                const AnalyticsEvent& event) {
    http::Request request;
    request.method = "POST";
    request.url = endpoint;
    request.headers = {"Content-Type: application/json"};
    request.body = capture_body(project_key, event, device_id);
    auto response = http::analytics_http_client().perform(request);
    if (!response) {
        log::event(log::Level::Debug, k_target, "Failed to send analytics event",
                   {{"error", response.error().message}, {"event", event.name}});
    } else if (response->status < 200 || response->status > 299) {
        log::event(log::Level::Debug, k_target, "Analytics event failed", {{"status", response->status}, {"event", event.name}});
    } else {
        log::event(log::Level::Trace, k_target, "Analytics event sent", {{"event", event.name}});
    }
}

void worker_main(ChannelPtr<AnalyticsEvent> events, std::string endpoint, std::string project_key,
                 std::shared_ptr<const std::string> device_id) {
    prepare_current_thread("analytics-worker");
    // One request at a time, in queue order; a failed event is dropped.
    while (auto event = events->recv()) send_event(endpoint, project_key, *device_id, *event);
}

void add_common_properties(json::Value& properties, const SharedSystemInfo& shared) {
    std::shared_lock lock(shared.mutex);
    if (shared.poisoned) return;
    const AnalyticsSystemInfo& i = shared.info;
    const auto add = [&](const char* key, auto&& make) {
        if (!properties.find(key)) properties.set(key, make());
    };
    const auto text_or_null = [](const std::optional<std::string>& v) { return v ? json::Value(*v) : json::Value(nullptr); };
    add("$app_version", [&] { return json::Value(i.app_version); });
    add("$os", [&] { return json::Value(i.os); });
    add("arch", [&] { return json::Value(i.arch); });
    add("build_type", [&] { return json::Value(i.build_type); });
    add("app_type", [&] { return json::Value("desktop_app"); });
    add("os_version", [&] { return json::Value(i.os_version); });
    add("cpu_core_count", [&] { return json::Value(i.cpu_core_count); });
    add("ram_gb_bucket", [&] { return json::Value(i.ram_gb_bucket); });
    add("gpu_adapter_name", [&] { return text_or_null(i.gpu_adapter_name); });
    add("gpu_backend", [&] { return text_or_null(i.gpu_backend); });
    add("$session_id", [&] { return json::Value(i.session_id); });
}

}  // namespace

AnalyticsSettings settings_from_environment() {
    return {variable(kProjectKeyVariable), variable(kCaptureAddressVariable), device_id_folder()};
}

std::string capture_time(std::chrono::system_clock::time_point t) {
    return json::format_rfc3339(std::chrono::time_point_cast<std::chrono::nanoseconds>(t), json::TimeForm::UtcOffset);
}

std::string capture_body(std::string_view project_key, const AnalyticsEvent& event, std::string_view distinct_id) {
    json::Writer w = json::Writer::compact();
    w.begin_object();
    w.key("api_key");
    w.string(project_key);
    w.key("event");
    w.string(event.name);
    w.key("distinct_id");
    w.string(distinct_id);
    w.key("timestamp");
    w.string(capture_time(event.queued_at));
    w.key("properties");
    json::write_value(w, event.properties);
    w.end_object();
    return w.take().value_or(std::string());
}

Analytics::Analytics(ChannelPtr<AnalyticsEvent> events, std::shared_ptr<const std::string> device_id,
                     std::shared_ptr<SharedSystemInfo> facts)
    : events_(std::move(events)), device_id_(std::move(device_id)), facts_(std::move(facts)) {}

Analytics::~Analytics() { events_->close(); }

void Analytics::track(std::string_view name, json::Value properties) const {
    if (properties.is_object()) add_common_properties(properties, *facts_);
    queue_raw(name, std::move(properties));
}

void Analytics::queue_raw(std::string_view name, json::Value properties) const {
    events_->try_send(AnalyticsEvent{std::string(name), std::move(properties), std::chrono::system_clock::now()});
}

void Analytics::set_gpu_info(std::optional<std::string> adapter_name, std::optional<std::string> backend) {
    std::unique_lock lock(facts_->mutex);
    if (facts_->poisoned) return;
    facts_->info.gpu_adapter_name = std::move(adapter_name);
    facts_->info.gpu_backend = std::move(backend);
}

std::optional<std::string> Analytics::gpu_adapter_name() const {
    std::shared_lock lock(facts_->mutex);
    return facts_->poisoned ? std::nullopt : facts_->info.gpu_adapter_name;
}

std::optional<std::string> Analytics::gpu_backend() const {
    std::shared_lock lock(facts_->mutex);
    return facts_->poisoned ? std::nullopt : facts_->info.gpu_backend;
}

std::shared_ptr<Analytics> init(const AnalyticsSettings& settings, bool probe_gpu) {
    if (settings.project_key.empty() || settings.capture_base.empty()) return nullptr;
    const std::string endpoint = settings.capture_base + "/capture/";
    // The key travels in every body: never over plain http to another machine.
    if (auto allowed = http::check_address(endpoint); !allowed) {
        log::warn(k_target, "Analytics capture address refused: {}", allowed.error().message);
        return nullptr;
    }
    http::global_init();
    auto facts = std::make_shared<SharedSystemInfo>();
    facts->info = system_info();
    auto device_id = std::make_shared<const std::string>(load_or_create_device_id(settings.device_id_folder));
    auto events = make_channel<AnalyticsEvent>();
    try {
        std::thread(worker_main, events, endpoint, settings.project_key, device_id).detach();
    } catch (const std::system_error& e) {
        log::warn(k_target, "Failed to spawn analytics thread: {}", e.what());
        return nullptr;
    }
    if (probe_gpu) {
        try {
            std::thread(run_gpu_probe, facts).detach();
        } catch (const std::system_error& e) {
            log::event(log::Level::Debug, k_target, "Failed to spawn analytics GPU probe", {{"error", e.what()}});
        }
    }
    return std::make_shared<Analytics>(std::move(events), std::move(device_id), std::move(facts));
}

void track_app_launched(const Analytics& client) {
    json::Value launched = json::Value::object();
    launched.set("cold_start", true);
    client.track("app_launched", std::move(launched));
    json::Value set = json::Value::object();
    set.set("app_type", "desktop_app");
    json::Value set_once = json::Value::object();
    set_once.set("first_seen_version", kAppVersion);
    set_once.set("first_seen_date", capture_time(std::chrono::system_clock::now()));
    json::Value person = json::Value::object();
    person.set("$set", std::move(set));
    person.set("$set_once", std::move(set_once));
    client.queue_raw("$set", std::move(person));
}

}  // namespace corvanta::analytics
