// The 360 sections of the video clip inspector (the clip's look, the selected Shot or Stop and
// the selected keyframe), the look texts and the pointer layer over a 360 preview.
#include "app/views/inspector/camera_sections.h"

#include <gtest/gtest.h>

#include "app/message_access.h"
#include "app/state/camera_edit_state.h"
#include "app/state/editor_view_state.h"
#include "app/views/inspector/clip_controls.h"
#include "app/views/inspector/video_clip_inspector.h"
#include "app/views/reframe_layer.h"
#include "inspector_test_support.h"

namespace corvanta::app::views::inspector {
namespace {

using testing::first;
using testing::harness;
using timeline::CameraShot;
using timeline::CameraView;
using timeline::ShotCurve;
using timeline::ShotKey;

// The Shot looks to yaw 90 and its Stops to yaw -90, so a text shows which view was read: "Right ·
// 90°" comes from the Shot itself, "Left · 90°" from a Stop. Asking for 3 Stops gives them the
// first values 1.5, 2.5 and 3.5.
CameraShot shot_with_stops(std::size_t stops) {
    CameraShot s;
    s.name = "Pan";
    s.at = 10;
    s.hold = 6;
    s.swing_in = 1;
    s.swing_out = 1;
    s.view = {90, 0, 0, 100, 0};
    for (std::size_t i = 0; i < stops; ++i)
        s.stops.push_back({1.5 + static_cast<double>(i), CameraView{-90, 0, 0, 80, 0}, std::nullopt});
    return s;
}

// A clip counts as 360 here because its reframe is set, even with no Shots in it. The clip without
// a reframe further down gets no AHEAD section.
timeline::Clip clip_360(ClipId id, std::vector<CameraShot> shots = {}) {
    timeline::Clip c;
    c.id = id;
    c.filename = "ride.insv";
    c.duration = 60;
    // The reframe has to be engaged before the next line reaches through it to store the Shots.
    c.reframe = timeline::ClipReframe{};
    c.reframe->shots = std::move(shots);
    return c;
}

AppState state_with(std::vector<timeline::Clip> clips) {
    AppState s;
    s.document.timeline.clips = std::move(clips);
    return s;
}

// Gives the first slider in visiting order, or null when the tree has none. The callback returns
// true throughout, so the walk goes on after a match and only the check on found keeps a later
// slider from replacing it. The pointer leads into the harness's tree and is valid only as long as
// that tree.
const ui::Node* find_slider(ui::Node& root) {
    const ui::Node* found = nullptr;
    ui::visit(root, [&](ui::Node& n) {
        if (!found && n.kind == ui::Kind::Slider) found = &n;
        return true;
    });
    return found;
}

// Copies the inner camera message out of the first Camera message of a click. The result is empty
// when the click sent none.
std::optional<CameraMessage> camera_sent(const std::vector<Message>& messages) {
    const auto m = first<Message::Camera>(messages);
    return m ? std::optional<CameraMessage>(m->message) : std::nullopt;
}

// Unwraps one layer more than camera_sent. The result is empty both when no camera message was
// sent and when the first one is something other than an edit of the selected Shot.
std::optional<ShotEdit> shot_edit_sent(const std::vector<Message>& messages) {
    const auto c = camera_sent(messages);
    if (!c) return std::nullopt;
    const auto* e = get_if<CameraMessage::EditSelectedShot>(&*c);
    return e ? std::optional<ShotEdit>(e->edit) : std::nullopt;
}

// The rows sit on the edges of the directions: 45 is still Ahead while 45.6 is Right and rounds to
// 46, 180 and -180 are the same Behind, and 400 wraps round to 40. A Planet look replaces the
// direction text altogether.
TEST(LookTexts, DirectionLabelsAndLooks) {
    const std::pair<CameraView, const char*> cases[] = {
        {{-90, 0, 0, 100, 0}, "Left \xC2\xB7 90\xC2\xB0"},     {{45, 0, 0, 100, 0}, "Ahead \xC2\xB7 45\xC2\xB0"},
        {{45.6, 0, 0, 100, 0}, "Right \xC2\xB7 46\xC2\xB0"},   {{180, 0, 0, 100, 0}, "Behind \xC2\xB7 180\xC2\xB0"},
        {{-180, 0, 0, 100, 0}, "Behind \xC2\xB7 180\xC2\xB0"}, {{0, -60, 0, 300, 0.5}, "Planet"},
        {{20, -40, 0, 170, 0.7}, "Ahead \xC2\xB7 20\xC2\xB0"}, {{400, 0, 0, 100, 0}, "Ahead \xC2\xB7 40\xC2\xB0"},
    };
    for (const auto& [view, text] : cases) EXPECT_EQ(look_direction_label(view), text) << view.yaw_deg;
    // The first two views differ only in their second value, and going from -75 to -40 lowers the
    // look from 2 to 1. The third keeps -75 but has a smaller fourth and fifth value, which gives
    // 0.
    EXPECT_EQ(view_look({0, -75, 0, 200, 0.7}), 2);
    EXPECT_EQ(view_look({0, -40, 0, 200, 0.7}), 1);
    EXPECT_EQ(view_look({0, -75, 0, 100, 0.3}), 0);
}

TEST(AheadSection, PlanetBaseSelectsPlanetWithTheWideZoomRange) {
    auto clip = clip_360(1);
    // This is the view for which view_look gives 2 in the test above, so the Planet choice and its
    // slider range are built.
    clip.reframe->base = {0, -75, 0, 200, 0.7};
    auto s = state_with({clip});
    auto h = harness(video_clip_inspector(s, 1));
    EXPECT_TRUE(h.exists("AHEAD \xC2\xB7 WHOLE CLIP"));
    EXPECT_TRUE(h.exists("Planet"));
    EXPECT_FALSE(h.exists("Apply to All 360 Clips"));  // one 360 clip
    EXPECT_FALSE(h.exists("Apply to All Shots"));      // no Shots
    EXPECT_TRUE(h.exists("Reframe  R"));
    const auto* slider = find_slider(h.root());
    ASSERT_TRUE(slider);
    EXPECT_EQ(slider->range_min, 60);
    EXPECT_EQ(slider->range_max, 330);
    // A click only returns the messages it caused and leaves the state as it was, so the later
    // click on "Level the Horizon" still meets the Planet base.
    const auto look = camera_sent(h.click<Message>("Natural"));
    ASSERT_TRUE(look);
    EXPECT_EQ(get_alt<CameraMessage::SetBaseLens>(*look).lens, 0);
    const auto level = camera_sent(h.click<Message>("Level the Horizon"));
    EXPECT_TRUE(get_alt<CameraMessage::SetLevelHorizon>(*level).on);
}

// The counterpart of the test above: a second 360 clip brings the button for all clips, and one
// Shot brings the button for all Shots. Steering mode swaps "Reframe  R" for "Done Reframing".
TEST(AheadSection, ApplyButtonsFollowTheClipsAndShots) {
    auto s = state_with({clip_360(1, {shot_with_stops(0)}), clip_360(2)});
    s.camera.steer_mode = true;
    auto h = harness(video_clip_inspector(s, 1));
    EXPECT_TRUE(h.exists("Apply to All 360 Clips"));
    EXPECT_TRUE(h.exists("Apply to All Shots"));
    EXPECT_TRUE(h.exists("Done Reframing"));
    // This clip has no reframe, so its inspector stays without the AHEAD section although other
    // clips on the timeline are 360.
    timeline::Clip plain;
    plain.id = 3;
    s.document.timeline.clips.push_back(plain);
    auto ordinary = harness(video_clip_inspector(s, 3));
    EXPECT_FALSE(ordinary.exists("AHEAD \xC2\xB7 WHOLE CLIP"));
}

TEST(ShotSection, LooksTextsForShotsStopsAndTheRider) {
    const timeline::ClipReframe reframe;
    EXPECT_EQ(shot_looks_text(reframe, shot_with_stops(3), std::nullopt), "Pans through 3 stops");
    EXPECT_EQ(shot_looks_text(reframe, shot_with_stops(1), std::nullopt), "Pans through 1 stop");
    EXPECT_EQ(shot_looks_text(reframe, shot_with_stops(0), std::nullopt), "Right \xC2\xB7 90\xC2\xB0");
    // With a Stop index the text describes that Stop's view and no longer the pan. Index 1 is the
    // second Stop, at yaw -90.
    EXPECT_EQ(shot_looks_text(reframe, shot_with_stops(2), std::size_t{1}), "Left \xC2\xB7 90\xC2\xB0");
    // This Shot has two Stops as well, so the expected texts also show that looking at the rider
    // wins over the Stop count. Only the clip's stored direction decides between the hint and
    // "follows you".
    auto me = shot_with_stops(2);
    me.looks_at_me = true;
    EXPECT_EQ(shot_looks_text(reframe, me, std::nullopt), "Me (right-click yourself to set)");
    timeline::ClipReframe with_me;
    with_me.me = timeline::MeDirection{170, -10};
    EXPECT_EQ(shot_looks_text(with_me, me, std::nullopt), "Me (follows you)");
}

TEST(ShotSection, SelectedStopShowsItsTitleAndDeletesTheStop) {
    auto s = state_with({clip_360(1, {shot_with_stops(3)})});
    s.document.timeline.clips[0].reframe->shots[0].stops[1].after = 2.5;
    // The reference names the clip by its id and the Shot by its index. The Stop index counts from
    // 0, so 1 appears as "Stop 2 of 3".
    s.editor.timeline_canvas.selected_shot = std::pair{timeline::camera::ShotRef{1, 0}, std::optional<std::size_t>(1)};
    auto h = harness(video_clip_inspector(s, 1));
    EXPECT_TRUE(h.exists("SHOT"));
    EXPECT_TRUE(h.exists("Stop 2 of 3 \xC2\xB7 2.5 s in"));
    EXPECT_TRUE(holds<ShotEdit::Select>(*shot_edit_sent(h.click<Message>("Back to the Shot"))));
    // With a Stop selected the section offers exactly one delete button, and it is for the Stop. A
    // "Delete Shot" beside it would make it easy to remove the whole Shot by mistake.
    EXPECT_EQ(testing::count(h.root(), "Delete Stop"), 1u);
    EXPECT_EQ(testing::count(h.root(), "Delete Shot"), 0u);
    const auto hold = shot_edit_sent(h.click<Message>("Add a Stop"));
    EXPECT_TRUE(holds<ShotEdit::AddStopAtPlayhead>(*hold));
}

TEST(ShotSection, OutOfRangeSelectionsBuildNoSection) {
    auto s = state_with({clip_360(1, {shot_with_stops(1)})});
    // The clip has one Shot, so index 5 points past the end. A selected key doesn't help: without
    // its Shot, the KEYFRAME section is left out too.
    s.editor.timeline_canvas.selected_shot = std::pair{timeline::camera::ShotRef{1, 5}, std::optional<std::size_t>{}};
    s.editor.timeline_canvas.selected_key = ShotKey::At;
    auto h = harness(video_clip_inspector(s, 1));
    EXPECT_FALSE(h.exists("SHOT"));
    EXPECT_FALSE(h.exists("KEYFRAME"));
    // A Stop index beyond the Stops: the Shot's own view, no Stop row.
    s.editor.timeline_canvas.selected_shot = std::pair{timeline::camera::ShotRef{1, 0}, std::optional<std::size_t>(4)};
    // The key is cleared so that the Stop index is the only part of the selection that is out of
    // range.
    s.editor.timeline_canvas.selected_key.reset();
    auto shot = harness(video_clip_inspector(s, 1));
    EXPECT_TRUE(shot.exists("SHOT"));
    EXPECT_FALSE(shot.exists("Back to the Shot"));
}

TEST(KeyframeSection, TitlesAndLeavingCurves) {
    struct Case {
        ShotKey key;
        std::size_t stop;
        std::size_t stops;
        ShotCurve style;
        const char* title;
        const char* leaving;
    } cases[] = {
        {ShotKey::Stop, 2, 3, ShotCurve::Smooth, "Stop 3", "Holds here until the next keyframe."},
        {ShotKey::At, 0, 0, ShotCurve::Smooth, "Arrives: Pan", "Holds here until the next keyframe."},
        {ShotKey::HoldEnd, 0, 2, ShotCurve::Glide, "Starts back",
         "Glides on to the next keyframe without stopping (Glide Through Stops, in the Shot section)."},
        {ShotKey::SwingInStart, 0, 0, ShotCurve::Late, "Leaves Ahead", "To the next keyframe"},
        {ShotKey::SwingOutEnd, 0, 0, ShotCurve::Smooth, "Back to Ahead", "Holds here until the next keyframe."},
    };
    // Each row gets its own state. The Stop index is set for the keys that are not Stops too, even
    // where the Shot has no Stops, so the title has to follow from the key. The leaving text
    // follows from the key and the style: the keys that hold are tried with Smooth, the two that
    // move on with Glide and Late.
    for (const auto& c : cases) {
        auto shot = shot_with_stops(c.stops);
        shot.style = c.style;
        auto s = state_with({clip_360(1, {shot})});
        s.editor.timeline_canvas.selected_shot = std::pair{timeline::camera::ShotRef{1, 0}, std::optional<std::size_t>(c.stop)};
        s.editor.timeline_canvas.selected_key = c.key;
        auto h = harness(video_clip_inspector(s, 1));
        EXPECT_TRUE(h.exists("KEYFRAME")) << c.title;
        EXPECT_TRUE(h.exists(c.title)) << c.title;
        EXPECT_TRUE(h.exists(c.leaving)) << c.title;
    }
}

TEST(KeyframeSection, AtRowUsesTimelineTimeAndLookOfTheKey) {
    auto clip = clip_360(1, {shot_with_stops(0)});
    clip.timeline_start = 3600;
    clip.source_in = 5;
    auto s = state_with({clip});
    s.editor.timeline_canvas.selected_shot = std::pair{timeline::camera::ShotRef{1, 0}, std::optional<std::size_t>{}};
    s.editor.timeline_canvas.selected_key = ShotKey::At;
    auto h = harness(video_clip_inspector(s, 1));
    EXPECT_TRUE(h.exists("1:00:05"));  // source 10 - in 5 + start 3600
    // The look and the 100° below come from the Shot's own view, as no Stop is selected.
    EXPECT_TRUE(h.exists("Right \xC2\xB7 90\xC2\xB0"));
    EXPECT_TRUE(h.exists("100\xC2\xB0"));
    // A missing key selection builds no KEYFRAME section, the Shot's stays.
    s.editor.timeline_canvas.selected_key = ShotKey::Stop;
    // The key asks for a Stop, but the selection has no Stop index and the Shot has no Stops.
    auto none = harness(video_clip_inspector(s, 1));
    EXPECT_FALSE(none.exists("KEYFRAME"));
    EXPECT_TRUE(none.exists("SHOT"));
}

TEST(ClipControls, MovePickerAndSliderTexts) {
    auto glide = shot_with_stops(0);
    glide.style = ShotCurve::Glide;
    auto g = harness(camera_move_picker(glide));
    EXPECT_FALSE(g.exists("Smooth"));
    EXPECT_TRUE(g.exists("Glide Through Stops"));
    // The Glide row works as a switch: pressed while gliding, it asks for Smooth, the curve the
    // picker goes back to.
    EXPECT_EQ(get_alt<ShotEdit::ChangeMove>(*shot_edit_sent(g.click<Message>("Glide Through Stops"))).curve, ShotCurve::Smooth);

    auto cut = shot_with_stops(0);
    cut.style = ShotCurve::Cut;
    auto c = harness(camera_move_picker(cut));
    EXPECT_TRUE(c.exists("Jumps straight to the Shot and back, like a camera change."));
    EXPECT_FALSE(c.exists("Glide Through Stops"));
    EXPECT_EQ(get_alt<ShotEdit::ChangeMove>(*shot_edit_sent(c.click<Message>("Late"))).curve, ShotCurve::Late);

    // The slider stops at its range, the text does not.
    auto z = harness(degree_slider_row("Zoom", 30, 150, 200, SliderTarget::ShotZoom));
    // 200 lies above the range of 30 to 150. The text keeps the real value while the handle rests
    // at 150.
    EXPECT_TRUE(z.exists("200\xC2\xB0"));
    const auto* slider = find_slider(z.root());
    ASSERT_TRUE(slider);
    EXPECT_EQ(slider->range_value, 150);
}

// ---- the preview's pointer layer ---------------------------------------------------------

TEST(ReframeLayer, DoubleClickNeedsBothTimeAndDistance) {
    using namespace std::chrono_literals;
    video::ReframeInputState state;
    // Starting 10 s after the clock's zero leaves room for the press 5 s earlier, further down.
    const auto t0 = video::LayerClock::time_point{} + 10s;
    state.last_press = t0;
    state.last_press_position = {100, 100};
    // Both limits are tested on their edge: 399 ms counts and 400 ms does not, a distance of 5
    // counts and 6 does not.
    EXPECT_TRUE(video::is_double_click(t0 + 399ms, state, 105, 100));
    EXPECT_FALSE(video::is_double_click(t0 + 400ms, state, 105, 100));
    EXPECT_FALSE(video::is_double_click(t0 + 100ms, state, 106, 100));
    EXPECT_TRUE(video::is_double_click(t0 - 5s, state, 100, 100));  // a clock that went back
    // Without a stored press there is nothing to pair with, even at the same time and place.
    state.last_press.reset();
    EXPECT_FALSE(video::is_double_click(t0, state, 100, 100));
}

TEST(ReframeLayer, PressesBecomeCameraMessages) {
    using namespace std::chrono_literals;
    video::ReframeInputLayer layer;
    layer.interactive = true;
    auto now = video::LayerClock::time_point{} + 1s;
    // The clock reads the local variable by reference, so adding to now moves the layer's time
    // without any waiting.
    layer.now = [&] { return now; };
    // The same state object goes through all the events below, because the layer remembers the
    // last press in it.
    std::any state = layer.create_state();
    const ui::Size bounds{400, 300};
    const auto press = [&](float x) {
        const ui::Point p{x, 50};
        auto r = layer.on_event(state, ui::PointerPressed{p, ui::MouseButton::Left}, bounds, p);
        return std::any_cast<Message>(*r.message);
    };
    // Compares the index of the message's alternative, as only the kind of message matters here
    // and not its contents.
    const auto kind = [](const Message& m) { return get_if<Message::Camera>(&m)->message.index(); };
    const auto pressed = position_of<CameraMessage, CameraMessage::PointerPressed>;
    const auto twice = position_of<CameraMessage, CameraMessage::PreviewDoubleClicked>;
    EXPECT_EQ(kind(press(10)), pressed);
    // The presses fall at 1000, 1399, 1499 and 1899 ms. The second is 399 ms and 5 units from the
    // first, so it is a double click. The fourth comes 400 ms after the third, which is just too
    // late.
    now += 399ms;
    EXPECT_EQ(kind(press(15)), twice);
    now += 100ms;
    EXPECT_EQ(kind(press(15)), pressed);  // the double-click used up the stored press
    now += 400ms;
    EXPECT_EQ(kind(press(15)), pressed);

    // A wheel turn needs reframing on; a right press does not.
    layer.interactive = false;
    const ui::Point p{20, 20};
    EXPECT_FALSE(layer.on_event(state, ui::WheelScrolled{p, 0, 1, false}, bounds, p).message);
    const auto right = layer.on_event(state, ui::PointerPressed{p, ui::MouseButton::Right}, bounds, p);
    ASSERT_TRUE(right.message);
    // A drag reports its moves outside the picture too; a release outside without a drag nothing.
    EXPECT_FALSE(layer.on_event(state, ui::PointerReleased{{500, 500}, ui::MouseButton::Left}, bounds, std::nullopt).message);
    // From here the same release outside the picture, which sent nothing before, does send a
    // message. The drag flag alone makes the difference, so a drag can also end outside.
    layer.dragging = true;
    EXPECT_TRUE(layer.on_event(state, ui::PointerMoved{{500, 500}}, bounds, std::nullopt).message);
    EXPECT_TRUE(layer.on_event(state, ui::PointerReleased{{500, 500}, ui::MouseButton::Left}, bounds, std::nullopt).message);
}

}  // namespace
}  // namespace corvanta::app::views::inspector
