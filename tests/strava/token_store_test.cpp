// Tokens in the credential store and the start-up check against a loopback broker.
#include "strava/token_store.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

#include "common/log_capture.h"
#include "common/loopback_server.h"
#include "strava/cache/caches.h"
#include "strava/clock.h"
#include "strava/secret_check.h"
#include "strava/settings.h"
#include "strava/temp_dir.h"

namespace corvanta::strava {
namespace {

using namespace std::chrono;
using test::LoopbackServer;

// The fake clock stands still at this second, and the expiry times passed to tokens_of are offsets
// from it, so the limits can be tested to the second.
const std::int64_t kNow = 1'710'000'000;

// The token texts are fixed at `acc-1` and `ref-1`, so an `acc-2` seen later can only have come
// from the broker's reply. Ftp and weight are filled in to give the save test something to lose.
TokenResponse tokens_of(std::int64_t athlete_id, std::int64_t expires_at) {
    return TokenResponse{"acc-1", "ref-1", expires_at, Athlete{athlete_id, "Ana", "Ruiz", std::nullopt, 250, 61.5F}};
}

// Points the process-wide credential store, clock and environment at test doubles and takes them
// away again afterwards. Broker and log capture are members, so each test starts with an empty
// request list and log, and both still exist when TearDown reads the log.
class TokenStore : public ::testing::Test {
protected:
    void SetUp() override {
        token_store::set_credential_store(store);
        set_clock_for_testing([] { return system_clock::time_point{seconds(kNow)}; });
        ::setenv(settings::kClientIdVariable, "123456", 1);
        ::setenv(settings::kBrokerVariable, broker.base().c_str(), 1);
        // The default reply is a successful refresh for the same athlete 42. Its expiry is kNow +
        // 99999, far outside the refresh window.
        broker.respond([](const LoopbackServer::Seen&) {
            return LoopbackServer::Reply{200,
                                         R"({"access_token":"acc-2","refresh_token":"ref-2","expires_at":1710099999,
                                                  "athlete":{"id":42,"firstname":"Ana","lastname":"Ruiz"}})",
                                         {}};
        });
    }
    void TearDown() override {
        // Runs after every test of this fixture, so each of them also proves that no token text
        // reached the log. A test that brings in a new token text must add it to this list.
        testing::expect_no_secrets_logged(logs, {"acc-1", "acc-2", "ref-1", "ref-2", "secret-acc"});
        token_store::set_credential_store(nullptr);
        set_clock_for_testing({});
        ::unsetenv(settings::kClientIdVariable);
        ::unsetenv(settings::kBrokerVariable);
    }
    // Reads the entry directly, past the code under test. A failed read and an absent entry both
    // give nullopt.
    std::optional<std::string> secret() {
        auto s = store->read(token_store::kService, token_store::kAccount);
        return s ? *s : std::nullopt;
    }

    // Shared with token_store, so a test can plant text, make the store fail or look at the entry
    // from outside.
    std::shared_ptr<platform::MemoryCredentialStore> store = std::make_shared<platform::MemoryCredentialStore>();
    LoopbackServer broker;
    test::LogCapture logs;
};

TEST_F(TokenStore, SaveThenLoadDropsWeightAndFtp) {
    ASSERT_TRUE(token_store::save_tokens(tokens_of(42, kNow + 3600)));
    const std::string text = secret().value_or("");
    // The profile is the last key of the stored text, so ending there shows that neither weight
    // nor ftp was written.
    EXPECT_TRUE(text.ends_with(R"("athlete_profile":null})")) << text;
    auto loaded = token_store::load_tokens();
    // Two layers: the outer result says the store could be read, the inner optional that it held
    // an entry.
    ASSERT_TRUE(loaded && *loaded);
    TokenResponse expected = tokens_of(42, kNow + 3600);
    expected.athlete.ftp.reset();
    expected.athlete.weight.reset();
    EXPECT_EQ(**loaded, expected);
    EXPECT_TRUE(token_store::has_stored_tokens());
    ASSERT_TRUE(token_store::delete_tokens());
    ASSERT_TRUE(token_store::delete_tokens());  // nothing stored is no error
    EXPECT_FALSE(token_store::has_stored_tokens());
    auto none = token_store::load_tokens();
    // An empty store is a success without a value, not an error.
    ASSERT_TRUE(none);
    EXPECT_FALSE(*none);
}

