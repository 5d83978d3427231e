// The export dialog's AUDIO row and the preview's speaker show one sound: muting or turning the
// volume in the dialog, or the dialog bringing back the last export's sound, is what the preview
// then plays, as the speaker in its corner says.
#include <gtest/gtest.h>

#include "app/state/export_session_state.h"
#include "app/state/playback_session.h"
#include "menu_driving.h"
#include "preferences/preferences_file.h"
#include "ui/tree_query.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

// The point at `fraction` of the width of the element with the id, halfway down.
std::optional<ui::Point> along(Driver& d, std::string_view id, float fraction) {
    ui::Node* n = d.find(id);
    if (!n) return std::nullopt;
    const auto chain = ui::locate(d.runtime().tree(), n->path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
    if (chain.empty()) return std::nullopt;
    const ui::Rect r = chain.back().rect;
    return ui::Point{r.x + r.width * fraction, r.y + r.height / 2};
}

// The dialog remembers its sound with the last export's settings: a journey leaves none behind
// for the next one in this process.
struct ForgetsTheLastExport {
    ~ForgetsTheLastExport() {
        auto p = preferences::load_preferences();
        if (!p) return;
        p->export_.last_settings.reset();
        (void)preferences::save_preferences(*p);
    }
};

void open_a_clip(JourneyDriver& d, FakeZenity& zenity, const std::string& name) {
    zenity.answer_video(make_clip(name, 1));
    ASSERT_TRUE(d.click("Open Video"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return !s.document.timeline.clips.empty(); }));
}

TEST(PreviewAudioJourney, TheDialogsMuteAndVolumeAreWhatThePreviewPlays) {
    const ForgetsTheLastExport forget;
    auto opener = std::make_shared<ScriptedOpener>();
    FakeZenity zenity;
    JourneyDriver d(journey_editor(opener));
    open_a_clip(d, zenity, "audio_dialog.mp4");
    ASSERT_FALSE(opener->log->muted);
    ASSERT_DOUBLE_EQ(opener->log->volume, 100);

    ASSERT_TRUE(click_menu(d, "File", "Export Video..."));
    ASSERT_TRUE(d.click("export_mute"));
    ASSERT_TRUE(d.state().playback.audio_muted);
    EXPECT_TRUE(opener->log->muted) << "the speaker says muted while the preview plays aloud";
    ASSERT_TRUE(d.click("export_mute"));
    EXPECT_FALSE(opener->log->muted);

    // A press at a quarter of the volume slider.
    const auto quarter = along(d, "export_volume", 0.25f);
    ASSERT_TRUE(quarter);
    d.click(*quarter);
    const float volume = d.state().playback.audio_volume;
    ASSERT_LT(volume, 0.5f);
    EXPECT_NEAR(opener->log->volume, volume * 100.0, 0.5);

    ASSERT_TRUE(d.click("export_mute"));
    ASSERT_TRUE(d.click("Cancel"));
    ASSERT_FALSE(d.state().export_session.dialog);
    EXPECT_TRUE(opener->log->muted);
    // The preview's own speaker takes it back.
    ASSERT_TRUE(d.click("preview.mute"));
    EXPECT_FALSE(d.state().playback.audio_muted);
    EXPECT_FALSE(opener->log->muted);
}

TEST(PreviewAudioJourney, TheLastExportsSoundComesBackToThePreviewWithTheDialog) {
    const ForgetsTheLastExport forget;
    auto opener = std::make_shared<ScriptedOpener>();
    FakeZenity zenity;
    JourneyStart start;
    start.preferences = [](preferences::AppPreferences& p) {
        preferences::LastExportSettings last;
        last.audio_volume = 0.4f;
        last.audio_muted = true;
        p.export_.last_settings = last;
    };
    JourneyDriver d(journey_editor(opener, start));
    open_a_clip(d, zenity, "audio_remembered.mp4");
    ASSERT_FALSE(opener->log->muted);

    ASSERT_TRUE(click_menu(d, "File", "Export Video..."));
    ASSERT_TRUE(d.state().export_session.dialog);
    ASSERT_TRUE(d.state().playback.audio_muted);
    EXPECT_TRUE(opener->log->muted);
    EXPECT_NEAR(opener->log->volume, 40.0, 1e-6);
}

}  // namespace
}  // namespace corvanta::app
