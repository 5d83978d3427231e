// The Strava panel driven through the editor's views against a loopback Strava: the poll
// subscription drains the real service thread's answers. Signing in and importing.
#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "app/state/strava_session_state.h"
#include "app_editor/editor_gestures.h"
#include "strava_flow_fixture.h"

namespace corvanta::app {
namespace {

using namespace strava_testing;

TEST_F(StravaFlow, ConnectSignsInListsTheMonthAndTakesTheMaximumHeartRate) {
    JourneyDriver d(application(state_with(real_service())));
    ASSERT_TRUE(click_in_strava_tab(d, "strava_connect"));
    EXPECT_EQ(d.state().strava.connection.kind, StravaConnectionKind::Connecting);

    ASSERT_TRUE(poll_until(d,
                           [](const AppState& s) {
                               return s.strava.connection.connected() && !s.strava.connection.loading_activities &&
                                      !s.strava.zones_pending;
                           }))
        << static_cast<int>(d.state().strava.connection.kind) << " " << d.state().strava.connection.error;
    const auto& c = d.state().strava.connection;
    EXPECT_EQ(c.athlete_firstname + " " + c.athlete_lastname, "Ana Ruiz");
    EXPECT_EQ(std::pair(c.year, c.month), std::pair(2024, 3u));
    ASSERT_EQ(c.activities.size(), 2u);
    EXPECT_EQ(c.activities[0].name, "Morning Ride");
    EXPECT_FALSE(c.has_more);
    // The month's bounds travel with the request: 1 March and 1 April 2024, midnight UTC.
    bool listed = false;
    for (const auto& r : server.requests())
        listed |= r.target == "/athlete/activities?page=1&per_page=200&after=1709251200&before=1711929600";
    EXPECT_TRUE(listed);
    // The sign-in is kept, and the athlete sync brought the zones' maximum heart rate.
    ASSERT_TRUE(cs::token_store::load_tokens().value_or(std::nullopt));
    EXPECT_EQ(d.state().document.overlay.max_hr, 184);
    EXPECT_EQ(d.state().document.overlay.max_hr_source, 0);
    EXPECT_FALSE(d.state().strava.loading);  // the athlete sync leaves no busy flag behind
    ASSERT_FALSE(analytics->events.empty());
    EXPECT_EQ(analytics->events.front().name, "strava_connected");
    EXPECT_EQ(logs.with_message("[OAUTH] No previously-loaded activity to refetch").size(), 1u);
}

TEST_F(StravaFlow, ImportFromStravaOpensTheStravaTabAndSignsInOrLists) {
    AppState start = state_with(real_service());
    start.editor.left_panel = 0;
    JourneyDriver d(application(std::move(start), Screen::Welcome));
    ASSERT_TRUE(d.click("Import from Strava"));
    EXPECT_EQ(d.state().screen, Screen::Editor);
    EXPECT_EQ(d.state().editor.left_panel, 3);
    EXPECT_EQ(d.state().strava.connection.kind, StravaConnectionKind::Connecting);
    ASSERT_TRUE(poll_until(d, [](const AppState& s) { return s.strava.connection.connected() && !s.strava.zones_pending; }));
    // Signed in, back on the welcome screen, it lists the month again. The sign-in's maximum
    // heart rate is no edit of the project: there is nothing to ask.
    ASSERT_TRUE(editor_testing::click_menu(d, "File", "New Project"));
    EXPECT_FALSE(d.find("Don't Save"));
    ASSERT_EQ(d.state().screen, Screen::Welcome);
    ASSERT_TRUE(d.click("Import from Strava"));
    EXPECT_TRUE(d.state().strava.connection.loading_activities);
    ASSERT_TRUE(poll_until(d, [](const AppState& s) { return !s.strava.connection.loading_activities; }));
    EXPECT_EQ(d.state().strava.connection.activities.size(), 2u);
}

// The athlete's maximum heart rate comes with the sign-in and is used at once, but an untouched
// project stays untouched: Quit asks nothing. Work left unsaved stays unsaved.
TEST_F(StravaFlow, ASignInAloneLeavesTheProjectUnchanged) {
    for (const bool unsaved_work : {false, true}) {
        SCOPED_TRACE(unsaved_work);
        AppState start = state_with(real_service());
        start.lifecycle.has_unsaved_changes = unsaved_work;
        JourneyDriver d(application(std::move(start)));
        ASSERT_TRUE(click_in_strava_tab(d, "strava_connect"));
        ASSERT_TRUE(poll_until(d, [](const AppState& s) {
            return s.strava.connection.connected() && !s.strava.connection.loading_activities && !s.strava.zones_pending;
        }));
        EXPECT_EQ(d.state().document.overlay.max_hr, 184);
        EXPECT_EQ(d.state().lifecycle.has_unsaved_changes, unsaved_work);
        editor_testing::press(d, 'q', /*ctrl=*/true);
        EXPECT_EQ(d.state().lifecycle.show_unsaved_dialog, unsaved_work);
        d.advance(200ms, 10ms);
        EXPECT_EQ(d.runtime().close_asked(), !unsaved_work);
    }
}

// With no keyring to keep it, the sign-in lasts until the editor closes, and the panel says so.
TEST_F(StravaFlow, WithoutAKeyringThePanelSaysTheSignInLastsForThisRunOnly) {
    constexpr std::string_view kNote = "No keyring could keep this sign-in: it lasts until Corvanta closes.";
    for (const bool keyring : {true, false}) {
        SCOPED_TRACE(keyring);
        if (keyring) {
            cs::token_store::set_credential_store(store);
        } else {
            auto none = std::make_shared<platform::MemoryCredentialStore>();
            none->fail_with(std::string(platform::kStoreUnavailable) + "no session bus");
            cs::token_store::set_credential_store(std::make_shared<cs::token_store::SessionFallbackStore>(none));
        }
        JourneyDriver d(application(state_with(real_service())));
        ASSERT_TRUE(click_in_strava_tab(d, "strava_connect"));
        ASSERT_TRUE(poll_until(d, [](const AppState& s) { return s.strava.connection.connected() && !s.strava.zones_pending; }));
        d.pump();
        EXPECT_TRUE(d.find("Ana Ruiz"));
        EXPECT_EQ(d.find(kNote) != nullptr, !keyring);
    }
}

TEST_F(StravaFlow, ConnectWithoutAClientIdExplainsWhatIsMissingAndSendsNothing) {
    ::unsetenv(cs::settings::kClientIdVariable);
    AppState start = state_with(nullptr);
    start.strava.oauth_config.reset();
    JourneyDriver d(application(std::move(start)));
    ASSERT_TRUE(click_in_strava_tab(d, "strava_connect"));
    const auto& c = d.state().strava.connection;
    EXPECT_EQ(c.kind, StravaConnectionKind::Error);
    EXPECT_EQ(c.error, "Missing Strava credentials. Please check your .env file: Missing environment variable: STRAVA_CLIENT_ID");
    EXPECT_FALSE(d.state().strava.service);
    EXPECT_TRUE(server.requests().empty());
}

}  // namespace
}  // namespace corvanta::app
