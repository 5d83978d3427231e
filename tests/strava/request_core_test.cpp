// The Strava request routine against a loopback server: budget, texts, headers, endpoints.
#include <chrono>
#include <gtest/gtest.h>

#include "common/log_capture.h"
#include "common/loopback_server.h"
#include "strava/analytics.h"
#include "strava/client/activities.h"
#include "strava/client/athlete.h"
#include "strava/client/strava_client.h"
#include "strava/clock.h"
#include "strava/failure_words.h"

namespace corvanta::strava {
namespace {

using namespace std::chrono;
using test::LoopbackServer;

// A moment on one fixed UTC day, 5 March 2024, so that waits and window ends can be worked out by
// hand.
system_clock::time_point at(int h, int m, int s) { return sys_days{year{2024} / 3 / 5} + hours(h) + minutes(m) + seconds(s); }

// The clock and the shared rate limit are both process-wide, so the fixture sets them before each
// test and puts them back afterwards. Tests move time with set_time and never wait for real.
class RequestCore : public ::testing::Test {
protected:
    void SetUp() override {
        StravaRateLimit::shared().reset();
        // 10:07:30 is halfway through a quarter hour; the wait of 455 seconds seen in several
        // tests follows from it.
        set_time(at(10, 7, 30));
    }
    void TearDown() override {
        // The installed clock holds a pointer to this fixture, so it has to be removed before the
        // fixture is destroyed.
        set_clock_for_testing({});
        StravaRateLimit::shared().reset();
    }
    void set_time(system_clock::time_point t) {
        now_ = t;
        // The lambda reads now_ at each call through this, so it must not outlive the fixture.
        set_clock_for_testing([this] { return now_; });
    }
    // Stays in force for all later requests until the next call; status, body and headers are
    // captured by value.
    void answer(int status, std::string body, std::vector<std::pair<std::string, std::string>> headers = {}) {
        server.respond([=](const LoopbackServer::Seen&) { return LoopbackServer::Reply{status, body, headers}; });
    }
    StravaClient client() const { return StravaClient("tok-123", server.base()); }