TEST_F(TokenStore, StartUpRefreshesOnlyWithinFiveMinutes) {
    // 301 seconds left is just outside the five minutes (300 s), so the saved token is used as it
    // is and the broker is not asked.
    ASSERT_TRUE(token_store::save_tokens(tokens_of(42, kNow + 301)));
    auto kept = load_saved_tokens();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->access_token, "acc-1");
    EXPECT_TRUE(broker.requests().empty());
    EXPECT_EQ(logs.with_message("Loaded valid Strava tokens").at(0).field("athlete"), "Ana");

    // One second less reaches the limit, which counts as expired: one request goes out with the
    // old refresh token, and the new pair replaces the stored one.
    ASSERT_TRUE(token_store::save_tokens(tokens_of(42, kNow + 300)));
    auto refreshed = load_saved_tokens();
    ASSERT_TRUE(refreshed);
    EXPECT_EQ(refreshed->access_token, "acc-2");
    ASSERT_EQ(broker.requests().size(), 1u);
    EXPECT_EQ(broker.requests()[0].body, R"({"refresh_token":"ref-1","grant_type":"refresh_token"})");
    EXPECT_NE(secret().value_or("").find("acc-2"), std::string::npos);
    EXPECT_EQ(logs.with_message("Strava tokens refreshed successfully").size(), 1u);
}

TEST_F(TokenStore, OnlyARefusedRefreshDeletesTheEntry) {
    struct Case {
        int status;  // 0: broker unreachable
        bool kept;
    };
    // A 401 means the refresh token is refused, so the entry goes; a 502 or no connection says
    // nothing about it, so the entry stays. The unreachable case must stay last: it leaves the
    // broker variable on a dead address, and a case after it would not reach the broker.
    const Case cases[] = {{401, false}, {502, true}, {0, true}};
    for (const auto& c : cases) {
        // Saved anew each round because the 401 round deletes the entry. An expiry of kNow lies
        // within the window, so every round attempts a refresh.
        ASSERT_TRUE(token_store::save_tokens(tokens_of(42, kNow)));
        if (c.status == 0) {
            // Takes the address of a server that is destroyed when the lambda returns, which
            // leaves a well-formed address with nobody listening.
            const std::string gone = [] {
                LoopbackServer closed;
                return closed.base();
            }();
            ::setenv(settings::kBrokerVariable, gone.c_str(), 1);
        } else {
            broker.respond([&](const LoopbackServer::Seen&) { return LoopbackServer::Reply{c.status, "no", {}}; });
        }
        EXPECT_FALSE(load_saved_tokens());
        EXPECT_EQ(secret().has_value(), c.kept) << c.status;
    }
    EXPECT_EQ(logs.with_message("Token refresh failed, need to re-auth").size(), 3u);
}

TEST_F(TokenStore, DamagedOrUnreachableStoreStartsDisconnected) {
    // Valid JSON with all but one key missing, written straight to the store because save_tokens
    // could not produce it.
    ASSERT_TRUE(store->write(token_store::kService, token_store::kAccount, R"({"access_token":"secret-acc"})"));
    EXPECT_TRUE(token_store::has_stored_tokens());  // whatever the text holds
    EXPECT_FALSE(load_saved_tokens());
    auto warn = logs.with_message("Failed to load saved Strava tokens");
    ASSERT_EQ(warn.size(), 1u);
    // rfind with position 0 is a prefix test; which field is named first is left open.
    EXPECT_EQ(warn[0].field("error").rfind("Authentication failed: Failed to parse stored tokens: missing field", 0), 0u);
    EXPECT_EQ(warn[0].field("error").find("secret-acc"), std::string::npos);
    EXPECT_TRUE(secret().has_value());  // left for the user to replace

    ::unsetenv(settings::kClientIdVariable);
    // Replaces the damaged entry with a readable one that is due for refresh, so the load gets as
    // far as needing the client id that was just unset.
    ASSERT_TRUE(token_store::save_tokens(tokens_of(42, kNow)));
    EXPECT_FALSE(load_saved_tokens());
    EXPECT_EQ(logs.with_message("Can't refresh tokens - missing config").at(0).field("error"),
              "Missing environment variable: STRAVA_CLIENT_ID");

    store->fail_with("The name org.freedesktop.secrets was not provided");
    EXPECT_FALSE(load_saved_tokens());
    // The entry saved above is still in the store, but one that can't be read counts as not there.
    EXPECT_FALSE(token_store::has_stored_tokens());
}

