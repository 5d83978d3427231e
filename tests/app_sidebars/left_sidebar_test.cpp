// The rail, the collapsed and open frames, and the Files tab.
#include "app/views/sidebars/left_sidebar.h"

#include <gtest/gtest.h>

#include "app/state/editor_view_state.h"
#include "app/views/look/button_style.h"
#include "app/views/sidebars/files_panel.h"
#include "sidebar_test_support.h"

namespace corvanta::app::views {
namespace {

namespace bs = button_style;
using testing::clip;
using testing::sidebar_sent;
using ui::testing::ViewHarness;

// The clips meet at 100 s and end at 187.5 s, the figure behind the total checked in the Files
// tab.
AppState project_with_two_clips() {
    AppState s;
    s.document.timeline.clips = {clip(1, "first.mp4", 0, 100), clip(2, "second.mp4", 100, 87.5)};
    s.document.track_manager.add_track(testing::file_track("ride.gpx"));
    return s;
}

// Moves needs a 360 clip and goes before Strava; Compare needs the beta preference and goes last.
// Each case turns on at most one of the two.
TEST(LeftRail, TabsShownByThreeSixtyClipAndBeta) {
    struct Case {
        bool with_360, beta;
        std::vector<RailTab> tabs;
    } cases[] = {
        {false, false, {RailTab::Files, RailTab::Overlays, RailTab::Animations, RailTab::Strava}},
        {true, false, {RailTab::Files, RailTab::Overlays, RailTab::Animations, RailTab::Moves, RailTab::Strava}},
        {false, true, {RailTab::Files, RailTab::Overlays, RailTab::Animations, RailTab::Strava, RailTab::Compare}},
    };
    for (const auto& c : cases) {
        AppState s = project_with_two_clips();
        // Only the second clip gets a reframe, so the tab must appear for a 360 clip anywhere in
        // the list, not just in front.
        if (c.with_360) s.document.timeline.clips[1].reframe.emplace();
        s.preferences.labs.multi_track_telemetry = c.beta;
        EXPECT_EQ(visible_rail_tabs(s), c.tabs);

        ViewHarness h(left_sidebar(s));
        // The tour anchors stand top to bottom in rail order.
        float last_y = -1;
        // Starting from -1 lets the first tab sit at y = 0 and still pass the strict comparison.
        for (RailTab tab : c.tabs) {
            const auto r = h.rect("rail_" + std::string(rail_label(tab)));
            ASSERT_TRUE(r) << rail_label(tab);
            EXPECT_GT(r->y, last_y);
            last_y = r->y;
        }
        // The loop looks only at expected tabs; these two checks catch one that is drawn when it
        // should be hidden.
        EXPECT_EQ(h.exists("rail_Moves"), c.with_360);
        EXPECT_EQ(h.exists("rail_Compare"), c.beta);
    }
}

// Animations is already selected when it is pressed, and must still send its number rather than be
// ignored.
TEST(LeftRail, PressingATabSendsItsByteAlsoWhenSelected) {
    AppState s = project_with_two_clips();
    s.editor.left_panel = static_cast<std::uint8_t>(RailTab::Animations);
    ViewHarness h(left_sidebar(s));
    for (RailTab tab : {RailTab::Strava, RailTab::Animations}) {
        const auto sent = sidebar_sent<SidebarMessage::SelectPanel>(h.click<Message>("rail_" + std::string(rail_label(tab))));
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->panel, static_cast<std::uint8_t>(tab));
    }
}

TEST(LeftSidebar, OpenFrameFollowsTheWidthAndShowsTheTabsPanel) {
    AppState s = project_with_two_clips();
    s.editor.left_sidebar_width = 333;
    ViewHarness h(left_sidebar(s));
    EXPECT_EQ(h.root().width.value, 333);
    ASSERT_TRUE(h.exists("FILES"));
    // The expected x is 60, with a pixel of tolerance because it is a laid-out position, unlike
    // the exact width above.
    EXPECT_NEAR(h.rect("FILES")->x, 48 + 12, 1.0f);  // beside the 48-px rail, inside the padding
    EXPECT_TRUE(h.exists("VIDEO"));
    EXPECT_TRUE(h.exists("TELEMETRY"));
}

TEST(LeftSidebar, CollapsedIsTheRailAndTheExpandChevronIn44Pixels) {
    AppState s = project_with_two_clips();
    s.editor.left_sidebar_collapsed = true;
    // A tab is selected on purpose: its panel must stay hidden while the column is collapsed.
    s.editor.left_panel = static_cast<std::uint8_t>(RailTab::Overlays);
    ViewHarness h(left_sidebar(s));
    EXPECT_EQ(h.root().width.value, kCollapsedSidebarWidth);
    EXPECT_FALSE(h.exists("OVERLAYS"));
    EXPECT_FALSE(h.exists("Edit layout"));
    EXPECT_FALSE(h.exists("VIDEO"));
    // Every rail button fits inside the column.
    for (const char* id : {"rail_Files", "rail_Overlays", "rail_Animations", "rail_Strava"}) {
        const auto r = h.rect(id);
        ASSERT_TRUE(r);
        EXPECT_GE(r->x, 0);
        // The rail takes 48 pixels in the open frame but the column has 44 here, so buttons
        // keeping the open rail's full width would stick out.
        EXPECT_LE(r->x + r->width, kCollapsedSidebarWidth);
    }
    // The expand chevron is the last button of the column.
    auto& root = h.root();
    std::vector<ui::Node*> buttons;
    // Buttons are gathered in the order the tree is visited, which is what makes back() the last
    // one.
    ui::visit(root, [&](ui::Node& n) {
        if (n.kind == ui::Kind::Button) buttons.push_back(&n);
        return true;
    });
    ASSERT_FALSE(buttons.empty());
    // The pointer form of any_cast gives null for another type instead of throwing, so the next
    // line can report it.
    const auto* press = std::any_cast<Message>(&*buttons.back()->on_press);
    ASSERT_NE(press, nullptr);
    EXPECT_TRUE(sidebar_sent<SidebarMessage::ToggleLeftSidebar>({*press}));
}

TEST(FilesPanel, ClipsNumberedWithAddAndTotal) {
    AppState s = project_with_two_clips();
    ViewHarness h(left_sidebar(s));
    // The total is 100 + 87.5 = 187.5 s, shown as 3:07 with the half second dropped.
    for (const char* t : {"1.", "2.", "+ Add Clip", "Total: 3:07", "ride.gpx"}) EXPECT_TRUE(h.exists(t)) << t;
    EXPECT_FALSE(h.exists("+ Load Video"));
    EXPECT_FALSE(h.exists("Merge Telemetry"));
    auto add = h.click<Message>("+ Add Clip");
    ASSERT_EQ(add.size(), 1u);
    EXPECT_TRUE(get_if<Message::AddClipDialog>(&add[0]));
}

TEST(FilesPanel, WithoutClipsOnlyLoadVideo) {
    AppState s;
    ViewHarness h(files_panel(s));
    EXPECT_TRUE(h.exists("+ Load Video"));
    EXPECT_FALSE(h.exists("+ Add Clip"));
    // Without clips the total line is left out, not shown as zero.
    EXPECT_FALSE(h.exists("Total: 0:00"));
    auto sent = h.click<Message>("+ Load Video");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(get_if<Message::OpenVideoDialog>(&sent[0]));
}

// The last clip in the list counts, not the latest end: the first clip runs to 500 s, but the
// second ends at 10 + 20 = 30 s, giving 0:30. An end before zero, -90 + 30 = -60, is shown as
// 0:00.
TEST(FilesPanel, TotalIsTheEndOfTheLastClip) {
    timeline::Timeline t;
    t.clips = {clip(1, "long", 0, 500), clip(2, "short", 10, 20)};
    EXPECT_EQ(clips_total_text(t), "Total: 0:30");
    t.clips = {clip(1, "before zero", -90, 30)};
    EXPECT_EQ(clips_total_text(t), "Total: 0:00");
}

// The name has 303 bytes: 300 letters, a pair of braces and a byte that is not valid UTF-8. What
// is shown is 18 leading characters, the ellipsis and the last 9, where the bad byte counts as one
// character. The braces must come through unchanged, so the name cannot be used as a format
// string.
TEST(FilesPanel, HostileClipNameShownCutAndLiteral) {
    AppState s;
    s.document.timeline.clips = {clip(1, std::string(300, 'x') + "{}\xFF", 0, 10)};
    ViewHarness h(files_panel(s));
    // Its start and its end around the ellipsis, the bad byte a replacement character.
    EXPECT_TRUE(h.exists(std::string(18, 'x') + "\xE2\x80\xA6" + std::string(6, 'x') + "{}\xEF\xBF\xBD"));
}

}  // namespace
}  // namespace corvanta::app::views