    test::LogCapture logs;
    LoopbackServer server;
    system_clock::time_point now_;
};

TEST_F(RequestCore, BudgetFromHeadersIsLoggedWithWhatIsLeft) {
    // The first number of each header is for the 15-minute window, the second for the day. The
    // space after the comma in the usage header must not matter.
    answer(200, "{}", {{"X-RateLimit-Usage", "12, 300"}, {"X-RateLimit-Limit", "600,6000"}});
    ASSERT_TRUE(client().get_body("/athlete", client::athlete::kAthleteBudget));
    auto responses = logs.with_message("[STRAVA API] Response received");
    ASSERT_EQ(responses.size(), 1u);
    // What is left is limit minus usage: 600 - 12 = 588, and 6000 - 300 = 5700 for the day.
    EXPECT_EQ(responses[0].field("rate_15m"), "12/600 (588 left)");
    EXPECT_EQ(responses[0].field("rate_daily"), "300/6000 (5700 left)");
    EXPECT_EQ(responses[0].field("status"), "200");
    auto request = logs.with_message("[STRAVA API] GET request");
    ASSERT_EQ(request.size(), 1u);
    // The request line is logged before the answer arrives, so it still shows the usage of a
    // freshly reset budget.
    EXPECT_EQ(request[0].field("rate_15m"), "0/600");
    EXPECT_EQ(request[0].field("endpoint"), "/athlete");
}

TEST(RateLimitHeaders, EachHeaderAndPartIsReadOnItsOwn) {
    struct Case {
        std::optional<std::string> usage;
        std::optional<std::string> limit;
        RateSnapshot expected;
    };
    // The budget starts at usage 5 and 50 with limits 600 and 6000, so a part that cannot be read
    // shows up as an unchanged number. A lone "7" changes nothing, while "x,300" still updates the
    // daily usage. A plus sign and spaces around a number are accepted.
    const Case cases[] = {
        {"7", std::nullopt, {5, 50, 600, 6000}},        // one number: nothing
        {"x,300", std::nullopt, {5, 300, 600, 6000}},   // only the readable part
        {"1,2,3", "+100,200", {1, 2, 100, 200}},        // parts after the second ignored
        {"9,\x01", std::nullopt, {5, 50, 600, 6000}},   // control byte: the whole header ignored
        {" 8 , -3", "600 ,6000x", {8, 50, 600, 6000}},  // minus and trailing text do not read
    };
    // One fixed instant, midnight UTC, is used for setting, updating and reading, so no window can
    // end in between and clear the usage.
    const auto t = system_clock::time_point{} + hours(24 * 19000);
    for (const auto& c : cases) {
        StravaRateLimit budget;
        // Set anew for each case on a budget of its own, so cases cannot affect one another.
        budget.set_usage(5, 50, t);
        rate_limit_from_headers(budget, {c.usage, c.limit}, t);
        const auto s = budget.snapshot(t);
        EXPECT_EQ(s.usage_15min, c.expected.usage_15min) << c.usage.value_or("-");
        EXPECT_EQ(s.usage_daily, c.expected.usage_daily) << c.usage.value_or("-");
        EXPECT_EQ(s.limit_15min, c.expected.limit_15min);
        EXPECT_EQ(s.limit_daily, c.expected.limit_daily);
    }
}

TEST_F(RequestCore, ExhaustedBudgetRefusesWithoutTrafficUntilTheWindowEnds) {
    // The short window is used up, 600 of 600, while the day still has 4800 left. The request that
    // brings this news succeeds; the next one is refused.
    answer(200, "{}", {{"X-RateLimit-Usage", "600,1200"}, {"X-RateLimit-Limit", "600,6000"}});
    ASSERT_TRUE(client().get_body("/athlete", client::athlete::kAthleteBudget));
    // Clears the recorded requests, so the empty list below proves that the refused call sent
    // nothing.
    server.forget();

    auto refused = client().get_body("/athlete", client::athlete::kAthleteBudget);
    ASSERT_FALSE(refused);
    // From 10:07:30 to 10:15:00 is 450 seconds, and 5 more are added.
    EXPECT_EQ(refused.error(), StravaError::rate_limited(455));
    EXPECT_EQ(refused.error().display(), "Rate limit exceeded. Try again in 455 seconds");
    EXPECT_TRUE(server.requests().empty());
    auto warn = logs.with_message("Strava rate limit exhausted, blocking request");
    ASSERT_EQ(warn.size(), 1u);
    EXPECT_EQ(warn[0].field("remaining_15min"), "0");
    EXPECT_EQ(warn[0].field("remaining_daily"), "4800");
    EXPECT_EQ(warn[0].field("wait_secs"), "455");

    // One second before the quarter hour the window still counts.
    set_time(at(10, 14, 59));
    EXPECT_FALSE(client().get_body("/athlete", client::athlete::kAthleteBudget));
    set_time(at(10, 15, 5));  // the short window has ended: usage counts as 0
    // Replaces the reply that reports 600 used, so the new window is not marked as full again.
    answer(200, "{}");
    EXPECT_TRUE(client().get_body("/athlete", client::athlete::kAthleteBudget));
    // Counted since forget(): the two refused calls left no trace, and the one allowed call
    // arrived.
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(RequestCore, DailyUsageRecoversAfterUtcMidnight) {
    // Without a limit header the daily limit stays at 6000, so this usage fills the day while the
    // short window has plenty left.
    answer(200, "{}", {{"X-RateLimit-Usage", "10,6000"}});
    ASSERT_TRUE(client().get_body("/athlete", client::athlete::kAthleteBudget));
    // The quarter hour of the first request is long over, so a refusal at this time can come from
    // the daily count alone.
    set_time(at(23, 59, 59));
    EXPECT_FALSE(client().get_body("/athlete", client::athlete::kAthleteBudget));
    // Exactly 00:00:00 UTC on the next day; the daily count must be cleared at that very second.
    set_time(at(23, 59, 59) + seconds(1));
    EXPECT_TRUE(client().get_body("/athlete", client::athlete::kAthleteBudget));
}

TEST(RateLimitReset, WaitsToTheNextQuarterHourPlusFive) {
    // At 10:14:59 the wait is 1 + 5 = 6 seconds. Exactly on a quarter hour the next one is meant,
    // not the current one: 900 + 5 = 905.
    const std::pair<system_clock::time_point, std::uint32_t> cases[] = {
        {at(10, 7, 30), 455}, {at(10, 14, 59), 6}, {at(10, 0, 0), 905}, {at(10, 15, 0), 905}, {at(23, 59, 59), 6}};
    for (const auto& [t, wait] : cases) EXPECT_EQ(seconds_until_rate_limit_reset(t), wait);
}

TEST_F(RequestCore, StatusesGiveTheirErrors) {
    struct Case {
        int status;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        std::string display;
    };
    // A Retry-After in seconds is taken as it is. The date form is not a number, so it is treated
    // like a missing header and the wait is worked out from the clock. For 401 the text is fixed
    // and the body is left out; other statuses quote the body. 599 has no standard reason phrase,
    // so a placeholder stands in its place.
    const Case cases[] = {
        {429, {{"Retry-After", "120"}}, "", "Rate limit exceeded. Try again in 120 seconds"},
        {429, {{"Retry-After", "Wed, 21 Oct 2015 07:28:00 GMT"}}, "", "Rate limit exceeded. Try again in 455 seconds"},
        {429, {}, "", "Rate limit exceeded. Try again in 455 seconds"},
        {401, {}, "{}", "Token expired: Access token is invalid or expired"},
        {404, {}, R"({"message":"Record Not Found"})", R"(API error: API error (404 Not Found): {"message":"Record Not Found"})"},
        {599, {}, "x", "API error: API error (599 <unknown status code>): x"},
    };
    // The 401 case comes after three 429 answers and must still reach the server, so a 429 alone
    // does not block the requests that follow it.
    for (const auto& c : cases) {
        answer(c.status, c.body, c.headers);
        auto r = client().get_body("/athlete", client::athlete::kAthleteBudget);
        ASSERT_FALSE(r) << c.status;
        EXPECT_EQ(r.error().display(), c.display);
    }
    EXPECT_EQ(logs.with_message("Strava API returned 429 Too Many Requests").at(0).field("retry_after"), "120");
    // The status is found inside the longer display text, and an answer with an error status does
    // not count as a network failure.
    const std::string not_found = R"(API error: API error (404 Not Found): {})";
    EXPECT_EQ(analytics::api_error_status(not_found), 404);
    EXPECT_FALSE(analytics::classify_network_error(not_found));
}

TEST_F(RequestCore, UnreadableAnswerAndTransportFailureAreApiErrors) {
    // The status is 200, so the failure comes from reading the body. Its text must not be taken
    // for a network failure either.
    answer(200, "not json");
    auto parsed = client::athlete::get_athlete(client());
    ASSERT_FALSE(parsed);
    EXPECT_EQ(parsed.error().display().rfind("API error: Failed to parse response: ", 0), 0u) << parsed.error().display();
    EXPECT_FALSE(analytics::classify_network_error(parsed.error().display()));

    answer(200, R"({"id": 1, "lastname": "R"})");
    auto missing = client::athlete::get_athlete(client());
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().display().find("missing field `firstname`"), std::string::npos);

    // The server is destroyed when the lambda returns and only its address is kept. Nothing
    // listens there any more, so the connection fails without leaving this machine.
    const std::string closed = [] {
        LoopbackServer gone;
        return gone.base();
    }();
    auto refused = StravaClient("t", closed).get_body("/athlete", client::athlete::kAthleteBudget);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().display().rfind("API error: Request failed: ", 0), 0u);
    EXPECT_TRUE(analytics::classify_network_error(refused.error().display())) << refused.error().display();

