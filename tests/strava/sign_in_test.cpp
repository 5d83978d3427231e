// Browser sign-in against a loopback broker; the opener stands in for the browser.
#include "strava/oauth/sign_in.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "common/loopback_server.h"
#include "strava/oauth/broker.h"
#include "strava/oauth/callback_server.h"
#include "strava/oauth/state.h"
#include "strava/secret_check.h"

namespace corvanta::strava::oauth {
namespace {

using test::LoopbackServer;

// The answer the broker gives when a test wants the exchange to succeed. The access token "acc" is
// also one of the strings TearDown looks for in the log, so change the two together.
const char* kTokens = R"({"access_token":"acc","refresh_token":"ref","expires_at":1700000000,
                          "athlete":{"id":42,"firstname":"Ana","lastname":"Ruiz"}})";

// Hands the whole URL to parse_query, which also undoes the percent encoding:
// "http%3A%2F%2Flocalhost" comes back with its colon and slashes. An absent key gives a marker
// instead of an empty string, so it can't pass for a key with an empty value.
std::string query_value(const std::string& url, const std::string& key) {
    auto params = parse_query(url);
    return params.count(key) ? params[key] : "<missing>";
}

// What the browser saw when it followed the redirect.
struct BrowserVisit {
    // Stored before the request goes out, so it is set even when the callback gets no answer.
    std::string authorize_url;
    // Stays 0 when no answer came back, which no HTTP status equals.
    int status = 0;
    std::string csp;
    std::string page;
};

// Each test gets its own broker, log capture and visit, so request counts and recorded pages start
// empty.
class SignIn : public ::testing::Test {
protected:
    // Port 0 lets the system pick the callback port, and the opener learns it from the authorize
    // URL. A test that needs a fixed port must replace both the port and the redirect URI, since
    // both are built for 0 here.
    StravaOAuthConfig config() const { return {"123456", redirect_uri_for(0), 0, broker.base()}; }

    // An opener that calls back with `query(state)` as the browser would after the user's answer.
    SignInHooks browser(std::function<std::string(const std::string& state)> query) {
        SignInHooks hooks;
        hooks.callback_timeout = std::chrono::seconds(10);
        // Makes the request and waits for its answer inside the opener, so the callback server
        // must be listening and able to answer before the opener returns. The lambda keeps a copy
        // of `query` but points at the fixture, so the hooks must not outlive the test.
        hooks.open_browser = [this, query](const std::string& url) -> Status {
            visit.authorize_url = url;
            const std::string redirect = query_value(url, "redirect_uri");
            const auto port = std::stoi(redirect.substr(redirect.rfind(':') + 1));
            httplib::Client c("127.0.0.1", port);
            auto res = c.Get(("/callback?" + query(query_value(url, "state"))).c_str());
            if (res) {
                visit.status = res->status;
                visit.csp = res->get_header_value("Content-Security-Policy");
                visit.page = res->body;
            }
            return ok();
        };
        return hooks;
    }

    // Runs after every test of the fixture, while the log capture still exists. The strings match
    // the codes the tests send: "a+b" is the decoded code of the first test, and "c0de" also
    // covers "c0de-secret".
    void TearDown() override { strava::testing::expect_no_secrets_logged(logs, {"a+b", "c0de", "acc", "ref-"}); }

    // Declared before the broker, so it is built first and destroyed last, and spans the broker's
    // whole life.
    test::LogCapture logs;
    LoopbackServer broker;
    BrowserVisit visit;
};

TEST_F(SignIn, CodeIsExchangedAtTheBroker) {
    broker.respond([](const LoopbackServer::Seen&) { return LoopbackServer::Reply{200, kTokens, {}}; });
    // The code travels as "a%2Bb" and must reach the broker as "a+b": a plus left encoded, or
    // turned into a space, would fail the body check below.
    auto tokens = authorize_in_browser(config(), browser([](const std::string& s) { return "code=a%2Bb&state=" + s; }));
    ASSERT_TRUE(tokens) << tokens.error().display();
    EXPECT_EQ(tokens->athlete.id, 42);

    const std::string redirect = query_value(visit.authorize_url, "redirect_uri");
    const std::string port = redirect.substr(redirect.rfind(':') + 1, redirect.find("/callback") - redirect.rfind(':') - 1);
    const std::string state = query_value(visit.authorize_url, "state");
    // Pins the order and the encoding of the parameters: the redirect URI is percent-encoded,
    // while the colons and commas of the scope stay as they are.
    EXPECT_EQ(visit.authorize_url,
              "https://www.strava.com/oauth/authorize?client_id=123456&redirect_uri=http%3A%2F%2Flocalhost%3A" + port +
                  "%2Fcallback&response_type=code&scope=activity:read_all,profile:read_all&state=" + state);
    EXPECT_EQ(state.size(), 32u);
    EXPECT_EQ(visit.status, 200);
    EXPECT_NE(visit.page.find("Strava Connected!"), std::string::npos);
    EXPECT_EQ(visit.page.find("a+b"), std::string::npos);  // the code is never echoed

    auto seen = broker.requests();
    // One request only: a code is exchanged once. The assertion also guards the indexing below.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].target, "/api/auth/strava/token");
    EXPECT_EQ(seen[0].body, R"({"code":"a+b","grant_type":"authorization_code"})");
    EXPECT_EQ(seen[0].header("Content-Type"), "application/json");
    // The marker stands for an absent header: the request carries no credentials of its own.
    EXPECT_EQ(seen[0].header("Authorization"), "<missing>");
}

