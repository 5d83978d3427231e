// What the preview shows of a 360 clip: the preparing and failed states, the picture's menu, and
// the chip of a Move dragged from the Moves tab.
#include <cmath>
#include <numbers>
#include <vector>

#include "app/state/camera_edit_state.h"
#include "app/views/editor_views.h"
#include "app/views/reframe_controls.h"
#include "camera_fixture.h"

namespace corvanta::app::editing_testing {
namespace {

using namespace camera_testing;
// Builds an editor state by hand, makes the preview views from it, and checks the text, menu,
// pixels and chip lines that come out. The fixture's state s carries the data: a test sets the
// active clip, the rigs or failures under camera, and the playhead, and only then builds the view.
// A view harness reflects the state at the moment it was built, so a changed state needs a new
// harness. Messages go the other way: a click only returns them, and they change s once
// dispatched.
constexpr const char* kPreparing = "Preparing 360\xC2\xB0\xE2\x80\xA6";
constexpr const char* kUnreadable = "Couldn't read the 360 data in this recording";

// Gives the lenses identical made-up values and builds a real Rig from them. The tests here need a
// rig to be present for the recording, and none of them compares its calibration.
std::shared_ptr<const panoweld::rig::Rig> some_rig() {
    panoweld::calib::RecordingMeta meta;
    for (auto& l : meta.lenses) l.xi = 1, l.fx = l.fy = 440, l.cx = l.cy = 500, l.calib_width = 2000;
    return std::make_shared<const panoweld::rig::Rig>(panoweld::rig::Rig::build(meta, {}));
}

TEST_F(Camera360, TheSurfaceSaysWhileTheCameraDataIsPreparedOrCouldNotBeRead) {
    struct Case {
        // The three flags set up the state and text is the result. A recording may have a rig and
        // a failure mark together, so the table also covers which of the two wins.
        const char* name;
        bool rig, failed, plain;
        const char* text;  // null: the picture
    } cases[] = {
        {"being prepared", false, false, false, kPreparing},
        {"could not be read", false, true, false, kUnreadable},
        {"ready, though once failed: the rig wins", true, true, false, nullptr},
        {"an ordinary clip", false, true, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts the case from the fixture's fresh state. A failure mark or a removed reframe from
        // an earlier case would otherwise decide the next one.
        SetUp();
        s.document.active_clip = id(0);
        if (c.rig) s.camera.rigs[recording] = some_rig();
        if (c.failed) s.camera.failed_recordings.insert(recording);
        // Without reframe the clip counts as ordinary, and the failure mark on its recording no
        // longer brings up a message.
        if (c.plain) s.document.timeline.clips[0].reframe.reset();
        ui::testing::ViewHarness h(views::video::video_surface(s));
        // Both texts are checked in each case, so showing the wrong one fails as well as showing
        // none. The null test comes first because a std::string must not be built from a null
        // pointer.
        EXPECT_EQ(h.exists(kPreparing), c.text && std::string(c.text) == kPreparing);
        EXPECT_EQ(h.exists(kUnreadable), c.text && std::string(c.text) == kUnreadable);
    }
}

TEST_F(Camera360, AnUnreadableRecordingTakesNoShot) {
    s.document.active_clip = id(0);
    s.camera.failed_recordings.insert(recording);
    // The refusal has to hold on three separate routes: a preset from the camera messages, a
    // preset from the lane, and a built-in Move.
    camera(s, C::PresetShot{ShotPresetKind::Left});
    lane(s, S::AddPresetShot{ShotPresetKind::Left, 1});
    camera(s, C::ApplyMove{camera_moves::MoveKey::builtin(timeline::NamedMove::Glance)});
    for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(shots(i).empty()) << i;  // its sibling clips share the recording
}

TEST_F(Camera360, ThePictureMenuIsDrawnWhereItWasOpenedAndItsItemsAct) {
    s.document.active_clip = id(0);
    s.camera.steer_mode = true;
    s.camera.rigs[recording] = some_rig();
    // Replaces the ray lookup with one that answers (0, 0, 1) for any point, so the menu can open
    // without real lens geometry. The function is set outside s, which is why the test empties it
    // again at the end.
    reframe::set_picture_ray([](const auto&, const auto&, double, double, double, double) {
        return std::optional<std::array<double, 3>>(std::array<double, 3>{0, 0, 1});
    });
    playhead(4);
    camera(s, C::OpenPictureMenu{300, 200, 1000, 560, 300, 200});
    ASSERT_TRUE(s.camera.picture_menu.open);
    ui::testing::ViewHarness h(views::video::video_preview(s));
    ASSERT_TRUE(h.exists("preview.picture_menu"));
    EXPECT_TRUE(h.exists("Look Here"));
    EXPECT_TRUE(h.exists("This Is Me"));
    // The click yields the item's message without applying it. Dispatching it by hand is what
    // closes the menu and adds the Shot.
    const auto sent = h.click<Message>("Add Shot: Behind");
    ASSERT_EQ(sent.size(), 1u);
    update_dispatch(s, sent[0]);
    EXPECT_FALSE(s.camera.picture_menu.open);
    ASSERT_EQ(shots(0).size(), 1u);
    EXPECT_EQ(shots(0)[0].name, "Behind");
    reframe::set_picture_ray({});
}

// The look-direction dial at the preview's top right: its wedge points where the shown view looks,
// as wide as the view's field.
TEST_F(Camera360, TheDirectionDialPointsWhereTheShownViewLooks) {
    constexpr int W = 1000, H = 560;
    // Renders the dial's layer into a plain buffer, with a new harness per call so that the
    // current Shots are seen. If the layer or its canvas is absent the pixels stay zero, and the
    // checks that expect orange fail.
    const auto drawn = [&] {
        ui::testing::ViewHarness h(views::video::video_preview(s));
        std::vector<std::uint8_t> px(std::size_t(W) * H * 4);  // premultiplied B, G, R, A
        ui::Node* layer = h.find("preview.reframe");
        if (layer && layer->canvas) {
            ui::PixelBuffer buf{px.data(), W, H, W * 4, 1};
            layer->canvas->draw(layer->canvas->create_state(), buf, {float(W), float(H)}, std::nullopt, ui::Theme{});
        }
        return px;
    };
    // The wedge's orange is red well over blue; the bare dial is grey.
    const auto orange_at = [](const std::vector<std::uint8_t>& px, double angle_from_up_deg) {
        // Turns an angle measured clockwise from up into screen coordinates, where y grows
        // downwards. The sample lies 18 pixels from the dial's centre at (948, 100): 0 degrees
        // reads pixel (948, 82), 90 degrees reads (966, 100).
        const double a = (angle_from_up_deg - 90.0) * std::numbers::pi / 180.0;
        const int x = int(std::lround(W - 52 + 18 * std::cos(a))), y = int(std::lround(100 + 18 * std::sin(a)));
        const auto* p = &px[(std::size_t(y) * W + x) * 4];
        return p[2] > p[0] + 60;
    };
    s.document.active_clip = id(0);
    s.camera.steer_mode = true;
    s.camera.rigs[recording] = some_rig();
    playhead(5);
    auto px = drawn();
    EXPECT_TRUE(orange_at(px, 0));     // ahead: straight up
    EXPECT_TRUE(orange_at(px, 45));    // inside half of the 100 degree field
    EXPECT_FALSE(orange_at(px, 60));   // outside it
    EXPECT_FALSE(orange_at(px, 180));  // behind

    shots(0).push_back(shot("Left", 0, 10));  // looks 90 degrees left, the same field
    // Drawn again because px still holds the view from before the Shot. The playhead at 5 lies in
    // the Shot's hold, which runs from 0 to 10.
    px = drawn();
    EXPECT_TRUE(orange_at(px, -90));
    EXPECT_FALSE(orange_at(px, 0));
    EXPECT_FALSE(orange_at(px, 90));
}

TEST_F(Camera360, TheMoveChipNamesTheMoveAndWhereItWouldLand) {
    // Makes a drag that is already under way; only the Move and its placement differ between the
    // cases.
    const auto drag = [](camera_moves::MoveKey move, std::optional<MovePlacement> placement) {
        MoveDrag d{move};
        d.dragging = true;
        d.last = std::pair{100.0f, 80.0f};
        d.placement = std::move(placement);
        return d;
    };
    const auto glance = camera_moves::MoveKey::builtin(timeline::NamedMove::Glance);
    SingleClipPlacement starts;
    // 65.5 seconds must read as 1:05.50, which covers the carry into minutes and the padded
    // seconds.
    starts.t0 = 65.5;
    SingleClipPlacement replacing = starts;
    replacing.replaced = ReplacedShot{1, 0, "Left"};
    AcrossCutPlacement across;
    across.cut = 10;
    AcrossCutPlacement across_replacing = across;
    // Two Shots would be replaced here, one on either side of the cut, but the chip names just the
    // first, "Wide".
    across_replacing.replaced = {{1, 0, "Wide"}, {2, 0, "Me"}};
    // One saved move exists, so saved(0) finds "Hill Climb" while saved(1) points past the end and
    // must give no lines.
    s.preferences.my_shots.resize(1);
    s.preferences.my_shots[0].name = "Hill Climb";
    struct Case {
        const char* name;
        MoveDrag drag;
        std::optional<std::pair<std::string, std::string>> lines;
    } cases[] = {
        {"no target", drag(glance, std::nullopt), std::pair{"Glance", "Drop on the Camera lane or the picture"}},
        {"a refusal", drag(glance, PlacementNotice{"No room for Glance here"}), std::pair{"Glance", "No room for Glance here"}},
        {"in one clip", drag(glance, starts), std::pair{"Glance", "Starts at 1:05.50"}},
        {"replacing a Shot", drag(glance, replacing), std::pair{"Glance", "Replaces \xE2\x80\x9CLeft\xE2\x80\x9D"}},
        {"across a cut", drag(glance, across), std::pair{"Glance", "Across the cut at 0:10.00"}},
        {"across a cut, replacing", drag(glance, across_replacing), std::pair{"Glance", "Replaces \xE2\x80\x9CWide\xE2\x80\x9D"}},
        {"a saved move", drag(camera_moves::MoveKey::saved(0), std::nullopt),
         std::pair{"Hill Climb", "Drop on the Camera lane or the picture"}},
        {"a saved move that is gone", drag(camera_moves::MoveKey::saved(1), std::nullopt), std::nullopt},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        s.camera.move_drag = c.drag;
        EXPECT_EQ(views::video::move_chip_lines(s), c.lines);
    }
    s.camera.move_drag->dragging = false;  // pressed, not yet moved: no chip
    EXPECT_FALSE(views::video::move_chip_lines(s));
    EXPECT_FALSE(views::video::move_drag_chip(s));
}

}  // namespace
}  // namespace corvanta::app::editing_testing
