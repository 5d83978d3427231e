#include "strava/oauth/callback_server.h"

#include <cerrno>
#include <cstring>
#include <fmt/format.h>
#include <httplib.h>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "core/json/writer.h"
#include "strava/waker.h"

namespace corvanta::strava::oauth {
namespace {

// -1 marks a character that is no hex digit; decode_value tests for it before it computes with the
// result.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Undoes percent escapes: "%2F" is 2 * 16 + 15 = 47, a slash. A broken or cut escape such as "%4"
// or "%zz" is copied as it stands, and so is a plus sign.
std::string decode_value(std::string_view v) {
    std::string out;
    out.reserve(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '%' && i + 2 < v.size() && hex_value(v[i + 1]) >= 0 && hex_value(v[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hex_value(v[i + 1]) * 16 + hex_value(v[i + 2])));
            i += 2;
        } else {
            out.push_back(v[i]);
        }
    }
    // Decoded bytes that are not UTF-8 are dropped for the raw text, so "%FF" stays those three
    // characters.
    if (!json::is_valid_utf8(out)) return std::string(v);
    return out;
}

// Lets the page use its own inline style block and nothing else: no scripts, images or outside
// resources.
constexpr std::string_view kPolicy = "default-src 'none'; style-src 'unsafe-inline'";

// `message` is used on failure only. It can hold text from the request, so it is escaped before it
// enters the page.
std::string page(bool success, std::string_view message) {
    const std::string_view title = success ? "Strava Connected!" : "Connection Failed";
    const std::string_view background =
        success ? "linear-gradient(135deg, #FF6B35 0%, #FF5722 100%)" : "linear-gradient(135deg, #e74c3c 0%, #c0392b 100%)";
    const std::string_view card = success ? "background: rgba(255,255,255,0.15); box-shadow: 0 8px 32px rgba(0,0,0,0.2);"
                                          : "background: rgba(255,255,255,0.1);";
    std::string body;
    if (success) {
        body =
            "<div class=\"checkmark\">\u2713</div>\n<h1>Strava Connected!</h1>\n"
            "<p>You can close this tab and return to Corvanta.</p>";
    } else {
        body = fmt::format(
            "<div class=\"error-icon\">\u2717</div>\n<h1>Connection Failed</h1>\n"
            "<p>Something went wrong connecting to Strava.</p>\n"
            "<div class=\"error-detail\">{}</div>\n"
            "<p>Please close this tab and try again in Corvanta.</p>",
            html_escape(message));
    }
    // Doubled braces are literal ones for the style sheet; the four single pairs take title,
    // background, card and body in that order. The body is an argument, so braces in it are not
    // read as format fields.
    return fmt::format(
        "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"UTF-8\">\n<title>{}</title>\n<style>\n"
        "body {{ font-family: -apple-system, BlinkMacSystemFont, 'Segoe UI', Roboto, sans-serif; color: white; margin: 0; "
        "min-height: 100vh; display: flex; align-items: center; justify-content: center; background: {}; }}\n"
        ".container {{ text-align: center; padding: 40px; border-radius: 16px; backdrop-filter: blur(10px); {} }}\n"
        ".checkmark, .error-icon {{ font-size: 4em; margin-bottom: 20px; }}\n"
        "h1 {{ font-size: 2em; margin-bottom: 10px; }}\n"
        "p {{ font-size: 1.2em; opacity: 0.9; }}\n"
        ".error-detail {{ margin-top: 20px; padding: 15px; background: rgba(0,0,0,0.2); border-radius: 8px; font-size: 0.9em; "
        "}}\n"
        "</style>\n</head>\n<body>\n<div class=\"container\">\n{}\n</div>\n</body>\n</html>\n",
        title, background, card, body);
}

}  // namespace

// "/cb?code=a%20b&state=x" gives code "a b" and state "x". Names are not decoded, a piece without
// '=' is dropped, an empty value is kept, and the last of several equal names wins.
std::map<std::string, std::string> parse_query(std::string_view target) {
    std::map<std::string, std::string> params;
    const auto q = target.find('?');
    if (q == std::string_view::npos) return params;
    std::string_view rest = target.substr(q + 1);
    while (true) {
        const auto amp = rest.find('&');
        // On the last piece amp is npos, and substr then takes all that remains.
        const std::string_view piece = rest.substr(0, amp);
        if (const auto eq = piece.find('='); eq != std::string_view::npos)
            params[std::string(piece.substr(0, eq))] = decode_value(piece.substr(eq + 1));
        if (amp == std::string_view::npos) break;
        rest.remove_prefix(amp + 1);
    }
    return params;
}