TEST_F(TokenStore, WithoutASecretServiceTheSignInLastsThisSession) {
    auto primary = std::make_shared<platform::MemoryCredentialStore>();
    primary->fail_with("Cannot autolaunch D-Bus without X11 $DISPLAY");
    // The wrapped primary store fails on each call, so what loads below must come from the
    // fallback's own copy. Two saves show that the later one wins (kNow + 7200) and that the
    // warning is logged once, not per save.
    token_store::set_credential_store(std::make_shared<token_store::SessionFallbackStore>(primary));
    ASSERT_TRUE(token_store::save_tokens(tokens_of(42, kNow + 3600)));
    ASSERT_TRUE(token_store::save_tokens(tokens_of(42, kNow + 7200)));
    auto loaded = token_store::load_tokens();
    ASSERT_TRUE(loaded && *loaded);
    EXPECT_EQ((*loaded)->expires_at, kNow + 7200);
    EXPECT_EQ(logs.with_message("Secret Service not available: Strava sign-in is kept for this session only").size(), 1u);
}

// A keyring that is not there is no failed authentication; one that answers with a refusal is.
TEST_F(TokenStore, AMissingKeyringIsNotAnAuthenticationFailure) {
    struct Case {
        std::string store_error;
        std::string load_text;
        std::string delete_text;
    };
    // The kStoreUnavailable prefix decides the kind of error: with it the failure is one of
    // service initialization, without it one of authentication. The prefix stays in the displayed
    // text.
    const std::string missing = std::string(platform::kStoreUnavailable) + "The name org.freedesktop.secrets was not provided";
    const Case cases[] = {
        {missing, "Service initialization failed: Failed to load tokens from keychain: " + missing,
         "Service initialization failed: Failed to delete tokens from keychain: " + missing},
        {"Cannot unlock the collection",
         "Authentication failed: Failed to load tokens from keychain: Cannot unlock the collection",
         "Authentication failed: Failed to delete tokens from keychain: Cannot unlock the collection"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.store_error);
        store->fail_with(c.store_error);
        auto loaded = token_store::load_tokens();
        ASSERT_FALSE(loaded);
        EXPECT_EQ(loaded.error().display(), c.load_text);
        auto deleted = token_store::delete_tokens();
        ASSERT_FALSE(deleted);
        EXPECT_EQ(deleted.error().display(), c.delete_text);
        store->fail_with(std::nullopt);
    }
}

TEST_F(TokenStore, AnotherAthletesSignInEmptiesTheCaches) {
    const auto& efforts = SegmentEffortsCache::instance();
    // An empty list is still a cached entry, so get(11) tells "kept" from "emptied" without
    // needing any efforts.
    efforts.store(11, {});
    ASSERT_TRUE(token_store::save_tokens(tokens_of(42, kNow + 3600)));
    ASSERT_TRUE(token_store::save_tokens(tokens_of(42, kNow + 7200)));  // a refresh: same athlete
    EXPECT_TRUE(efforts.get(11));
    // The athlete id is what counts: 42 after 42 keeps the caches, 43 after 42 empties them, or
    // the new athlete would see the other's efforts.
    ASSERT_TRUE(token_store::save_tokens(tokens_of(43, kNow + 3600)));
    EXPECT_FALSE(efforts.get(11));
}

TEST(TokenExpiry, CountsFromFiveMinutesBefore) {
    // This test is outside the fixture, so it has to set and reset the process-wide clock itself.
    set_clock_for_testing([] { return system_clock::time_point{seconds(kNow)}; });
    EXPECT_TRUE(tokens_of(1, kNow + 300).is_expired());
    EXPECT_FALSE(tokens_of(1, kNow + 301).is_expired());
    set_clock_for_testing({});
}

}  // namespace
}  // namespace corvanta::strava