    // Plain http is allowed for loopback hosts, which these tests depend on; for another host the
    // client refuses the address itself and reports it in the form of a failed request.
    auto plain = StravaClient("t", "http://example.com/api/v3").get_body("/athlete", client::athlete::kAthleteBudget);
    ASSERT_FALSE(plain);
    EXPECT_EQ(plain.error().display(), "API error: Request failed: address must use https (plain http only for loopback hosts)");
}

TEST_F(RequestCore, ListingPathAndBearerHeader) {
    answer(200, "[]");
    using client::activities::UtcSeconds;
    // Midnight UTC on the first of the month. In epoch seconds the two bounds are 2678400 apart,
    // the 31 days of March.
    const UtcSeconds march{sys_days{year{2024} / 3 / 1}};
    const UtcSeconds april{sys_days{year{2024} / 4 / 1}};
    auto page = client::activities::list_athlete_activities(client(), 2, 200, march, april);
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->empty());
    auto seen = server.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].target, "/athlete/activities?page=2&per_page=200&after=1709251200&before=1711929600");
    EXPECT_EQ(seen[0].header("Authorization"), "Bearer tok-123");
    EXPECT_EQ(seen[0].method, "GET");

    // A bound that is not given leaves its parameter out of the path altogether; no empty value is
    // sent.
    EXPECT_EQ(client::activities::list_endpoint(1, 200, std::nullopt, std::nullopt), "/athlete/activities?page=1&per_page=200");
    EXPECT_EQ(client::activities::list_endpoint(1, 200, std::nullopt, april),
              "/athlete/activities?page=1&per_page=200&before=1711929600");
}

TEST(ApiErrorClassifiers, StatusAndNetworkTexts) {
    // The number must fit 16 bits: 65535 is still accepted, 70000 gives no status. A number
    // without the "API error (" marker is ignored.
    const std::pair<std::string, std::optional<std::uint16_t>> statuses[] = {
        {"API error: API error (404 Not Found): x", 404},
        {"API error (abc)", std::nullopt},
        {"no marker 404", std::nullopt},
        {"API error (70000 x)", std::nullopt},
        {"API error (65535)", 65535},
    };
    for (const auto& [text, status] : statuses) EXPECT_EQ(analytics::api_error_status(text), status) << text;
    const std::pair<std::string, bool> network[] = {
        {"Request failed: CONNECTION REFUSED", true},
        {"Operation Timeout after 10000 ms", true},
        {"Could not resolve: no DNS", true},
        {"Failed to parse response: expected value", false},
    };
    for (const auto& [text, is_network] : network) EXPECT_EQ(analytics::classify_network_error(text), is_network) << text;
}