// Runs three bad callbacks through the whole sign-in and checks three things for each: the error
// the caller gets, what the browser is shown, and that the broker is left alone.
TEST_F(SignIn, RefusedCallbacksEndTheSignIn) {
    struct Case {
        std::function<std::string(const std::string&)> query;
        std::string display;
        int status;
    };
    auto flip_case = [](std::string s) {
        // Turns "aB3" into "Ab3": the length and letters stay the same, so only a case-sensitive
        // comparison refuses it. Digits pass through unchanged.
        for (char& c : s) c = std::isupper(static_cast<unsigned char>(c)) ? std::tolower(c) : std::toupper(c);
        return s;
    };
    const Case cases[] = {
        {[&](const std::string& s) { return "code=x&state=" + flip_case(s); },
         "Authentication failed: State mismatch - possible CSRF attack", 200},
        {[](const std::string&) { return std::string("error=access_denied"); },
         "Authentication failed: Authorization denied: access_denied - Unknown error", 200},
        {[](const std::string& s) { return "state=" + s; }, "Authentication failed: No authorization code in callback", 500},
    };
    for (const auto& c : cases) {
        // Clears the last visit, so a callback that gets no answer shows status 0 instead of the
        // values of the case before.
        visit = {};
        auto r = authorize_in_browser(config(), browser(c.query));
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().display(), c.display);
        EXPECT_EQ(visit.status, c.status);
        // The refusals answered with 200 carry an HTML page. The missing code is answered with
        // 500, for which answer_callback gives an empty page.
        if (c.status == 200) {
            EXPECT_EQ(visit.csp, "default-src 'none'; style-src 'unsafe-inline'");
            EXPECT_NE(visit.page.find("Connection Failed"), std::string::npos);
        }
    }
    // Checked once after all cases: no refused callback led to a token request.
    EXPECT_TRUE(broker.requests().empty());
}

TEST_F(SignIn, TimeOutAndBrowserFailureFreeThePort) {
    // Take a port that is free now, then keep using it: each failed sign-in must release it.
    std::uint16_t port = 0;
    {
        // The probe is destroyed at the end of this block, which frees the port for the sign-ins
        // below.
        auto probe = CallbackServer::start(0, "s", nullptr);
        ASSERT_TRUE(probe);
        port = (*probe)->port();
    }
    StravaOAuthConfig fixed = config();
    fixed.port = port;
    fixed.redirect_uri = redirect_uri_for(port);

    SignInHooks silent;
    // The opener never calls back, so the wait runs its full length; a short one keeps the test
    // quick.
    silent.callback_timeout = std::chrono::milliseconds(50);
    silent.open_browser = [](const std::string&) { return ok(); };
    auto timed_out = authorize_in_browser(fixed, silent);
    ASSERT_FALSE(timed_out);
    EXPECT_EQ(timed_out.error().display(), "Authentication failed: Timeout waiting for authorization. Please try again.");

    SignInHooks no_browser = silent;
    no_browser.open_browser = [](const std::string&) -> Status { return fail("xdg-open exited with status 3"); };
    auto failed = authorize_in_browser(fixed, no_browser);
    ASSERT_FALSE(failed);
    // rfind with position 0 is a prefix test. The rest of the URL holds a random state, so the
    // text is compared only up to the port.
    EXPECT_EQ(failed.error().display().rfind(
                  "Authentication failed: Failed to open browser: xdg-open exited with status 3. Please visit: "
                  "https://www.strava.com/oauth/authorize?client_id=123456&redirect_uri=http%3A%2F%2Flocalhost%3A" +
                      std::to_string(port),
                  0),
              0u)
        << failed.error().display();

    broker.respond([](const LoopbackServer::Seen&) { return LoopbackServer::Reply{200, kTokens, {}}; });
    // Third use of the same port: it succeeds only if the timed-out sign-in and the one without a
    // browser both closed their listeners.
    auto again = authorize_in_browser(fixed, browser([](const std::string& s) { return "code=c&state=" + s; }));
    EXPECT_TRUE(again) << again.error().display();

    // A port another program holds fails at once.
    auto holder = CallbackServer::start(port, "s", nullptr);
    ASSERT_TRUE(holder);
    // The holder lives to the end of the test, so the port stays taken. The silent opener would
    // end in the timeout text, so this text shows that the start itself failed.
    auto busy = authorize_in_browser(fixed, silent);
    ASSERT_FALSE(busy);
    EXPECT_EQ(busy.error().display(), "Authentication failed: Failed to start callback server: Address already in use");
}

