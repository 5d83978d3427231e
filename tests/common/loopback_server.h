/*
 * Runs an httplib server on its own thread so that client code can be tested over real HTTP. The
 * handler turns each GET or POST into a Seen, stores it, and builds the response from the Reply of
 * the current responder. Server threads and the test share the responder and the request list,
 * both under mutex_. The constructor binds, starts the thread, then waits for the accept loop; the
 * destructor stops and joins.
 */
#pragma once
// An HTTP server on 127.0.0.1 (ephemeral port) for tests of the web clients: it records every
// request and answers with whatever the test's responder returns.
#include <cctype>
#include <chrono>
#include <functional>
#include <httplib.h>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace corvanta::test {

// Equal sizes are checked first, so indexing b stays in range. The unsigned char casts matter
// because tolower is undefined for negative char values.
inline bool same_text_ignoring_case(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

class LoopbackServer {
public:
    struct Seen {
        std::string method;
        std::string target;  // path and query as sent
        std::string path;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;

        [[nodiscard]] std::string header(const std::string& name) const {
            for (const auto& [k, v] : headers)
                if (same_text_ignoring_case(k, name)) return v;
            return "<missing>";
        }
    };
    struct Reply {
        int status = 200;
        std::string body;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string content_type = "application/json";
    };
    using Responder = std::function<Reply(const Seen&)>;

    explicit LoopbackServer(Responder responder = {}) : responder_(std::move(responder)) {
        auto handle = [this](const httplib::Request& req, httplib::Response& res) {
            Seen s{req.method, req.target, req.path, {}, req.body};
            for (const auto& [k, v] : req.headers) s.headers.emplace_back(k, v);
            // The responder is copied under the lock but called after it is released, so it may
            // itself call requests() or respond() without deadlocking.
            Responder r;
            {
                std::lock_guard lock(mutex_);
                seen_.push_back(s);
                r = responder_;
            }
            // Without a responder every request gets 404 with an empty JSON object.
            Reply reply = r ? r(s) : Reply{404, "{}", {}};
            res.status = reply.status;
            for (const auto& [k, v] : reply.headers) res.set_header(k, v);
            res.set_content(reply.body, reply.content_type);
        };
        // One request per connection: a kept-alive connection would hold stop() for its 5 s time-out.
        server_.set_keep_alive_max_count(1);
        server_.Get(".*", handle);
        server_.Post(".*", handle);
        // Binding happens before the thread starts, so port_ is set once the constructor returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() only works once the accept loop runs.
        for (int i = 0; i < 2000 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackServer() {
        // Makes listen_after_bind() return so that the join can finish; the thread uses this
        // object and must end before its members go.
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // A request that has already copied the old responder still answers with it.
    void respond(Responder r) {
        std::lock_guard lock(mutex_);
        responder_ = std::move(r);
    }
    [[nodiscard]] int port() const { return port_; }
    [[nodiscard]] std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    [[nodiscard]] std::vector<Seen> requests() const {
        std::lock_guard lock(mutex_);
        return seen_;
    }
    void forget() {
        std::lock_guard lock(mutex_);
        seen_.clear();
    }

private:
    httplib::Server server_;
    mutable std::mutex mutex_;
    Responder responder_;     // guarded by mutex_
    std::vector<Seen> seen_;  // guarded by mutex_
    int port_ = 0;
    std::thread thread_;
};

}  // namespace corvanta::test