// Both kinds of quotes are covered, so the result also fits inside an attribute value. The source
// is read once, so the ampersands added here are not escaped again.
std::string html_escape(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#x27;"; break;
            default: out.push_back(c);
        }
    }
    return out;
}

std::string success_page() { return page(true, {}); }
std::string failure_page(std::string_view message) { return page(false, message); }

// The order of the checks decides the answer: a reported error wins over a code, then code and
// state must both be present, then the state must match. The code enters the outcome only on the
// last line, so each failure gives a message and no code.
CallbackAnswer answer_callback(std::string_view target, const std::string& expected_state) {
    const auto params = parse_query(target);
    auto get = [&](const char* name) -> const std::string* {
        auto it = params.find(name);
        return it == params.end() ? nullptr : &it->second;
    };
    if (const std::string* error = get("error")) {
        const std::string* description = get("error_description");
        std::string message =
            fmt::format("Authorization denied: {} - {}", *error, description ? *description : std::string("Unknown error"));
        return {200, failure_page(message), {std::nullopt, message}};
    }
    const std::string* code = get("code");
    // The 500 answers have no page; the handler then sends the bare status.
    if (!code) return {500, {}, {std::nullopt, "No authorization code in callback"}};
    const std::string* state = get("state");
    if (!state) return {500, {}, {std::nullopt, "No state parameter in callback"}};
    // Ties the redirect to the sign-in that was started here; a code that comes with another state
    // is not handed on.
    if (*state != expected_state) {
        const std::string message = "State mismatch - possible CSRF attack";
        return {200, failure_page(message), {std::nullopt, message}};
    }
    return {200, success_page(), {*code, {}}};
}

// Both servers run the same handler on this one object, so either address can take the callback.
// The expected state, the waker and the port are set before the server that could need them
// starts, and are read without the lock; the two guarded fields change while the threads run.
struct CallbackServer::Impl {
    std::string expected_state;
    Waker* waker = nullptr;
    httplib::Server v4;
    httplib::Server v6;
    std::thread v4_thread;
    std::thread v6_thread;
    std::uint16_t port = 0;
    mutable std::mutex mutex;
    bool answered = false;                   // guarded by mutex
    std::optional<CallbackOutcome> outcome;  // guarded by mutex

    void handle(const httplib::Request& req, httplib::Response& res) {
        {
            std::lock_guard lock(mutex);
            if (answered) {  // one request only
                res.status = 404;
                return;
            }
            // Claimed before the request is parsed, so a second one arriving meanwhile on the
            // other address already gets the 404.
            answered = true;
        }
        CallbackAnswer answer = answer_callback(req.target, expected_state);
        res.status = answer.status;
        if (!answer.page.empty()) {
            res.set_header("Content-Security-Policy", std::string(kPolicy));
            res.set_content(answer.page, "text/html");
        }
        {
            std::lock_guard lock(mutex);
            outcome = std::move(answer.outcome);
        }
        // Comes after the outcome is stored, so whoever is woken finds it, and outside the lock,
        // so they need not wait for this thread to release it.
        if (waker) waker->notify();
    }

