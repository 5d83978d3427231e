/*
 * Lays out the settings dialog from a prepared AppState and checks which choices are drawn as
 * selected and which messages the clicks send. Selection is read from the text colour, so these
 * tests depend on the white that button_style gives to a chosen label. The harness shows the state
 * as it was when the view was built, so preferences are set first and a sent message does not
 * change what is drawn. The last test repeats some of the clicks in a low window, where the card
 * has to be scrolled.
 */
#include "app/state/editor_view_state.h"
#include "app/views/dialogs/dialogs.h"
#include "app/views/look/button_style.h"
#include "dialog_test_support.h"

namespace corvanta::app::views {
namespace {

namespace bs = button_style;
using namespace testing;
using ui::testing::ViewHarness;
using project::DisplayUnitSystem;

// Tells whether a label is drawn in the selected colour. A missing label records a failure but
// does not stop the function, so the null check in the return is still needed; the result is then
// false, as it is for text without a colour of its own.
bool drawn_selected(ViewHarness& h, std::string_view label) {
    const ui::Node* n = h.find(label);
    EXPECT_NE(n, nullptr) << label;
    return n && n->text.color && *n->text.color == bs::WHITE;
}

TEST(SettingsDialog, ClosedTakesNoRoom) {
    AppState s = fresh_state();
    ViewHarness h(settings_modal(s), {1400, 900});
    EXPECT_EQ(h.root().bounds.width, 0);
    EXPECT_EQ(h.root().bounds.height, 0);
    EXPECT_FALSE(h.exists("Settings"));
}

TEST(SettingsDialog, CardSectionsAndExactlyOneSelectedChoicePerRow) {
    struct Case {
        bool imperial, centis, auto_sync, multi;
        ExportGraphicsBackend backend;
    } cases[] = {{false, false, false, false, ExportGraphicsBackend::Auto},
                 {true, true, true, true, ExportGraphicsBackend::Vulkan},
                 {true, false, true, false, ExportGraphicsBackend::Dx12}};
    // The rows vary the settings in different combinations, so a choice wired to the wrong
    // preference shows up in at least one of them.
    for (const auto& c : cases) {
        AppState s = fresh_state();
        s.editor.settings_modal_open = true;
        // The document stores the unit system as a number, 1 for imperial and 0 for metric, while
        // the message sent by the dialog carries a DisplayUnitSystem.
        s.document.overlay.unit_system = c.imperial ? 1 : 0;
        s.preferences.ui.show_playhead_centiseconds = c.centis;
        s.preferences.ui.auto_sync_on_import = c.auto_sync;
        s.preferences.labs.multi_track_telemetry = c.multi;
        s.preferences.export_.graphics_backend = c.backend;
        ViewHarness h(settings_modal(s), {1400, 900});
        EXPECT_EQ(h.find("settings.card")->bounds.width, 500);
        for (auto t : {"Settings", "General", "Beta Features", "Advanced", "BETA"}) EXPECT_TRUE(h.exists(t)) << t;
        // Two unequal booleans mean that exactly one of the pair is selected. With imperial false,
        // Metric must be true and Imperial false, and the next check settles which is which.
        EXPECT_NE(drawn_selected(h, "Metric"), drawn_selected(h, "Imperial"));
        EXPECT_EQ(drawn_selected(h, "Imperial"), c.imperial);
        EXPECT_EQ(drawn_selected(h, "Centiseconds"), c.centis);
        EXPECT_NE(drawn_selected(h, "Seconds"), drawn_selected(h, "Centiseconds"));
        // The back end equals just one of the three values, so these three checks together allow a
        // single selected choice.
        EXPECT_EQ(drawn_selected(h, "Auto"), c.backend == ExportGraphicsBackend::Auto);
        EXPECT_EQ(drawn_selected(h, "DirectX 12"), c.backend == ExportGraphicsBackend::Dx12);
        EXPECT_EQ(drawn_selected(h, "Vulkan"), c.backend == ExportGraphicsBackend::Vulkan);
        // "On"/"Off" appear twice (auto-sync, then multi-athlete): one of each pair is selected.
        std::vector<bool> on, off;
        // Looking up "On" by label could not tell the two rows apart, so the walk gathers every
        // copy in tree order: index 0 belongs to auto-sync and index 1 to multi-athlete.
        ui::visit(h.root(), [&](ui::Node& n) {
            if (n.kind == ui::Kind::Text && n.text.content == "On") on.push_back(*n.text.color == bs::WHITE);
            if (n.kind == ui::Kind::Text && n.text.content == "Off") off.push_back(*n.text.color == bs::WHITE);
            return true;
        });
        // The sizes are asserted before the lists are indexed, so a missing row ends the test and
        // does not read past the end.
        ASSERT_EQ(on.size(), 2u);
        ASSERT_EQ(off.size(), 2u);
        EXPECT_EQ(on[0], c.auto_sync);
        EXPECT_NE(on[0], off[0]);
        EXPECT_EQ(on[1], c.multi);
        EXPECT_NE(on[1], off[1]);
    }
}

TEST(SettingsDialog, ChoicesSendTheirValueEvenWhenSelected) {
    AppState s = fresh_state();
    s.editor.settings_modal_open = true;
    s.document.overlay.unit_system = 1;
    s.preferences.export_.graphics_backend = ExportGraphicsBackend::Vulkan;
    ViewHarness h(settings_modal(s), {1400, 900});
    // Imperial is already the stored choice, yet the click still sends it, so the handler must
    // accept a value equal to the current one. Auto below is a real change, since the state holds
    // Vulkan.
    auto units = sent<SettingsMessage::SetUnitSystem, Message::Settings>(clicked(h, "Imperial"));
    ASSERT_TRUE(units);
    EXPECT_EQ(units->units, DisplayUnitSystem::Imperial);
    auto backend = sent<SettingsMessage::SetExportGraphicsBackend, Message::Settings>(clicked(h, "Auto"));
    ASSERT_TRUE(backend);
    EXPECT_EQ(backend->backend, ExportGraphicsBackend::Auto);
    // DirectX 12 and Vulkan exports exist on Windows only: here they are shown and send nothing,
    // a Vulkan kept from another system included.
    EXPECT_TRUE(clicked(h, "DirectX 12").empty());
    EXPECT_TRUE(clicked(h, "Vulkan").empty());
    auto centis = sent<SettingsMessage::SetPlayheadCentiseconds, Message::Settings>(clicked(h, "Centiseconds"));
    ASSERT_TRUE(centis);
    EXPECT_TRUE(centis->on);
    EXPECT_EQ(described(clicked(h, "settings.close")), std::vector<std::string>{"Settings(CloseSettings)"});
}

TEST(SettingsDialog, ToggleCardsSendTheNegation) {
    // The two preferences start out opposite, so each pass covers one card switching on and one
    // switching off. With on = false, the segments card sends true, while the keyframes card
    // starts at true and sends false, which equals on.
    for (bool on : {false, true}) {
        AppState s = fresh_state();
        s.editor.settings_modal_open = true;
        s.preferences.ui.auto_enable_strava_segments_on_import = on;
        s.preferences.ui.camera_keyframes = !on;
        ViewHarness h(settings_modal(s), {1400, 900});
        auto segments =
            sent<SettingsMessage::SetStravaSegmentsOnImport, Message::Settings>(clicked(h, "Enable Strava segments on import"));
        ASSERT_TRUE(segments);
        EXPECT_EQ(segments->on, !on);
        auto keyframes = sent<SettingsMessage::SetCameraKeyframes, Message::Settings>(clicked(h, "Show 360 camera keyframes"));
        ASSERT_TRUE(keyframes);
        EXPECT_EQ(keyframes->on, on);
    }
}

TEST(SettingsDialog, BackdropSendsNothingAndBlocksTheEditor) {
    AppState s = fresh_state();
    s.editor.settings_modal_open = true;
    ViewHarness h(settings_modal(s), {1400, 900});
    // A click beside the card sends no message, so it does not close the dialog; the close button
    // does that.
    EXPECT_TRUE(backdrop_click(h).empty());
}

// In a window shorter than the card (a laptop's 1024 x 640) the wheel brings the Advanced section
// into view, so the export back end can be chosen where the window shows it.
TEST(SettingsDialog, AWindowShorterThanTheCardScrollsToItsLastSection) {
    AppState s = fresh_state();
    s.editor.settings_modal_open = true;
    s.preferences.export_.graphics_backend = ExportGraphicsBackend::Vulkan;
    ViewHarness h(settings_modal(s), {1024, 640});
    // The close button has to be within reach before any scrolling, even in the low window.
    EXPECT_EQ(described(clicked(h, "settings.close")), std::vector<std::string>{"Settings(CloseSettings)"});
    // The wheel turns with the pointer at the window's centre, half of 1024 and half of 640, which
    // lies over the card. The repeated steps are meant to run to the end of the content, not to
    // stop at an exact offset.
    for (int i = 0; i < 20; ++i) h.input_any(ui::WheelScrolled{{512, 320}, 0, -3});
    auto backend = sent<SettingsMessage::SetExportGraphicsBackend, Message::Settings>(clicked(h, "Auto"));
    // When the click does not get through, the harness's last refusal is added to the message to
    // show why.
    ASSERT_TRUE(backend) << "Auto out of reach: " << h.last_refusal().value_or("");
    EXPECT_EQ(backend->backend, ExportGraphicsBackend::Auto);
    // Scrolling must not change the backdrop: a click beside the card still sends nothing.
    EXPECT_TRUE(backdrop_click(h).empty());
}

}  // namespace
}  // namespace corvanta::app::views