// A listening socket on [::1] at `port`, or -1 when this machine has no IPv6 loopback.
int hold_ipv6_loopback(std::uint16_t port) {
    const int fd = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_addr = in6addr_loopback;
    address.sin6_port = htons(port);
    // Listening is tried only after a successful bind, and either failure closes the descriptor
    // before returning. On success the caller owns it and must close it.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 || ::listen(fd, 4) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// "localhost" may reach [::1] first: a program holding it there must not get the code and state.
TEST_F(SignIn, AProgramHoldingTheIpv6LoopbackPortFailsTheSignIn) {
    std::uint16_t port = 0;
    {
        auto probe = CallbackServer::start(0, "s", nullptr);
        ASSERT_TRUE(probe);
        port = (*probe)->port();
    }
    const int holder = hold_ipv6_loopback(port);
    if (holder < 0) GTEST_SKIP() << "no IPv6 loopback on this machine";
    StravaOAuthConfig fixed = config();
    fixed.port = port;
    fixed.redirect_uri = redirect_uri_for(port);
    SignInHooks hooks;
    hooks.callback_timeout = std::chrono::milliseconds(50);
    // Tells whether the opener ran at all, which the error text alone would not show.
    bool opened = false;
    hooks.open_browser = [&](const std::string&) {
        opened = true;
        return ok();
    };
    auto taken = authorize_in_browser(fixed, hooks);
    ASSERT_FALSE(taken);
    EXPECT_EQ(taken.error().display(), "Authentication failed: Failed to start callback server: Address already in use");
    EXPECT_FALSE(opened) << "the browser was sent to a port another program answers";
    // The IPv4 half was released with the failure.
    EXPECT_EQ(::close(holder), 0);
    // With the IPv6 holder closed, this start succeeds only if the failed sign-in also let go of
    // its IPv4 socket.
    auto again = CallbackServer::start(port, "s", nullptr);
    ASSERT_TRUE(again) << again.error();

    // With both halves ours, a browser that tries ::1 reaches us.
    httplib::Client v6("::1", port);
    auto res = v6.Get("/callback?code=c6&state=s");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ((*again)->outcome(), (CallbackOutcome{"c6", ""}));
}

TEST_F(SignIn, BrokerFailuresKeepOurSecretsOutOfTheirTexts) {
    broker.respond([](const LoopbackServer::Seen&) { return LoopbackServer::Reply{502, "bad gateway", {}}; });
    auto bad = authorize_in_browser(config(), browser([](const std::string& s) { return "code=c0de&state=" + s; }));
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().display(), "Authentication failed: Token exchange failed (502 Bad Gateway): bad gateway");

    // Sends our own request body back, the worst case for an error text that quotes the broker.
    // exchange_code is called directly, as no browser is needed here.
    broker.respond([](const LoopbackServer::Seen& s) { return LoopbackServer::Reply{400, "you sent " + s.body, {}}; });
    auto echoed = exchange_code(config(), "c0de-secret");
    ASSERT_FALSE(echoed);
    EXPECT_EQ(echoed.error().display().find("c0de-secret"), std::string::npos);
    // Only the secret is replaced; the rest of the quoted body stays readable.
    EXPECT_NE(echoed.error().display().find(R"({"code":"[redacted]")"), std::string::npos) << echoed.error().display();

    struct Case {
        int status;
        std::string body;
        StravaError::Kind kind;
        std::string display;
        std::optional<std::uint16_t> carried;  // the refused answer's status on the error
    };
    // A 401 gets a fixed text without the broker's body. Other refusals quote it and carry the
    // status of the response, so "(503 upstream)" in a 400 answer still gives 400. Unusable 200
    // answers carry none. The 10,001 commas aren't valid JSON, yet the value limit is what gets
    // reported, so it is checked before the syntax.
    const Case cases[] = {
        {401, "refresh-xyz is bad", StravaError::Kind::TokenExpired,
         "Token expired: Refresh token is invalid. Please reconnect Strava.", std::nullopt},
        {500, "cannot use refresh-xyz", StravaError::Kind::AuthenticationFailed,
         "Authentication failed: Token refresh failed (500 Internal Server Error): cannot use [redacted]", 500},
        {400, "(503 upstream)", StravaError::Kind::AuthenticationFailed,
         "Authentication failed: Token refresh failed (400 Bad Request): (503 upstream)", 400},
        {200, R"({"access_token":"a","refresh_token":"r","expires_at":1})", StravaError::Kind::Api,
         "API error: Failed to parse refresh response: missing field `athlete`", std::nullopt},
        // A token set is a few kilobytes: a larger answer is not read.
        {200, R"({"access_token":")" + std::string(1u << 20, 'a') + R"("})", StravaError::Kind::Api,
         "API error: Failed to parse refresh response: the answer costs more than is read: the token answer is larger than "
         "1048576 bytes",
         std::nullopt},
        {200, "[" + std::string(10'001, ',') + "]", StravaError::Kind::Api,
         "API error: Failed to parse refresh response: the answer costs more than is read: the token answer holds more than "
         "10000 values",
         std::nullopt},
    };
    for (const auto& c : cases) {
        // The responder refers to the current case, so it has to be replaced on each pass and not
        // be asked again after the loop.
        broker.respond([&](const LoopbackServer::Seen&) { return LoopbackServer::Reply{c.status, c.body, {}}; });
        auto r = refresh_tokens(config(), "refresh-xyz");
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().kind, c.kind);
        EXPECT_EQ(r.error().display().rfind(c.display, 0), 0u) << r.error().display();
        EXPECT_EQ(r.error().status, c.carried) << c.status;
    }
    EXPECT_EQ(broker.requests().back().body, R"({"refresh_token":"refresh-xyz","grant_type":"refresh_token"})");
}

