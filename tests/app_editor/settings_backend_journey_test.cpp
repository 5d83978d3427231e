// The export back-end choice of Settings, opened from the menu bar as a user does: DirectX 12 is
// shown as not available on this system and a press on it chooses nothing; Vulkan is chosen and
// saved.
#include <gtest/gtest.h>

#include "app/state/editor_view_state.h"
#include "menu_driving.h"
#include "preferences/preferences_file.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

TEST(SettingsBackend, DirectX12IsShownUnavailableAndChoosesNothing) {
    auto opener = std::make_shared<ScriptedOpener>();
    JourneyDriver d(menu_application(opener, [](AppState&) {}));
    ASSERT_TRUE(click_menu(d, "Help", "Settings..."));
    ASSERT_TRUE(d.state().editor.settings_modal_open);
    ASSERT_EQ(d.state().preferences.export_.graphics_backend, ExportGraphicsBackend::Auto);

    ASSERT_TRUE(d.find("DirectX 12"));
    EXPECT_TRUE(d.find("Not available on Linux"));
    ASSERT_TRUE(d.click("DirectX 12"));
    EXPECT_EQ(d.state().preferences.export_.graphics_backend, ExportGraphicsBackend::Auto);
    const auto saved = preferences::load_preferences();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->export_.graphics_backend, ExportGraphicsBackend::Auto);

    // The choices this system has still apply at once.
    ASSERT_TRUE(d.click("Vulkan"));
    EXPECT_EQ(d.state().preferences.export_.graphics_backend, ExportGraphicsBackend::Vulkan);
    const auto chosen = preferences::load_preferences();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->export_.graphics_backend, ExportGraphicsBackend::Vulkan);
}

}  // namespace
}  // namespace corvanta::app
