// The pooled client against a loopback server: limits, redirects, order, address rules.
#include "http/http_client.h"

#include <atomic>
#include <condition_variable>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

#include "common/loopback_server.h"

namespace corvanta::http {
namespace {

using test::LoopbackServer;

TEST(HttpClient, AnswersComeBackInRequestOrderWithoutFollowingRedirects) {
    LoopbackServer server([](const LoopbackServer::Seen& r) -> LoopbackServer::Reply {
        if (r.path == "/slow") {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            return {200, "slow", {}};
        }
        if (r.path == "/moved") return {302, "", {{"Location", "/elsewhere"}}};
        return {200, "fast", {{"X-Twice", "1"}, {"X-Twice", "2"}}};
    });
    const Client client(ClientOptions{});
    const std::vector<Request> requests = {{"GET", server.base() + "/slow", {}, {}},
                                           {"GET", server.base() + "/fast", {}, {}},
                                           {"GET", server.base() + "/moved", {"Authorization: Bearer x"}, {}}};
    auto answers = client.perform_all(requests);
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0]->body, "slow");
    EXPECT_EQ(answers[1]->body, "fast");
    EXPECT_EQ(answers[1]->header("x-twice"), "2");
    EXPECT_EQ(answers[2]->status, 302);
    for (const auto& seen : server.requests()) EXPECT_NE(seen.path, "/elsewhere");
}

TEST(HttpClient, LongAnswersFailAtTheCap) {
    LoopbackServer server([](const LoopbackServer::Seen&) { return LoopbackServer::Reply{200, std::string(5000, 'x'), {}}; });
    ClientOptions options;
    options.max_body_bytes = 1000;
    auto r = Client(options).perform({"GET", server.base() + "/big", {}, {}});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, "response body larger than 1000 bytes");
}

TEST(HttpAddresses, HttpsAnywhereHttpOnlyOnLoopback) {
    const std::pair<const char*, bool> cases[] = {
        {"https://www.strava.com/api/v3", true},
        {"http://127.0.0.1:8080/x", true},
        {"http://localhost/x", true},
        {"http://[::1]:9/x", true},
        {"http://example.com/x", false},
        {"ftp://127.0.0.1/x", false},
        {"not an address", false},
        {"http://127.0.0.1.example.com/", false},
    };
    for (auto [url, allowed] : cases) EXPECT_EQ(check_address(url).has_value(), allowed) << url;
    EXPECT_EQ(percent_encode("http://localhost:9877/callback"), "http%3A%2F%2Flocalhost%3A9877%2Fcallback");
    EXPECT_EQ(percent_encode("a-b.c_d~e f"), "a-b.c_d~e%20f");
    EXPECT_EQ(status_text(502), "502 Bad Gateway");
    EXPECT_EQ(status_text(299), "299 <unknown status code>");
}

// Callers on several threads at once, as the segment loader issues them: more requests to one
// host are open together than one caller's connection cap allows. Each caller must get its answers
// even though the other callers hold connections to the same host.
TEST(HttpClient, CallersOnSeveralThreadsAllGetTheirAnswers) {
    constexpr int kThreads = 8, kPerThread = 2;
    std::mutex mutex;
    std::condition_variable arrived;
    int seen = 0;
    // Each answer waits (with a generous limit) until more requests are open than one caller's cap
    // of six: those connections to the host exist together. (The server has at least 8 workers.)
    LoopbackServer server([&](const LoopbackServer::Seen& r) {
        std::unique_lock lock(mutex);
        ++seen;
        arrived.notify_all();
        arrived.wait_for(lock, std::chrono::seconds(5), [&] { return seen >= 7; });
        return LoopbackServer::Reply{200, r.path, {}};
    });
    const Client client(ClientOptions{});
    for (int round = 0; round < 3; ++round) {
        {
            std::lock_guard lock(mutex);
            seen = 0;
        }
        std::vector<std::future<std::vector<Result<Response>>>> callers;
        for (int t = 0; t < kThreads; ++t)
            callers.push_back(std::async(std::launch::async, [&, t] {
                std::vector<Request> requests;
                for (int k = 0; k < kPerThread; ++k)
                    requests.push_back({"GET", server.base() + "/r" + std::to_string(t) + "-" + std::to_string(k), {}, {}});
                return client.perform_all(requests);
            }));
        for (int t = 0; t < kThreads; ++t) {
            auto answers = callers[static_cast<std::size_t>(t)].get();
            ASSERT_EQ(answers.size(), static_cast<std::size_t>(kPerThread));
            for (int k = 0; k < kPerThread; ++k) {
                const auto& a = answers[static_cast<std::size_t>(k)];
                ASSERT_TRUE(a) << a.error().message;
                EXPECT_EQ(a->body, "/r" + std::to_string(t) + "-" + std::to_string(k));
            }
        }
    }
}

// A slow server behind a cap on connections: a request's time-out counts from its start on the
// wire, not from the moment it joined the queue, so every request of a long queue gets its answer.
TEST(MultiSession, ARequestWaitingForAConnectionCountsItsTimeFromItsStart) {
    LoopbackServer server([](const LoopbackServer::Seen&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        return LoopbackServer::Reply{200, "tile", {}};
    });
    ClientOptions options;
    options.total_timeout = std::chrono::milliseconds(700);
    const Client client(options);
    MultiSession session(client, 2);
    constexpr int kRequests = 10;  // five rounds of two: 1.25 s in all, each under its 0.7 s
    for (int i = 0; i < kRequests; ++i) session.start({"GET", server.base() + "/t/" + std::to_string(i), {}, {}});
    int answered = 0, failed = 0;
    for (int round = 0; round < 1000 && session.active() > 0; ++round)
        for (auto& f : session.run(std::chrono::milliseconds(20))) (f.result ? answered : failed) += 1;
    EXPECT_EQ(answered, kRequests);
    EXPECT_EQ(failed, 0);
}

}  // namespace
}  // namespace corvanta::http
