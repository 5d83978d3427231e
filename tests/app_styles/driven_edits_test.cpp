// Style edits driven through the running program: slider gestures on the settle timer and the
// colour chooser on its own thread.
#include <memory>

#include "style_fixture.h"
#include "ui/testing/harness.h"
#include "app/message/style_message.h"

namespace corvanta::app::style_testing {
namespace {

using namespace std::chrono_literals;
using Driver = ui::testing::AppDriver<AppState, Message>;

struct Rig {
    std::shared_ptr<MonoClock::time_point> clock = std::make_shared<MonoClock::time_point>();
    std::shared_ptr<std::vector<std::pair<std::string, std::string>>> asked =
        std::make_shared<std::vector<std::pair<std::string, std::string>>>();
    std::optional<corvanta::ui::Rgb8> answer;

    ui::Application<AppState, Message> application(std::initializer_list<OverlayType> kinds) {
        ui::Application<AppState, Message> app;
        std::vector<OverlayType> ks(kinds);
        app.boot = [this, ks] {
            AppState s = styled_state();
            for (OverlayType k : ks) s.overlay_canvas.layout.elements.push_back(OverlayElement::create(k));
            s.now = [c = clock] { return *c; };
            s.style_edit.color_chooser = [asked = asked, answer = answer](const std::string& title, const std::string& hex) {
                asked->emplace_back(title, hex);
                return answer;
            };
            return std::pair{std::move(s), Task::none()};
        };
        app.update = update_dispatch;
        app.view = [](const AppState&) { return corvanta::ui::text("style edits"); };
        return app;
    }
    // Moves the program's timers and the handlers' clock together.
    void advance(Driver& d, std::chrono::milliseconds by) {
        d.advance(by);
        *clock += by;
    }
};

TEST(SliderGestures, MovesWithin350msAreOneStepALaterMoveIsAnother) {
    Rig rig;
    Driver d(rig.application({OverlayType::Power, OverlayType::Power}));
    const ElementId first = d.state().overlay_canvas.layout.elements[0].id;
    const ElementId second = d.state().overlay_canvas.layout.elements[1].id;
    for (float v : {0.9f, 0.8f, 0.7f, 0.6f}) {
        d.send(StyleMessage::ChangeGaugeFillOpacity{first, v});
        rig.advance(d, 200ms);
    }
    EXPECT_EQ(undo_depth(d.state()), 1u);
    EXPECT_EQ(d.state().overlay_canvas.layout.elements[0].style.angular_side_gauge->fill_opacity, 0.6f);
    rig.advance(d, 200ms);  // 400 ms after the last move
    d.send(StyleMessage::ChangeGaugeFillOpacity{first, 0.5f});
    EXPECT_EQ(undo_depth(d.state()), 2u);
    d.send(StyleMessage::ChangeGaugeFillOpacity{second, 0.5f});  // another element: a step of its own
    EXPECT_EQ(undo_depth(d.state()), 3u);
    rig.advance(d, 100ms);
    d.send(StyleMessage::Toggle{StyleToggle::ToggleClockFormat});  // another edit inside the window ends the gesture
    d.send(StyleMessage::ChangeGaugeFillOpacity{second, 0.4f});
    EXPECT_EQ(undo_depth(d.state()), 5u);
    d.send(StyleMessage::ChangeGaugeFillOpacity{second, 1.0f});
    EXPECT_FALSE(d.state().overlay_canvas.layout.elements[1].style.angular_side_gauge);  // full opacity: nothing stored
}

TEST(ColorChooser, AnsweredColourIsStoredCancelStoresNothing) {
    for (bool cancel : {false, true}) {
        Rig rig;
        if (!cancel) rig.answer = corvanta::ui::Rgb8{255, 107, 53};
        Driver d(rig.application({OverlayType::SpeedGauge}));
        const ElementId gauge = d.state().overlay_canvas.layout.elements[0].id;
        d.send(StyleMessage::ChooseGaugeFillColor{1, gauge});
        EXPECT_EQ(d.state().playback_state, PlaybackState::Paused);
        ASSERT_TRUE(d.settle());
        ASSERT_EQ(rig.asked->size(), 1u);
        EXPECT_EQ(rig.asked->at(0), (std::pair<std::string, std::string>{"Choose Gauge Fill End Color", "#6757FF"}));
        const auto& g = d.state().overlay_canvas.layout.elements[0].style.angular_side_gauge;
        if (cancel) {
            EXPECT_FALSE(g);
            EXPECT_EQ(undo_depth(d.state()), 0u);
        } else {
            ASSERT_TRUE(g);
            EXPECT_EQ(g->fill_end_color, "#FF6B35");
            EXPECT_EQ(last_label(d.state()), "Change Gauge Fill Color");
        }
    }
}

TEST(ColorChooser, GlobalAccentChooserStartsAtTheCurrentColour) {
    Rig rig;
    rig.answer = corvanta::ui::Rgb8{0, 0, 255};
    Driver d(rig.application({}));
    d.send(StyleMessage::ChangeGlobalAccentColor{Color{1.0f, 0.42f, 0.21f, 1}});
    d.send(StyleMessage::ChooseGlobalAccentColor{});
    ASSERT_TRUE(d.settle());
    ASSERT_EQ(rig.asked->size(), 1u);
    EXPECT_EQ(rig.asked->at(0), (std::pair<std::string, std::string>{"Choose Accent Color", "#FF6B35"}));
    EXPECT_EQ(d.state().preferences.ui.custom_accent_color_hex, "#0000FF");
    EXPECT_EQ(d.state().preferences.ui.accent_color_hex, "#0000FF");
}

}  // namespace
}  // namespace corvanta::app::style_testing

namespace corvanta::app::style_testing {
namespace {

TEST(ColorChooser, StartingColoursTitlesAndMissingElements) {
    Rig rig;  // every chooser is cancelled
    Driver d(rig.application({OverlayType::SpeedGauge, OverlayType::ElevationGraph}));
    const ElementId gauge = d.state().overlay_canvas.layout.elements[0].id;
    const ElementId graph = d.state().overlay_canvas.layout.elements[1].id;
    d.send(StyleMessage::ChooseThreeDDigitalWindColor{gauge});
    d.settle(std::chrono::milliseconds(300));  // a cancelled text chooser answers with no message at all
    d.send(StyleMessage::ChooseThreeDDigitalColor{1, graph});
    ASSERT_TRUE(d.settle());
    d.send(StyleMessage::ChooseRouteMapBaseColor{});
    ASSERT_TRUE(d.settle());
    const std::vector<std::pair<std::string, std::string>> expected{{"Choose 3D Digital Wind Color", "#59BFF2"},
                                                                    {"Completed segment color", "#FF2D28"},
                                                                    {"Choose Route Map Base Color", "#FFFFFF"}};
    EXPECT_EQ(*rig.asked, expected);
    EXPECT_FALSE(d.state().overlay_canvas.layout.elements[0].style.voxel_luxe_wind_color);
    EXPECT_EQ(undo_depth(d.state()), 0u);
}

TEST(ColorChooser, MissingElementNeitherPausesNorAsks) {
    Rig rig;
    Driver d(rig.application({}));
    d.send(StyleMessage::ChooseRetroPixelFireColor{ElementId::new_v4()});
    EXPECT_FALSE(d.settle(std::chrono::milliseconds(100)));
    EXPECT_TRUE(rig.asked->empty());
    EXPECT_NE(d.state().playback_state, PlaybackState::Paused);
}

}  // namespace
}  // namespace corvanta::app::style_testing
