// The Strava tab's screens and the messages its controls send.
#include "app/message/message.h"
#include "app/message_access.h"
#include "app/state/strava_session_state.h"
#include "app/views/sidebars/strava_panel.h"
#include "app/views/sidebars/strava_segments_panel.h"
#include "strava_app_fixture.h"
#include "ui/svg_raster.h"
#include "ui/testing/harness.h"

namespace corvanta::app {
namespace {

using namespace strava_testing;
using ui::testing::ViewHarness;
namespace sp = views::strava_panel;

// Holds one state that each test edits before building a view from it. No service is behind it:
// the tests look at the texts drawn and the messages sent, and no message is carried out.
class StravaPanel : public StravaAppTest {
protected:
    AppState s = connected_with(nullptr);

    // The panel is built from the state as it is at this call. After changing the state a test
    // needs a new harness to see the effect.
    ViewHarness harness() { return ViewHarness(sp::panel(s), {280, 900}); }
    // Keeps the Strava messages and drops the others, so an empty result means that the control
    // sent nothing to Strava.
    std::vector<StravaMessage> click(ViewHarness& h, std::string_view what) {
        std::vector<StravaMessage> out;
        for (const auto& m : h.click<Message>(what))
            if (const auto* st = get_if<Message::Strava>(&m)) out.push_back(st->message);
        return out;
    }
    // Replaces the list with n rides whose ids start at 500, so "Ride 1" has id 501.
    void list(std::size_t n) {
        s.strava.connection.activities.clear();
        for (std::size_t i = 0; i < n; ++i) {
            cs::ActivityResponse a;
            a.id = static_cast<std::int64_t>(500 + i);
            a.name = fmt::format("Ride {}", i);
            // 12,345 m is 7.67 miles, shown as 7.7mi, and 2,700 s is 45 minutes.
            a.distance = 12'345.0;
            a.moving_time = 2'700;
            s.strava.connection.activities.push_back(a);
        }
    }
};

// True for exactly one message of the given kind. A control that sends its message twice, or
// another one beside it, fails the check.
template <class V>
bool is(const std::vector<StravaMessage>& m) {
    return m.size() == 1 && holds<V>(m[0]);
}

TEST_F(StravaPanel, EachConnectionStateHasItsScreen) {
    struct Case {
        StravaConnectionKind kind;
        std::vector<std::string_view> texts;
    };
    const Case cases[] = {
        {StravaConnectionKind::Disconnected, {"Connect your Strava account to import activities and telemetry data."}},
        {StravaConnectionKind::Connecting, {"Connecting...", "Check your browser to complete authentication"}},
        {StravaConnectionKind::Error, {"Connection Error", "Token expired. Please reconnect Strava.", "Retry"}},
        {StravaConnectionKind::Connected, {"Ana Ruiz", "Log out", "Mar 2024", "No activities this month"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.kind));
        s.strava.connection.kind = k.kind;
        // The error text is set for every kind, so each screen is drawn with one present.
        s.strava.connection.error = "Token expired. Please reconnect Strava.";
        auto h = harness();
        for (auto t : k.texts) EXPECT_TRUE(h.exists(t)) << t;
        EXPECT_EQ(h.exists("Log out"), k.kind == StravaConnectionKind::Connected);
    }
    // The loop ends on Connected, so the state is set again here. A first sign-in and a retry must
    // send the same message.
    s.strava.connection.kind = StravaConnectionKind::Disconnected;
    auto connect = harness();
    EXPECT_TRUE(is<StravaMessage::Connect>(click(connect, "strava_connect")));
    s.strava.connection.kind = StravaConnectionKind::Error;
    auto error = harness();
    EXPECT_TRUE(is<StravaMessage::Connect>(click(error, "Retry")));
}

TEST_F(StravaPanel, TheNextMonthIsOnlyOfferedForPastMonths) {
    // The fixture shows March 2024, the current month, so the forward arrow is drawn but sends
    // nothing while the backward one works. One month back, both directions are open.
    auto current = harness();
    EXPECT_TRUE(click(current, "strava_next_month").empty());
    EXPECT_TRUE(is<StravaMessage::PreviousMonth>(click(current, "strava_previous_month")));
    s.strava.connection.month = 2;
    auto past = harness();
    EXPECT_TRUE(past.exists("Feb 2024"));
    EXPECT_TRUE(is<StravaMessage::NextMonth>(click(past, "strava_next_month")));
    EXPECT_TRUE(is<StravaMessage::Disconnect>(click(past, "Log out")));
}

TEST_F(StravaPanel, TheActivityAreaFollowsTheLoadingFlags) {
    // Loading with an empty list shows a text in place of the rides; further down, the same flag
    // with rides present changes only the button below them.
    s.strava.connection.loading_activities = true;
    EXPECT_TRUE(harness().exists("Loading activities..."));

    list(2);
    s.strava.connection.loading_activities = false;
    s.strava.connection.has_more = true;
    auto listed = harness();
    EXPECT_TRUE(listed.exists("7.7mi"));  // imperial, the default units
    EXPECT_TRUE(listed.exists("45min"));
    EXPECT_TRUE(listed.exists("Select an activity to load telemetry"));
    EXPECT_TRUE(is<StravaMessage::LoadMore>(click(listed, "Load More")));
    const auto picked = click(listed, "Ride 1");
    ASSERT_TRUE(is<StravaMessage::LoadActivity>(picked));
    EXPECT_EQ(get_alt<StravaMessage::LoadActivity>(picked[0]).activity_id, 501u);

    // While a page is on its way the button reads "Loading..." and sends nothing, so a second
    // click cannot ask for another page.
    s.strava.connection.loading_activities = true;
    auto more = harness();
    EXPECT_FALSE(more.exists("Load More"));
    EXPECT_TRUE(click(more, "Loading...").empty());

    // Loading a ride is a connection kind of its own, separate from the list's flag. The prompt to
    // choose gives way to a progress text, and the chosen ride gets a dot.
    s.strava.connection.loading_activities = false;
    s.strava.connection.kind = StravaConnectionKind::LoadingActivity;
    s.strava.connection.selected_activity = 501;
    auto loading = harness();
    EXPECT_TRUE(loading.exists("Loading telemetry..."));
    EXPECT_FALSE(loading.exists("Select an activity to load telemetry"));
    EXPECT_TRUE(loading.exists("\u25CF"));
}

// Months outside 1 to 12 must not index past the names. The name is left out but the space and
// year stay, giving " 2024".
TEST(StravaPanelMonth, LabelsUseShortNamesAndLeaveUnknownMonthsBlank) {
    EXPECT_EQ(sp::month_label(2024, 1), "Jan 2024");
    EXPECT_EQ(sp::month_label(2023, 12), "Dec 2023");
    EXPECT_EQ(sp::month_label(2024, 13), " 2024");
    EXPECT_EQ(sp::month_label(2024, 0), " 2024");
}

// Beside cached segments the way back to Strava is its connect badge with its lettering, as in
// the Strava tab, not a bar standing in for the words; it starts the sign-in.
TEST_F(StravaPanel, TheConnectBadgeBesideCachedSegmentsDrawsItsWords) {
    // The cached view needs all three: no connection, a ride the segments came from, and at least
    // one segment.
    s.strava.connection = StravaConnection{};
    s.document.telemetry_source.strava_activity_id = 100;
    s.document.segments.emplace_back().name = "Kept";
    ViewHarness h(views::strava_segments_panel(s), {320, 900});
    ASSERT_TRUE(h.exists("Viewing cached segments from last sync"));
    ui::Node* badge = h.find("segments_connect");
    ASSERT_TRUE(badge);
    // The badge must hold the drawing and nothing else; this also guards the access to its first
    // child below.
    ASSERT_EQ(badge->children.size(), 1u);
    const auto* art = badge->children[0].node().svg.get();
    ASSERT_TRUE(art);
    constexpr int kW = 193, kH = 48;
    // The drawing is rasterised at a fixed size, four bytes per pixel, so the scan below can rely
    // on set columns and rows.
    const auto px = ui::rasterize_svg(art->text, kW, kH, std::nullopt);
    // Across the lettering, right of the mark: the strokes of letters, where a bar is one stretch.
    int strokes = 0;
    bool inside = false;
    for (int x = 45; x < kW; ++x) {
        // Reads one pixel of row 25, just below the middle of 48. At x = 45 the offset is (25 *
        // 193 + 45) * 4 = 19,480.
        const std::uint8_t* p = &px[(static_cast<std::size_t>(25) * kW + x) * 4];
        // The fourth channel has to be high as well, so a transparent pixel does not count as
        // white.
        const bool white = p[0] > 200 && p[1] > 200 && p[2] > 200 && p[3] > 200;
        // Counts only the step from not white to white. White, white, dark, white gives 2, while a
        // solid bar gives 1 however wide it is; the limit of 10 therefore needs real letters.
        strokes += white && !inside;
        inside = white;
    }
    EXPECT_GE(strokes, 10);
    std::vector<StravaMessage> sent;
    for (const auto& m : h.click<Message>("segments_connect"))
        if (const auto* st = get_if<Message::Strava>(&m)) sent.push_back(st->message);
    EXPECT_TRUE(is<StravaMessage::Connect>(sent));
}

}  // namespace
}  // namespace corvanta::app
