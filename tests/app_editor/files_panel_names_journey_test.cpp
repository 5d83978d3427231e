// A clip and a ride with the long names cameras and bike computers give their files, opened into
// the Files tab at its default width: each name is cut to the room its row leaves, with the whole
// name on hover, so the clip's trash and the ride's eye and trash stay where they can be pressed.
#include <gtest/gtest.h>

#include "journey_steps.h"
#include "menu_driving.h"
#include "app/views/look/sidebar_texts.h"
#include "ui/testing/harness.h"
#include "ui/text_measure.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

class FilesPanelNamesJourney : public ::testing::Test {
protected:
    void SetUp() override { menu::reset_menu_slots_for_test(); }
    void TearDown() override { menu::reset_menu_slots_for_test(); }
    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
    FakeZenity zenity;
};

constexpr const char* kClipName = "GX010123_morning_ride_over_the_pass_2025-07-16.mp4";
constexpr const char* kRideName = "lezyne_super_gps-garmin_fit-sample-morning-ride.gpx";

// The button of the left sidebar that sends a message `pick` accepts, and where the window shows it.
template <class Pick>
std::optional<std::pair<ui::Node*, ui::Rect>> button_sending(Driver& d, Pick pick) {
    ui::Node* found = nullptr;
    ui::visit(d.runtime().tree(), [&](ui::Node& n) {
        if (!found && n.kind == ui::Kind::Button && n.on_press)
            if (const auto* m = std::any_cast<Message>(&*n.on_press); m && pick(*m)) found = &n;
        return found == nullptr;
    });
    if (!found) return std::nullopt;
    const auto chain = ui::locate(d.runtime().tree(), found->path, d.runtime().widgets(), {0, 0, 1400, 900});
    if (chain.empty()) return std::nullopt;
    return std::pair{found, chain.back().rect};
}

std::optional<ui::Rect> shown_at(Driver& d, std::string_view text) {
    ui::Node* n = d.find(text);
    if (!n) return std::nullopt;
    const auto chain = ui::locate(d.runtime().tree(), n->path, d.runtime().widgets(), {0, 0, 1400, 900});
    if (chain.empty()) return std::nullopt;
    return chain.back().rect;
}

template <class Wrapper, class Variant>
bool sends(const Message& m) {
    const auto* w = get_if<Wrapper>(&m);
    return w && get_if<Variant>(&w->message);
}
bool removes_track(const Message& m) { return sends<Message::Track, TrackMessage::RemoveTelemetryTrack>(m); }
bool toggles_track(const Message& m) { return sends<Message::Track, TrackMessage::ToggleTrack>(m); }
bool removes_clip(const Message& m) { return sends<Message::Timeline, TimelineMessage::AskRemoveClip>(m); }

TEST_F(FilesPanelNamesJourney, LongNamesLeaveTheRowsButtonsInReachAndShowWholeOnHover) {
    JourneyDriver d(menu_application(opener, [](AppState&) {}), {1400, 900});
    open_clip_and_ride(d, zenity, make_clip(kClipName, 10), make_gpx(kRideName, 60));
    d.pump();
    ASSERT_TRUE(d.find("VIDEO") && d.find("TELEMETRY")) << "the Files tab is not shown";
    const float sidebar_right = d.state().editor.left_sidebar_width;

    const std::string clip_shown = views::side_panel_name(kClipName), ride_shown = views::side_panel_name(kRideName);
    for (const auto& [what, pick, name] :
         {std::tuple{"the clip's trash", &removes_clip, clip_shown}, std::tuple{"the ride's eye", &toggles_track, ride_shown},
          std::tuple{"the ride's trash", &removes_track, ride_shown}}) {
        SCOPED_TRACE(what);
        const auto button = button_sending(d, *pick);
        ASSERT_TRUE(button);
        const ui::Rect at = button->second;
        EXPECT_LE(at.x + at.width, sidebar_right) << "laid out past the sidebar";
        const auto why = ui::testing::undelivered_press(d.runtime().tree(), d.runtime().widgets(), {0, 0, 1400, 900},
                                                        *button->first, at.center());
        EXPECT_FALSE(why) << *why;
        // The name, as drawn, ends before the row's buttons start.
        const auto text = shown_at(d, name);
        ASSERT_TRUE(text);
        const auto drawn = d.drawn_text(name);
        ASSERT_TRUE(drawn);
        const float drawn_width = ui::FixedTextMeasurer{}.width(*drawn, {}, 12);
        EXPECT_LE(text->x + drawn_width, at.x) << "\"" << *drawn << "\" runs under the button";
    }
    EXPECT_EQ(d.hover_tip(clip_shown), kClipName);
    EXPECT_EQ(d.hover_tip(ride_shown), kRideName);

    // The ride's trash, pressed where the window shows it, takes the ride away.
    const auto trash = button_sending(d, &removes_track);
    ASSERT_TRUE(trash);
    d.click(trash->second.center());
    d.pump();
    EXPECT_TRUE(d.state().document.track_manager.entries.empty()) << "the press did not reach the ride's trash";
}

}  // namespace
}  // namespace corvanta::app
