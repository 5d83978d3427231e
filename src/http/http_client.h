#pragma once
// A pooled HTTP client over libcurl. Each client keeps its own idle connections, DNS and TLS
// session caches and its own time-outs; callers on several threads at once each use connections
// of their own, and a later call reuses the idle ones. TLS is always verified against the system CA store;
// only https is allowed, plain http only for loopback hosts; redirects are never followed;
// proxies come from the environment and are never used for loopback. Nothing is logged here:
// request headers may carry credentials.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/result.h"

namespace corvanta::http {

inline constexpr std::size_t kMaxBodyBytes = 64u * 1024u * 1024u;

struct Request {
    std::string method = "GET";  // "GET" or "POST"
    std::string url;
    std::vector<std::string> headers;             // "Name: value"
    std::string body;                             // POST only
    std::optional<std::size_t> max_body_bytes{};  // a tighter limit than the client's
};

struct Response {
    long status = 0;
    std::vector<std::pair<std::string, std::string>> headers;  // names lower-cased, in arrival order
    std::string body;

    // The last value of a header (name compared without case).
    [[nodiscard]] std::optional<std::string> header(std::string_view name) const;
};

// How one request ended: its response (any status), or the transport's failure, which may be a
// body longer than the request's limit.
struct Ended {
    std::uint64_t id = 0;  // a MultiSession's request id; 0 for Client::end_all
    Result<Response> result = tl::unexpected(Error(""));
    bool body_too_large = false;
};

struct ClientOptions {
    std::chrono::milliseconds connect_timeout{10'000};
    std::chrono::milliseconds total_timeout{60'000};
    std::size_t max_body_bytes = kMaxBodyBytes;  // a longer answer fails
};

class MultiSession;

class Client {
public:
    explicit Client(ClientOptions options);
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // One request to its end. A failure is a transport failure (no answer); any status is a Response.
    [[nodiscard]] Result<Response> perform(const Request& request) const;
    // Runs every request at once and returns the results in the order of `requests`.
    [[nodiscard]] std::vector<Result<Response>> perform_all(std::span<const Request> requests) const;
    // The same, telling a body over its limit from other failures.
    [[nodiscard]] std::vector<Ended> end_all(std::span<const Request> requests) const;

    [[nodiscard]] const ClientOptions& options() const { return options_; }

private:
    friend class MultiSession;
    struct Pool;
    ClientOptions options_;
    std::unique_ptr<Pool> pool_;
};

// Requests that run side by side on the caller's thread, which drives them with run(): for a
// service thread that keeps taking commands while its transfers proceed. At most
// `max_host_connections` connections go to one host; further requests wait for a free one.
// A response body above the request's limit fails with a text that says so (see body_too_large).
class MultiSession {
public:
    explicit MultiSession(const Client& client, long max_host_connections = 6);
    ~MultiSession();
    MultiSession(const MultiSession&) = delete;
    MultiSession& operator=(const MultiSession&) = delete;

    // Starts a request and returns its id; a request that cannot start finishes at the next run().
    std::uint64_t start(const Request& request);
    // Drives the transfers, waiting at most `wait` for progress, and returns those that ended.
    using Finished = Ended;
    [[nodiscard]] std::vector<Finished> run(std::chrono::milliseconds wait);
    // Requests started and not yet returned by run().
    [[nodiscard]] std::size_t active() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// "404 Not Found"; "599 <unknown status code>" for a code without a standard phrase.
[[nodiscard]] std::string status_text(long status);

// Whether the address may be used: https anywhere, http only for 127.0.0.1, ::1 and localhost.
// The error names the rule, never the address's query.
[[nodiscard]] Status check_address(std::string_view url);
[[nodiscard]] bool is_loopback_address(std::string_view url);

// Percent-encodes every byte except A-Z a-z 0-9 - . _ ~ (upper-case hex digits).
[[nodiscard]] std::string percent_encode(std::string_view text);

// libcurl's process-wide set-up; called once before any client thread starts (idempotent).
void global_init();

}  // namespace corvanta::http