TEST(CallbackAnswer, QueryRulesAndPages) {
    const std::string st = "S1";
    struct Case {
        std::string target;
        std::optional<std::string> code;
        std::string error;
        int status;
    };
    // The order of the checks shows here: an error parameter is reported even when the state is
    // wrong, a missing code before a missing state, and a key without "=" counts as absent.
    const Case cases[] = {
        {"/callback?state=S1&code=abc", "abc", "", 200},
        {"/elsewhere?code=abc&state=S1", "abc", "", 200},  // the path is not examined
        {"/callback?code=a+b&state=S1", "a+b", "", 200},   // a plus stays a plus
        {"/callback?code=%E2%9C%93&state=S1", "\u2713", "", 200},
        {"/callback?code=%FF&state=S1", "%FF", "", 200},  // not UTF-8: kept undecoded
        {"/callback?code=x&state=s1", std::nullopt, "State mismatch - possible CSRF attack", 200},
        {"/callback?code=x&state=XX&state=S1", "x", "", 200},  // the later duplicate wins
        {"/callback?error=access_denied&error_description=User%20said%20no", std::nullopt,
         "Authorization denied: access_denied - User said no", 200},
        {"/callback?error=x&state=wrong", std::nullopt, "Authorization denied: x - Unknown error", 200},
        {"/callback", std::nullopt, "No authorization code in callback", 500},
        {"/callback?code=x", std::nullopt, "No state parameter in callback", 500},
        {"/callback?code&state=S1", std::nullopt, "No authorization code in callback", 500},
    };
    for (const auto& c : cases) {
        auto a = answer_callback(c.target, st);
        EXPECT_EQ(a.outcome.code, c.code) << c.target;
        EXPECT_EQ(a.outcome.error, c.error) << c.target;
        EXPECT_EQ(a.status, c.status) << c.target;
        // The page is empty exactly when the status is 500.
        EXPECT_EQ(a.page.empty(), c.status == 500) << c.target;
    }
    // %26 is decoded after the query is split, so it belongs to the description instead of
    // starting a new parameter. Both texts come from the request and must be escaped before they
    // go into the page.
    auto tagged = answer_callback("/callback?error=%3Cb%3E&error_description=%22x%22%26'y'", st);
    EXPECT_NE(tagged.page.find("Authorization denied: &lt;b&gt; - &quot;x&quot;&amp;&#x27;y&#x27;"), std::string::npos);
}

TEST(RandomState, ThirtyTwoLettersAndDigitsEachTime) {
    const std::string a = random_state();
    const std::string b = random_state();
    EXPECT_EQ(a.size(), 32u);
    // These characters need no percent encoding, so the state can stand in a URL as it is.
    EXPECT_EQ(a.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"), std::string::npos);
    // With 62 choices for each of 32 places, two equal states mean a broken generator, not chance.
    EXPECT_NE(a, b);
}

}  // namespace
}  // namespace corvanta::strava::oauth
