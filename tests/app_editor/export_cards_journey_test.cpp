// The export modal's cards start right under their title: the settings card File > Export
// Video... opens, the progress card while the dialog's Export button has the frames written, and
// the result card when the file is done, each with the one room of the header's padding and the
// card's spacing above its first content, and no empty band.
#include <chrono>
#include <gtest/gtest.h>

#include "common/app_state_access.h"
#include "editor_gestures.h"
#include "menu_driving.h"
#include "preview_pictures.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using namespace std::chrono_literals;

class ExportCardsJourney : public ExportJourney<int> {};

// How far below the title's text its card's first content starts; none when either is not shown.
std::optional<float> room_under(Driver& d, std::string_view title, std::string_view content) {
    const auto t = placed(d, title), c = placed(d, content);
    if (!t || !c) return std::nullopt;
    return c->y - (t->y + t->height);
}

TEST_F(ExportCardsJourney, EveryCardStartsUnderItsTitle) {
    constexpr int kSeconds = 6;
    const fs::path clip = grey_clip("export_cards.mp4", kSeconds);
    ASSERT_FALSE(clip.empty());
    JourneyDriver d(journey_editor(opener, export_start(kSeconds, test_home() / "export_cards")));
    zenity.answer_video(clip);
    ASSERT_TRUE(d.click("Open Video"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return !s.document.timeline.clips.empty(); }));

    ASSERT_TRUE(click_menu(d, "File", "Export Video..."));
    d.pump();
    const auto settings = room_under(d, "Export Video", "PREVIEW");
    ASSERT_TRUE(settings) << "the settings card shows no title or preview";
    EXPECT_LE(*settings, 40.0f);

    ASSERT_TRUE(d.click("export_start"));
    ASSERT_TRUE(run_until(
        d, [](const AppState& s) { return corvanta::testing::export_running(s); }, 5s));
    std::optional<float> progress;
    const auto end = std::chrono::steady_clock::now() + 120s;
    while (!progress && std::chrono::steady_clock::now() < end && corvanta::testing::export_running(d.state())) {
        d.advance(20ms, 20ms);
        progress = room_under(d, "Exporting...", "export_progress_bar");
    }
    ASSERT_TRUE(progress) << "the export showed no progress card";
    EXPECT_NEAR(*progress, *settings, 2.0f) << "a band above the progress";

    ASSERT_TRUE(run_until(
        d, [](const AppState& s) { return !corvanta::testing::export_running(s); }, corvanta::testing::kHangGuard));
    std::string failure;
    const fs::path written = corvanta::testing::completed_export(d.state(), failure);
    ASSERT_FALSE(written.empty()) << failure;
    d.pump();
    const auto result = room_under(d, "Export Complete", written.filename().string());
    ASSERT_TRUE(result) << "the result card shows no title or file name";
    EXPECT_NEAR(*result, *settings, 2.0f) << "a band above the result";
}

}  // namespace
}  // namespace corvanta::app