    // The server must be bound already. The wait ends as soon as the loop runs, or after 2000
    // sleeps of 1 ms, about two seconds.
    static void run(httplib::Server& server, std::thread& thread) {
        thread = std::thread([&server] { server.listen_after_bind(); });
        // stop() only reaches a server whose accept loop runs.
        for (int i = 0; i < 2000 && !server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    ~Impl() {
        // Stop comes before join, or the join would wait on a loop that does not end. Joining
        // here, before the members are destroyed, keeps a running handler from touching a dead
        // mutex or outcome. The IPv6 thread may not have been started, hence the joinable test.
        for (auto* s : {&v4, &v6}) s->stop();
        for (auto* t : {&v4_thread, &v6_thread})
            if (t->joinable()) t->join();
    }
};

CallbackServer::CallbackServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
CallbackServer::~CallbackServer() = default;

namespace {

// The errno of binding a fresh socket to [::1]:port now; 0 when that works.
int ipv6_loopback_bind_error(std::uint16_t port) {
    // The server's own bind tells only success or failure, so this probe repeats it on a bare
    // socket to learn the reason.
    const int fd = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return errno;
    // The same option as on the servers, so the probe meets the same conditions as the bind it
    // explains.
    int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_addr = in6addr_loopback;
    address.sin6_port = htons(port);
    // errno is saved before the close below, which may overwrite it.
    const int err = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 ? 0 : errno;
    ::close(fd);
    return err;
}

// A machine without IPv6 loopback: nobody can hold [::1], and "localhost" resolves to 127.0.0.1.
bool no_ipv6_loopback(int err) { return err == EAFNOSUPPORT || err == EADDRNOTAVAIL; }

}  // namespace

tl::expected<std::unique_ptr<CallbackServer>, std::string> CallbackServer::start(std::uint16_t port, std::string expected_state,
                                                                                 Waker* waker) {
    // Builds a new pair of servers for each attempt, since the IPv4 one of a failed attempt is
    // already bound and running. The handler keeps a raw pointer to the Impl that owns its server,
    // so the two live equally long.
    auto fresh = [&] {
        auto impl = std::make_unique<Impl>();
        impl->expected_state = expected_state;
        impl->waker = waker;
        Impl* raw = impl.get();
        auto handler = [raw](const httplib::Request& req, httplib::Response& res) { raw->handle(req, res); };
        for (auto* s : {&impl->v4, &impl->v6}) {
            s->Get(".*", handler);
            s->set_keep_alive_max_count(1);
            // The library's default adds SO_REUSEPORT, which would let another program of this user
            // share the port and take the callback. SO_REUSEADDR alone lets a new sign-in rebind at once.
            s->set_socket_options([](socket_t sock) {
                int yes = 1;
                ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
            });
        }
        return impl;
    };
    // "localhost" in the redirect address may resolve to ::1 first, and a program holding [::1] at
    // our port would then receive the code and state. So both loopback addresses are ours or the
    // sign-in fails, except on a machine without IPv6 loopback. When we chose the port ourselves
    // and only its IPv6 twin is taken, another port is tried.
    constexpr int kAnyPortAttempts = 8;
    for (int attempt = 1;; ++attempt) {
        auto impl = fresh();
        // Cleared so that an old error is not reported as the reason; if it is still 0 after a
        // failed bind, the fixed text is used.
        errno = 0;
        int bound = 0;
        if (port == 0) {
            bound = impl->v4.bind_to_any_port("127.0.0.1");
        } else {
            // Brought to the form of the other branch, the port or a negative number, so one test
            // serves both.
            bound = impl->v4.bind_to_port("127.0.0.1", port) ? port : -1;
        }
        if (bound <= 0) {
            const std::string why = errno != 0 ? std::strerror(errno) : std::string("address not available");
            return tl::unexpected("Failed to start callback server: " + why);
        }
        impl->port = static_cast<std::uint16_t>(bound);
        // Running, so that dropping it on a failure below closes its socket.
        Impl::run(impl->v4, impl->v4_thread);
        // Uses the port the IPv4 side really got, since the redirect address has room for only
        // one.
        if (impl->v6.bind_to_port("::1", impl->port)) {
            Impl::run(impl->v6, impl->v6_thread);
            return std::unique_ptr<CallbackServer>(new CallbackServer(std::move(impl)));
        }
        const int err = ipv6_loopback_bind_error(impl->port);
        // Goes on with IPv4 alone; the unused IPv6 server has no thread, which the destructor
        // allows for.
        if (no_ipv6_loopback(err)) return std::unique_ptr<CallbackServer>(new CallbackServer(std::move(impl)));
        // Attempts 1 to 7 go round again and drop this Impl, which frees its IPv4 port; the eighth
        // fails. A port given by the caller is tried once.
        if (port == 0 && attempt < kAnyPortAttempts) continue;
        // err is 0 when the probe could bind after all, for instance because the port was freed in
        // between; the failure is then told as an address in use.
        return tl::unexpected("Failed to start callback server: " + std::string(std::strerror(err != 0 ? err : EADDRINUSE)));
    }
}

// The port really bound, which the caller needs when it asked for port 0.
std::uint16_t CallbackServer::port() const { return impl_->port; }

// Empty until a request has been handled. It returns a copy made under the lock, so it can be
// called again and gives the same result.
std::optional<CallbackOutcome> CallbackServer::outcome() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->outcome;
}

}  // namespace corvanta::strava::oauth
