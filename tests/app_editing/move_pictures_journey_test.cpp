// The Moves tab's pictures of a two-lens recording, drawn by the program's own stitcher at the
// playhead: a redraw that cannot stitch (the recording went missing) keeps the pictures shown, and
// a My Move's row has its picture like the built-in Moves.
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

#include "app/state/camera_edit_state.h"
#include "app_editing/preview_360_pictures.h"
#include "app_editor/journey_steps.h"
#include "app_editor/reframe_journey.h"
#include "common/log_capture.h"
#include "ui/traverse.h"
#include "ui/tree_query.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using namespace std::chrono_literals;

constexpr const char* kMyMoveRow = "Your own move \xC2\xB7 key 7";

// The picture the Moves tab shows in the row whose text is `text` (none: the row's empty box): the
// image inside the pointer area of the row that holds the text.
const ui::ImageData* image_in_row(Driver& d, std::string_view text) {
    ui::Node* label = d.find(text);
    if (!label) return nullptr;
    const auto chain = ui::locate(d.runtime().tree(), label->path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (it->node->kind != ui::Kind::MouseArea) continue;
        const ui::ImageData* found = nullptr;
        ui::visit(*it->node, [&](ui::Node& n) {
            if (n.kind == ui::Kind::Image) found = n.image.get();
            return found == nullptr;
        });
        return found;
    }
    return nullptr;
}
std::uint64_t picture_in_row(Driver& d, std::string_view text) {
    const auto* image = image_in_row(d, text);
    return image ? image->id : 0;
}

// The middle grey of a picture, by luma.
double median_luma(const ui::ImageData& image) {
    std::vector<double> l;
    for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4) l.push_back(preview360::luma(&image.rgba[i]));
    if (l.empty()) return -1;
    std::nth_element(l.begin(), l.begin() + std::ptrdiff_t(l.size() / 2), l.end());
    return l[l.size() / 2];
}

struct MovePicturesJourney : ::testing::Test {
    ReframeJourney j;
    JourneyDriver& d = j.d;
    fs::path recording;
    std::vector<std::string> rows{"Glance", "Look Back", "Planet Spin", "Dive Through", kMyMoveRow};

    void SetUp() override {
        recording = preview360::two_lens_recording("VID_20240607_080000_00_041.insv", panoweld::scene::disc_scene,
                                                   preview360::Levels::Video, 8);
        ASSERT_FALSE(recording.empty());
        j.opener->duration = 8;
        j.open(recording);
        ASSERT_TRUE(d.state().camera.rigs.count(recording)) << "the recording's camera data was not read";
        // Its lenses lined up first: nothing else reads the file while it goes missing below.
        ASSERT_TRUE(run_until(
            d, [&](const AppState& s) { return s.camera.aligned_recordings.count(recording) > 0; }, 60s));
        // A Shot at 0:01 saved as a My Move from its menu on the Camera lane.
        seek(1);
        d.key('4');
        ASSERT_EQ(j.shots().size(), 1u);
        const auto& shot = j.shots()[0];
        j.save_as_my_move(j.lane_at((shot.start() + shot.end()) / 2));
        if (HasFatalFailure()) return;
        ASSERT_EQ(d.state().preferences.my_shots.size(), 1u);
        const auto mark = signature();
        ASSERT_TRUE(d.click("Moves"));
        drawn(mark);
    }
    void TearDown() override {
        if (!recording.empty() && !fs::exists(recording)) fs::rename(moved_away(), recording);
    }
    fs::path moved_away() const { return fs::path(recording).replace_extension(".away"); }
    void seek(double t) {
        *j.opener->log->media_time = t;
        d.advance(120ms, 10ms);
        ASSERT_NEAR(d.state().playhead_time, t, 0.05);
    }
    std::uint64_t signature() { return d.state().camera.last_move_pictures_signature; }
    // The pictures' job asked for since `before` has answered and the window shows its outcome.
    void drawn(std::uint64_t before) {
        ASSERT_TRUE(run_until(
            d, [&](const AppState& s) { return s.camera.last_move_pictures_signature != before; }, 30s));
        d.advance(50ms, 10ms);
    }
    std::vector<std::uint64_t> shown() {
        std::vector<std::uint64_t> out;
        for (const auto& r : rows) out.push_back(picture_in_row(d, r));
        return out;
    }
};

