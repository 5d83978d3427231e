// The export back-end choice of Settings, opened from the menu bar as a user does: DirectX 12 and
// Vulkan are shown as not available on this system (its exports draw with OpenGL) and a press on
// either chooses nothing; Auto stays chosen and saved.
#include <gtest/gtest.h>

#include "app/state/editor_view_state.h"
#include "menu_driving.h"
#include "preferences/preferences_file.h"
#include "ui/text_measure.h"
#include "ui/tree_query.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

// The tip shown while the pointer rests on the option, or none.
std::optional<std::string> tip_over(JourneyDriver& d, std::string_view option) {
    const auto at = d.centre(option);
    if (!at) return std::nullopt;
    d.move(*at);
    const ui::FixedTextMeasurer font;
    auto tip = ui::testing::shown_tip(d.runtime().tree(), d.runtime().widgets(), font, 16);
    d.move({1, 1});
    return tip;
}

TEST(SettingsBackend, TheBackEndsThisSystemLacksAreShownUnavailableAndChooseNothing) {
    auto opener = std::make_shared<ScriptedOpener>();
    JourneyDriver d(menu_application(opener, [](AppState&) {}));
    ASSERT_TRUE(click_menu(d, "Help", "Settings..."));
    ASSERT_TRUE(d.state().editor.settings_modal_open);
    ASSERT_EQ(d.state().preferences.export_.graphics_backend, ExportGraphicsBackend::Auto);

    for (const char* option : {"DirectX 12", "Vulkan"}) {
        SCOPED_TRACE(option);
        ASSERT_TRUE(d.find(option));
        EXPECT_EQ(tip_over(d, option), "Not available on Linux");
        ASSERT_TRUE(d.click(option));
        EXPECT_EQ(d.state().preferences.export_.graphics_backend, ExportGraphicsBackend::Auto);
        const auto saved = preferences::load_preferences();
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->export_.graphics_backend, ExportGraphicsBackend::Auto);
    }
    EXPECT_EQ(tip_over(d, "Auto"), std::nullopt);
}

}  // namespace
}  // namespace corvanta::app
