#pragma once
// The crash-report client. Reports (events with their breadcrumbs) are written as envelopes to a
// local outbox and, when a DSN is configured, sent by a background thread over HTTPS. With no DSN
// nothing is bound: breadcrumbs and captures do nothing.
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/log.h"
#include "core/result.h"

namespace corvanta::crash {

// `scheme://public_key@host[:port]/[path/]project_id`
struct Dsn {
    std::string scheme;
    std::string public_key;
    std::string host;  // with the port when given
    std::string path;  // without leading or trailing '/'
    std::string project_id;

    static Result<Dsn> parse(std::string_view text);
    std::string envelope_url() const;
    std::string auth_header(std::string_view client_name) const;
};

// A data value of a breadcrumb: null, a boolean, a number (non-finite is written as null) or a text.
using BreadcrumbValue = std::variant<std::monostate, bool, double, std::string>;

struct Breadcrumb {
    std::string type = "default";
    std::string category;
    std::string message;
    std::string level = "info";
    std::chrono::system_clock::time_point timestamp;
    std::map<std::string, BreadcrumbValue> data{};  // written in key order; omitted when empty
};

struct Event {
    std::string event_id;  // 32 lower-case hex digits
    std::string level = "error";
    std::string message;
    std::string logger;
    std::map<std::string, std::string> tags;
    std::map<std::string, std::string> contexts;  // name -> compact JSON object text
    std::vector<std::pair<std::string, std::string>> extra;
    std::chrono::system_clock::time_point timestamp;
};

// "corvanta@<version>".
std::string default_release();

// Sends one envelope; a failure keeps it in the outbox for a later try.
using Transport = std::function<Status(const Dsn& dsn, std::string_view envelope)>;

struct ClientOptions {
    Dsn dsn;
    std::string release = default_release();
    std::string environment = "production";
    std::chrono::milliseconds shutdown_timeout{2000};
    std::size_t max_breadcrumbs = 100;
    std::filesystem::path outbox;  // empty: crash_outbox_dir()
};

class Client {
public:
    Client(ClientOptions options, Transport transport);
    ~Client();  // close(shutdown_timeout)
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    void add_breadcrumb(Breadcrumb crumb);
    // Stores the event (with the breadcrumbs so far and the calling thread's scope tags) and queues
    // it for sending. Returns its id as a 36-character UUID text, or nothing when the report could
    // not be stored (an id shown to the user must name a report that exists).
    std::optional<std::string> capture(Event event);
    std::optional<std::string> capture_message(std::string_view message, std::string_view level = "error");

    // Waits at most `timeout` until every queued report was handed to the transport.
    bool flush(std::chrono::milliseconds timeout);
    // flush, then stops the sender thread. Reports not sent stay in the outbox for the next run.
    void close(std::chrono::milliseconds timeout);

    const ClientOptions& options() const { return options_; }
    std::vector<Breadcrumb> breadcrumbs() const;

private:
    struct State;
    ClientOptions options_;
    std::shared_ptr<State> state_;
};

// The bound client, or nullptr when crash reporting is off.
std::shared_ptr<Client> current_client();
void bind_client(std::shared_ptr<Client> client);

// Tags added to events captured on this thread while the scope lives.
class ScopedTags {
public:
    explicit ScopedTags(std::map<std::string, std::string> tags);
    ~ScopedTags();
    ScopedTags(const ScopedTags&) = delete;
    ScopedTags& operator=(const ScopedTags&) = delete;
};
std::map<std::string, std::string> current_scope_tags();

// A scope pushed on this thread as a copy of the current one: tags and named contexts set on it
// apply to events captured on this thread until it is popped (when it goes out of scope).
class Scope {
public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    void set_tag(std::string key, std::string value);
    // `json_object` is a compact JSON object text, written into reports as it is.
    void set_context(std::string name, std::string json_object);
};
std::map<std::string, std::string> current_scope_contexts();
// Scopes pushed and not yet popped on this thread.
std::size_t scope_depth();

// `corvanta/crash-reports` under the local data folder.
std::filesystem::path crash_outbox_dir();

// Environment variable that replaces the DSN setting.
inline constexpr const char* kDsnVariable = "SENTRY_DSN";

// Holds the client until shut-down; dropping it closes the client (waiting at most its shutdown
// timeout) and unbinds it.
class CrashReportGuard {
public:
    CrashReportGuard() = default;
    explicit CrashReportGuard(std::shared_ptr<Client> client) : client_(std::move(client)) {}
    CrashReportGuard(CrashReportGuard&&) noexcept = default;
    CrashReportGuard& operator=(CrashReportGuard&& other) noexcept;
    ~CrashReportGuard();
    bool enabled() const { return client_ != nullptr; }

private:
    void release();
    std::shared_ptr<Client> client_;
};

struct CrashReportingOptions {
    std::string dsn_setting;  // the DSN setting; empty by default
    Transport transport;      // empty: HTTPS through libcurl
    std::filesystem::path outbox;
};

// Chooses the DSN (SENTRY_DSN, else the setting). With one: "[Sentry] Crash reporting enabled"
// on standard error, a bound client that also reports panics. Without: "[Sentry] Crash reporting
// disabled: no DSN configured" and nothing bound. An invalid DSN fails with "invalid value for DSN: ...".
Result<CrashReportGuard> init_crash_reporting(CrashReportingOptions options = {});

// The log layer: error events become reports, info and warning events breadcrumbs.
std::function<void(const log::Record&)> report_layer();

// Sends an envelope with libcurl (system CA store, proxy from the environment).
Status send_with_curl(const Dsn& dsn, std::string_view envelope);

}  // namespace corvanta::crash
