// Texts too long for their place in the editor's window end in "…" and show whole on hover (the
// overlay list's names, the clip inspector's file name); a rail tab's tip goes once the tab is
// pressed, uncovering the panel it opened; the welcome page scrolls in a window too short for it,
// so its recent projects stay in reach of the wheel.
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>

#include "app/views/look/sidebar_texts.h"
#include "editor_gestures.h"
#include "journey_steps.h"
#include "menu_driving.h"
#include "ui/text_measure.h"
#include "ui/traverse.h"
#include "ui/tree_query.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using compositor::layout::OverlayType;

constexpr std::string_view kEllipsis = "\u2026";

// The text showing `content` inside the element with the id `area`.
ui::Node* text_in(JourneyDriver& d, std::string_view area, std::string_view content) {
    ui::Node* a = d.find(area);
    return a ? ui::find_by_text(*a, content) : nullptr;
}

// What the text draws, and the tip shown while the pointer rests on it.
std::pair<std::string, std::optional<std::string>> drawn_and_tip(JourneyDriver& d, ui::Node& text) {
    const ui::FixedTextMeasurer font;  // the harness's font
    const std::string drawn = ui::testing::drawn_text_of(&text, font, 16).value_or("");
    const auto chain = ui::locate(d.runtime().tree(), text.path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
    if (chain.empty()) return {drawn, std::nullopt};
    d.move(chain.back().rect.center());
    auto tip = ui::testing::shown_tip(d.runtime().tree(), d.runtime().widgets(), font, 16);
    d.move({1, 1});
    return {drawn, tip};
}

// A cut text ends in "…" after a head of the whole text, and shows whole on hover.
void expect_cut_with_tip(JourneyDriver& d, ui::Node* text, const std::string& content) {
    SCOPED_TRACE(content);
    ASSERT_TRUE(text) << "not in the window";
    const auto [drawn, tip] = drawn_and_tip(d, *text);
    EXPECT_TRUE(drawn.ends_with(kEllipsis)) << drawn;
    EXPECT_LT(ui::utf8_length(drawn), ui::utf8_length(content));
    EXPECT_TRUE(content.starts_with(drawn.substr(0, drawn.size() - std::min(drawn.size(), kEllipsis.size())))) << drawn;
    EXPECT_GT(ui::utf8_length(drawn), 1u) << "nothing of the name is left";
    EXPECT_EQ(tip, content);
}

class CutTextsJourney : public ::testing::Test {
protected:
    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
    FakeZenity zenity;
};

TEST_F(CutTextsJourney, AnOverlayNameTooLongForTheListEndsInAnEllipsisAndShowsWholeOnHover) {
    JourneyDriver d(journey_editor(opener));
    open_clip_and_ride(d, zenity, make_clip("names.mp4", 1), make_gpx("names.gpx", 30));
    ASSERT_TRUE(d.click("rail_Overlays"));
    expect_cut_with_tip(d, text_in(d, "active-overlays-scroll", "Elevation Profile"), "Elevation Profile");
    // Every name in the list: whole without a tip, or cut with one.
    int whole = 0, cut = 0;
    for (const auto& e : d.state().overlay_canvas.layout.elements) {
        ui::Node* row = d.find("overlay_row." + e.id.to_string());
        if (!row) continue;
        ui::Node* name = nullptr;
        ui::visit(*row, [&](ui::Node& n) {
            if (n.kind == ui::Kind::Text && n.text.ellipsis) name = &n;
            return !name;
        });
        ASSERT_TRUE(name) << "a row without its fitted name";
        const std::string content = name->text.content;
        if (ui::text_is_cut(ui::FixedTextMeasurer(), *name, 16)) {
            expect_cut_with_tip(d, name, content);
            ++cut;
        } else {
            const auto [drawn, tip] = drawn_and_tip(d, *name);
            EXPECT_EQ(drawn, content);
            EXPECT_EQ(tip, std::nullopt) << content;
            ++whole;
        }
    }
    EXPECT_GT(whole, 0);
    EXPECT_GT(cut, 0);
}

TEST_F(CutTextsJourney, TheClipInspectorsLongFileNameEndsInAnEllipsisAndShowsWholeOnHover) {
    JourneyDriver d(journey_editor(opener));
    const std::string name = "VID_20240601_101500_00_007.mp4";
    open_clip_and_ride(d, zenity, make_clip(name, 1), make_gpx("long_name.gpx", 30));
    ASSERT_TRUE(d.click("rail_Files"));
    ASSERT_TRUE(d.click(views::side_panel_name(name))) << "the Files tab's row of the clip";
    ASSERT_TRUE(text_in(d, "tour_right_sidebar", "Video Clip")) << "the clip's inspector is not shown";
    expect_cut_with_tip(d, text_in(d, "tour_right_sidebar", name), name);
}

TEST_F(CutTextsJourney, ARailTabsTipGoesWhenTheTabIsPressed) {
    JourneyDriver d(journey_editor(opener));
    open_clip_and_ride(d, zenity, make_clip("rail.mp4", 1), make_gpx("rail.gpx", 30));
    const ui::FixedTextMeasurer font;
    const auto tip_over = [&](std::string_view id) {
        const auto c = d.centre(id);
        if (!c) return std::optional<std::string>();
        d.move(*c);
        return ui::testing::shown_tip(d.runtime().tree(), d.runtime().widgets(), font, 16);
    };
    EXPECT_EQ(tip_over("rail_Animations"), "Animations");
    ASSERT_TRUE(d.click("rail_Animations"));
    ASSERT_TRUE(d.find("Add Track")) << "the Animations panel";
    EXPECT_EQ(ui::testing::shown_tip(d.runtime().tree(), d.runtime().widgets(), font, 16), std::nullopt)
        << "the tip stays over the panel the press opened";
    // Away and back: the tip is offered again.
    d.move({1, 1});
    EXPECT_EQ(tip_over("rail_Animations"), "Animations");
}

TEST(WelcomePageJourney, AShortWindowScrollsTheRecentProjectsIntoReach) {
    const fs::path dir = test_home() / "recent_projects";
    fs::create_directories(dir);
    JourneyStart start;
    start.preferences = [dir](preferences::AppPreferences& p) {
        p.recent_projects.clear();
        for (int i = 0; i < 3; ++i) {
            const fs::path file = dir / fmt::format("ride_{}.cvproj", i);
            std::ofstream(file) << "{}";
            p.recent_projects.push_back({file, fmt::format("Ride {}", i), {}});
        }
    };
    JourneyDriver d(journey_editor(std::make_shared<ScriptedOpener>(), start), {1280, 720});
    ASSERT_TRUE(d.find("Open Video")) << "not the welcome screen";
    const auto below = placed_and_shown(d, "Ride 0");
    ASSERT_TRUE(below) << "the recent list does not hold the project";
    ASSERT_GT(below->first.y, 720) << "the test wants the list below a 720-pixel window";

    ASSERT_TRUE(scroll_into_view(d, "RECENT PROJECTS"));
    ASSERT_TRUE(scroll_into_view(d, "Ride 0"));
    const auto shown = placed_and_shown(d, "Ride 0");
    ASSERT_TRUE(shown);
    EXPECT_LE(shown->first.bottom(), 720);
    EXPECT_GE(shown->first.y, 0);

    // The scrolled row takes the click where it is drawn: a project gone from the disk leaves the list.
    fs::remove(dir / "ride_0.cvproj");
    ASSERT_TRUE(d.click("Ride 0"));
    const auto& recent = d.state().preferences.recent_projects;
    EXPECT_EQ(recent.size(), 2u);
    EXPECT_TRUE(std::none_of(recent.begin(), recent.end(), [](const auto& r) { return r.name == "Ride 0"; }));
}

// The zone of this process for one test; the one before comes back after it.
class LocalZone {
public:
    explicit LocalZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) old_ = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~LocalZone() {
        if (old_)
            ::setenv("TZ", old_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    LocalZone(const LocalZone&) = delete;
    LocalZone& operator=(const LocalZone&) = delete;

private:
    std::optional<std::string> old_;
};

TEST(WelcomePageJourney, AnOldRecentProjectShowsTheDayItWasOpenedWhereTheUserIs) {
    using namespace std::chrono;
    const LocalZone west("XST+10");  // ten hours behind UTC, no zone files needed
    // 05:00 UTC forty days ago is 19:00 of the day before here.
    const auto opened = floor<days>(system_clock::now()) - days{40} + hours{5};
    const year_month_day local_day{floor<days>(opened - hours{10})};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::string date = fmt::format("{} {:02}, {}", kMonths[static_cast<unsigned>(local_day.month()) - 1],
                                         static_cast<unsigned>(local_day.day()), static_cast<int>(local_day.year()));

    const fs::path dir = test_home() / "recent_dates";
    fs::create_directories(dir);
    JourneyStart start;
    start.preferences = [dir, opened](preferences::AppPreferences& p) {
        p.recent_projects.clear();
        std::ofstream(dir / "coast.cvproj") << "{}";
        p.recent_projects.push_back({dir / "coast.cvproj", "Coast Ride", time_point_cast<nanoseconds>(opened)});
    };
    JourneyDriver d(journey_editor(std::make_shared<ScriptedOpener>(), start));
    ASSERT_TRUE(d.find("Coast Ride")) << "the recent list does not hold the project";
    EXPECT_TRUE(d.find("recent_dates \u2022 " + date)) << "expected the local day " << date;
}

}  // namespace
}  // namespace corvanta::app
