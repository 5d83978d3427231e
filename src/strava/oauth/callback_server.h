#pragma once
// The loopback server that receives the browser's one callback request after a sign-in: it
// checks the state, shows a small page and hands over the code or an error text. It listens on
// 127.0.0.1 and on [::1] (the browser may try that address of "localhost" first), is bound before
// the browser opens, and is stopped and joined when dropped.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace corvanta::strava {
class Waker;
}

namespace corvanta::strava::oauth {

// Either the authorization code or an error text.
struct CallbackOutcome {
    std::optional<std::string> code;
    std::string error;
    bool operator==(const CallbackOutcome&) const = default;
};

// The query of a raw request target: a later duplicate wins, "+" stays a plus sign, a value whose
// decoded bytes are not UTF-8 is kept undecoded.
[[nodiscard]] std::map<std::string, std::string> parse_query(std::string_view target);
[[nodiscard]] std::string html_escape(std::string_view text);
[[nodiscard]] std::string success_page();
[[nodiscard]] std::string failure_page(std::string_view message);

// What a request gets: the page (empty for a bare 500) and the outcome it hands over.
struct CallbackAnswer {
    int status = 200;
    std::string page;
    CallbackOutcome outcome;
};
[[nodiscard]] CallbackAnswer answer_callback(std::string_view target, const std::string& expected_state);

class CallbackServer {
public:
    // Binds both loopback addresses and starts serving; port 0 takes a port free on both. Error:
    // "Failed to start callback server: " and the system's text, also when another program holds
    // [::1] at the port (only a machine without IPv6 loopback serves on 127.0.0.1 alone).
    // `waker` (optional) is notified when the outcome arrives.
    static tl::expected<std::unique_ptr<CallbackServer>, std::string> start(std::uint16_t port, std::string expected_state,
                                                                            Waker* waker);
    ~CallbackServer();
    CallbackServer(const CallbackServer&) = delete;
    CallbackServer& operator=(const CallbackServer&) = delete;

    [[nodiscard]] std::uint16_t port() const;
    // The outcome of the one request, once it has been answered.
    [[nodiscard]] std::optional<CallbackOutcome> outcome() const;

    struct Impl;

private:
    explicit CallbackServer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace corvanta::strava::oauth