// An error's text and status, and the words the user reads for it.
struct WordsCase {
    std::string text;
    // Empty when the failure did not come with a status, whatever numbers the text contains.
    std::optional<std::uint16_t> status;
    std::string words;
};

// A renewal the token broker refused with a server error says so with its status; any other
// failure of the sign-in asks for a new connection.
TEST(FailureWords, SignInRenewalTellsAServerErrorApart) {
    constexpr const char* kReconnect = "The sign-in could not be renewed; try again, or log out and connect again";
    // Only a status from the server error range is named to the user. The fifth case quotes a 503
    // but carries 400, and the last one shows 500 in its text but carries no status, so both ask
    // for a new connection.
    const WordsCase cases[] = {
        {"Token refresh failed (500 Internal Server Error): cannot use [redacted]", 500,
         "The sign-in could not be renewed (server error 500); try again"},
        {"Token exchange failed (502 Bad Gateway): bad gateway", 502,
         "The sign-in could not be renewed (server error 502); try again"},
        {"Token refresh failed (400 Bad Request): {}", 400, kReconnect},
        {"Timeout waiting for authorization. Please try again.", std::nullopt, kReconnect},
        // The words follow the status the broker answered with, never a number in the text.
        {"Token refresh failed (400 Bad Request): upstream said (503 Service Unavailable)", 400, kReconnect},
        {"Callback error (500): access_denied", std::nullopt, kReconnect},
    };
    for (const auto& c : cases) EXPECT_EQ(in_words(StravaError::authentication_failed(c.text, c.status)), c.words) << c.text;
}

// A refused request is worded by the status Strava answered with; an error with no answer read
// is a transport or parse failure whatever its text quotes.
TEST(FailureWords, ARefusedRequestIsWordedByItsStatusNotItsText) {
    // 404 and 403 have sentences of their own, server errors share one, and another status such as
    // 418 is named in a general one. Without a status the kind of failure decides between "could
    // not be read" and "could not be reached". Several texts quote a 401 that must have no effect.
    const WordsCase cases[] = {
        {"API error (500 Internal Server Error): {\"message\":\"API error (401 Unauthorized)\"}", 500,
         "Strava did not answer (server error 500); try again"},
        {"API error (401 Unauthorized) in upstream", 500, "Strava did not answer (server error 500); try again"},
        {"API error (404 Not Found): {}", 404,
         "Strava has no such activity for this account (error 404); it may be private or deleted"},
        {"API error (403 Forbidden): {}", 403,
         "Strava refused access to this activity (error 403); try again, or log out and connect again"},
        {"API error (418 I'm a teapot): {}", 418, "Strava refused the request (error 418); try again"},
        {"Failed to parse response: invalid type: string \"API error (401\", expected u64", std::nullopt,
         "Strava's answer could not be read; try again"},
        {"Request failed: proxy said API error (401)", std::nullopt,
         "Strava could not be reached; check the connection and try again"},
    };
    for (const auto& c : cases) EXPECT_EQ(in_words(StravaError::api(c.text, c.status)), c.words) << c.text;
}

// The status is taken where the answer is read, so the words hold for what Strava really said.
TEST_F(RequestCore, ARefusedAnswerCarriesItsStatus) {
    // The 200 case also fails, because its id is a string, but it carries no status: the request
    // itself was not refused. 599 is carried although it has no known name.
    const std::pair<int, std::optional<std::uint16_t>> cases[] = {{503, 503}, {404, 404}, {599, 599}, {200, std::nullopt}};
    for (const auto& [status, carried] : cases) {
        // The delimiter j is needed because the body contains a closing parenthesis followed by a
        // quote, which would end a plain raw string. The other body is not JSON, so the status has
        // to be acted on before any parsing.
        answer(status, status == 200 ? R"j({"id": "API error (401 Unauthorized)"})j" : "401 Unauthorized upstream");
        auto r = client::athlete::get_athlete(client());
        ASSERT_FALSE(r) << status;
        EXPECT_EQ(r.error().status, carried) << status;
    }
    // The body claims a 401 while the status is 503. The words must follow the status, with no
    // advice to sign in again.
    answer(503, "API error (401 Unauthorized)");
    auto busy = client().get_body("/athlete", client::athlete::kAthleteBudget);
    ASSERT_FALSE(busy);
    EXPECT_EQ(in_words(busy.error()), "Strava did not answer (server error 503); try again");
}

}  // namespace
}  // namespace corvanta::strava
