// A Kelvo overlay's card in the All Overlays panel (the rail's Overlays tab): its switch, clicked where the window draws
// it, turns the overlay off in the document, and a second click turns it on again.
#include <gtest/gtest.h>

#include "app/state/project_lifecycle_state.h"
#include "compositor/overlay_records/kelvo_records.h"
#include "core/json/json.h"
#include "menu_driving.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

class KelvoCardJourney : public ::testing::Test {
protected:
    void SetUp() override { menu::reset_menu_slots_for_test(); }
    void TearDown() override { menu::reset_menu_slots_for_test(); }

    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
};

void with_gauge(AppState& s) {
    auto overlays = json::parse(R"([{"id": "gauge", "definition": {"schema_version": 1, "metadata": {"name": "Gauge"},
        "layers": [{"id": "t1", "type": "text", "text": "Hi"}]}}])");
    ASSERT_TRUE(overlays);
    s.document.kelvo_overlays = compositor::overlay_records::read_kelvo_overlays(std::move(*overlays));
    s.screen = Screen::Editor;
}

const compositor::overlay_records::ProjectKelvoOverlayConfig* gauge(const AppState& s) {
    for (const auto& o : s.document.kelvo_overlays.items)
        if (o.id == "gauge") return &o;
    return nullptr;
}

TEST_F(KelvoCardJourney, TheCardsSwitchTurnsTheOverlayOffAndOnAgain) {
    JourneyDriver d(menu_application(opener, with_gauge), {1400, 2400});
    // The Overlays tab of the rail brings up All Overlays beside the preview, the Kelvo card in it.
    ASSERT_TRUE(run_until(d, [&](const AppState&) { return d.pump(), d.find("rail_Overlays") != nullptr; }));
    ASSERT_TRUE(d.click("rail_Overlays"));
    ASSERT_TRUE(run_until(d, [&](const AppState&) { return d.pump(), d.find("kelvo.switch.gauge") != nullptr; }));
    ASSERT_TRUE(gauge(d.state()) && gauge(d.state())->enabled);

    ASSERT_TRUE(d.click("kelvo.switch.gauge"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return gauge(s) && !gauge(s)->enabled; }));
    EXPECT_TRUE(d.state().lifecycle.has_unsaved_changes);

    ASSERT_TRUE(d.click("kelvo.switch.gauge"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return gauge(s) && gauge(s)->enabled; }));
}

}  // namespace
}  // namespace corvanta::app
