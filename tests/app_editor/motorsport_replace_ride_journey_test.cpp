// A motorsport ride brought in over a cycling ride lays its own elements out as a first import of
// it does, instead of switching on the hidden elements the cycling layout left at the centre.
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <vector>

#include "app/state/strava_session_state.h"
#include "common/racebox_laps.h"
#include "journey_steps.h"
#include "menu_driving.h"
#include "telemetry/importers/fit_encoder.h"
#include "telemetry/importers/fit_profile.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using compositor::layout::OverlayType;

// A 60 s cycling ride at 1 Hz with position and speed.
fs::path make_fit(const std::string& name) {
    namespace fit = telemetry::fit;
    namespace bt = fit::base_type;
    constexpr std::uint32_t t0 = 1'000'000'000;
    // FIT stores angles as semicircles, 2^31 of them to 180 degrees. Latitude 50 becomes 50 *
    // 11930464.71, cut to 596523235, which fits the signed 32-bit field.
    constexpr double kSemicircles = 2147483648.0 / 180.0;
    test::FitEncoder e;
    // Each entry is field number, size in bytes and base type: timestamp, latitude, longitude,
    // speed. The values passed to data() below must keep this order. FIT speed is in thousandths
    // of a metre per second, so 8000 is 8 m/s.
    e.define(0, fit::mesg_num::kRecord, {{253, 4, bt::kUInt32}, {0, 4, bt::kSInt32}, {1, 4, bt::kSInt32}, {6, 2, bt::kUInt16}});
    for (std::uint32_t i = 0; i < 60; ++i)
        e.data(0, {t0 + i, static_cast<std::int32_t>((50.0 + i * 1e-4) * kSemicircles),
                   static_cast<std::int32_t>(6.0 * kSemicircles), 8000});
    const fs::path out = test_home() / name;
    // The temporary stream is destroyed at the end of this statement, so the file is flushed and
    // closed before its path is handed out.
    std::ofstream(out, std::ios::binary) << e.finish();
    return out;
}

// The box of each visible telemetry element on the clip's 1920x1080 frame, by kind.
std::map<OverlayType, compositor::drawing::RectF> visible_boxes(Driver& d) {
    std::map<OverlayType, compositor::drawing::RectF> out;
    const auto& canvas = d.state().overlay_canvas;
    // emplace keeps the first box of a kind; a second visible element of the same kind would not
    // appear in the map.
    for (const auto& e : canvas.layout.elements)
        if (e.visible && compositor::layout::is_telemetry(e.overlay_type))
            out.emplace(e.overlay_type, canvas.element_rect(e, 1920, 1080, canvas.video_aspect_or_default()));
    return out;
}

// The comparisons are strict, so boxes that only share an edge don't overlap: one spanning x 0 to
// 100 and one starting at 100 give 100 < 100, false.
bool overlap(const compositor::drawing::RectF& a, const compositor::drawing::RectF& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

class MotorsportReplaceRide : public ::testing::Test {
protected:
    void SetUp() override {
        menu::reset_menu_slots_for_test();
        opener->duration = 20;
    }
    void TearDown() override { menu::reset_menu_slots_for_test(); }
    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
    FakeZenity zenity;
};

TEST_F(MotorsportReplaceRide, TheMotorsportElementsTakeTheFirstImportsPlaces) {
    const fs::path laps = write_text("laps.csv", corvanta::testing::racebox_laps_recording(1e-4));

    // A separate editor that never saw the cycling ride supplies the reference boxes.
    JourneyDriver first(journey_editor(opener));
    ASSERT_NO_FATAL_FAILURE(open_clip_and_ride(first, zenity, make_clip("first.mp4", 20), laps));
    first.pump();
    const auto expected = visible_boxes(first);

    JourneyDriver d(journey_editor(opener));
    ASSERT_NO_FATAL_FAILURE(open_clip_and_ride(d, zenity, make_clip("replace.mp4", 20), make_fit("ride.fit")));
    d.pump();
    // Must be read before the second import: it is the baseline that tells which kinds the
    // motorsport ride adds.
    const auto cycling = visible_boxes(d);
    zenity.answer_telemetry(laps);
    ASSERT_TRUE(click_menu(d, "File", "Import Telemetry..."));
    // The import halts at this question with the cycling ride still in place; the click on Replace
    // lets it go on. Waiting for the sport type afterwards keeps the boxes from being read off the
    // old layout.
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.strava.replace_question.has_value(); }));
    d.pump();
    ASSERT_TRUE(d.click("Replace"));
    ASSERT_TRUE(
        run_until(d, [](const AppState& s) { return s.document.project_sport_type == telemetry::SportType::Motorsport; }));
    d.pump();
    const auto replaced = visible_boxes(d);

    // The kinds the motorsport ride switches on: each where the first import puts it, none on another.
    std::vector<OverlayType> switched_on;
    // Kinds visible under both rides are left out, so their places are not compared.
    for (const auto& [kind, box] : replaced)
        if (!cycling.contains(kind)) switched_on.push_back(kind);
    // Without a minimum, an import that switched on nothing would skip the loop and pass.
    ASSERT_GE(switched_on.size(), 3u);
    for (std::size_t i = 0; i < switched_on.size(); ++i) {
        const OverlayType kind = switched_on[i];
        SCOPED_TRACE(compositor::layout::stored_name(kind));
        const compositor::drawing::RectF got = replaced.at(kind);
        // Stops here for a kind the first import doesn't show, since at() below would throw.
        ASSERT_TRUE(expected.contains(kind));
        const compositor::drawing::RectF want = expected.at(kind);
        EXPECT_FLOAT_EQ(got.x, want.x);
        EXPECT_FLOAT_EQ(got.y, want.y);
        EXPECT_FLOAT_EQ(got.w, want.w);
        EXPECT_FLOAT_EQ(got.h, want.h);
        // Starting at i + 1 checks each pair once: three kinds give 0-1, 0-2 and 1-2.
        for (std::size_t j = i + 1; j < switched_on.size(); ++j)
            EXPECT_FALSE(overlap(got, replaced.at(switched_on[j]))) << "on " << compositor::layout::stored_name(switched_on[j]);
    }
}

}  // namespace
}  // namespace corvanta::app