TEST_F(MovePicturesJourney, AFailedRedrawKeepsThePicturesShownAndMyMovesHaveOne) {
    const auto first = shown();
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_NE(first[i], 0u) << rows[i] << " has no picture";

    // The recording goes missing: the redraw at the next playhead cannot stitch, and says so.
    corvanta::test::LogCapture logs;
    fs::rename(recording, moved_away());
    auto mark = signature();
    seek(2);
    drawn(mark);
    bool warned = false;
    for (const auto& e : logs.events()) warned = warned || e.message == "could not draw the Moves pictures";
    EXPECT_TRUE(warned);
    EXPECT_EQ(shown(), first) << "the pictures shown were blanked";

    // Back in place, the next playhead draws them anew.
    fs::rename(moved_away(), recording);
    mark = signature();
    seek(3);
    drawn(mark);
    const auto again = shown();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_NE(again[i], 0u) << rows[i];
        EXPECT_NE(again[i], first[i]) << rows[i] << " was not drawn again";
    }
}

// Flip Horizontal mirrors the clip's view, Shots and all: each Move's picture shows the side its Shot
// will, mirrored as well.
TEST_F(MovePicturesJourney, ThePicturesAreMirroredAsTheClipIs) {
    const auto* glance = image_in_row(d, "Glance");
    ASSERT_TRUE(glance);
    const ui::ImageData before = *glance;
    const auto bar = clip_bar_point(d, 0);
    ASSERT_TRUE(bar);
    d.click(*bar);
    ASSERT_TRUE(scroll_into_view(d, "Flip Horizontal"));
    const auto mark = signature();
    ASSERT_TRUE(d.click("Flip Horizontal"));
    ASSERT_TRUE(d.state().document.timeline.clips.at(0).flip_horizontal);
    drawn(mark);
    const auto* after = image_in_row(d, "Glance");
    ASSERT_TRUE(after);
    ASSERT_EQ(after->width, before.width);
    ASSERT_EQ(after->rgba.size(), before.rgba.size());
    // Its mirror image, pixel for pixel, and not the picture it was.
    double mirrored = 0, same = 0;
    const int w = before.width, h = before.height;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::size_t at = (std::size_t(y) * w + x) * 4, across = (std::size_t(y) * w + (w - 1 - x)) * 4;
            mirrored += std::fabs(preview360::luma(&after->rgba[at]) - preview360::luma(&before.rgba[across]));
            same += std::fabs(preview360::luma(&after->rgba[at]) - preview360::luma(&before.rgba[at]));
        }
    EXPECT_LT(mirrored / (w * h), 0.5);
    EXPECT_GT(same / (w * h), 1.0) << "the picture is its own mirror image: the test shows nothing";
}

// A recording whose lenses brighten frame by frame, with a key frame every 8 s as cameras write
// them: the pictures show the moment at the playhead, inside the first key-frame interval, just
// past a key frame and late in the file.
TEST(MovePicturesAtThePlayhead, ThePicturesShowTheRecordingAtThePlayhead) {
    constexpr int kSeconds = 12;
    const auto recording = preview360::brightening_recording("VID_20240607_090000_00_042.insv", kSeconds);
    ASSERT_FALSE(recording.empty());
    ReframeJourney j;
    JourneyDriver& d = j.d;
    j.opener->duration = kSeconds;
    j.open(recording);
    ASSERT_TRUE(d.state().camera.rigs.count(recording)) << "the recording's camera data was not read";
    ASSERT_TRUE(run_until(
        d, [&](const AppState& s) { return s.camera.aligned_recordings.count(recording) > 0; }, 60s));
    auto mark = d.state().camera.last_move_pictures_signature;
    ASSERT_TRUE(d.click("Moves"));
    ASSERT_TRUE(run_until(
        d, [&](const AppState& s) { return s.camera.last_move_pictures_signature != mark; }, 30s));
    d.advance(50ms, 10ms);

    for (double t : {0.0, 5.0, 8.2, 11.5}) {
        if (t > 0) {
            mark = d.state().camera.last_move_pictures_signature;
            *j.opener->log->media_time = t;
            d.advance(120ms, 10ms);
            ASSERT_NEAR(d.state().playhead_time, t, 0.05);
            ASSERT_TRUE(run_until(
                d, [&](const AppState& s) { return s.camera.last_move_pictures_signature != mark; }, 30s))
                << t;
            d.advance(50ms, 10ms);
        }
        const auto frame = preview360::frame_at(recording, t);
        ASSERT_FALSE(frame.rgb.empty()) << t;
        const double want = preview360::luma(frame.at(preview360::kW / 2, preview360::kH / 2));
        for (const char* row : {"Glance", "Planet Spin"}) {
            const auto* image = image_in_row(d, row);
            ASSERT_TRUE(image) << row << " has no picture at " << t;
            // A tenth of a second of the recording is under 2 grey levels.
            EXPECT_NEAR(median_luma(*image), want, 5) << row << " at " << t << " s";
        }
    }
}

}  // namespace
}  // namespace corvanta::app
