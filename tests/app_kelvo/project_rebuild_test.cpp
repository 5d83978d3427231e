// Opening a project builds its Kelvo overlays again: the inspector's values come from the new
// project's documents, and an overlay that does not build stays in the project.
#include <gtest/gtest.h>

#include "app/project_io/apply_project.h"
#include "app/state/kelvo_state.h"
#include "common/log_capture.h"
#include "kelvo_fixture.h"

namespace corvanta::app::kelvo_test {
namespace {

TEST_F(KelvoHandlers, OpeningAProjectRebuildsItsOverlaysAndKeepsTheOnesThatDoNotBuild) {
    state.kelvo.parameter_drafts[kelvo::draft_key("k1", "gain")] = "7";  // the previous project's overlay

    corvanta::project::Project p = corvanta::project::Project::create();
    corvanta::compositor::overlay_records::ProjectOverlay overlay;
    corvanta::compositor::overlay_records::ProjectKelvoOverlayConfig good, broken;
    good.id = "sunset";
    good.definition = document_value();
    good.parameter_overrides["gain"] = json::Value(4.5);
    broken.id = "broken";  // an empty document: no schema, nothing to run
    overlay.kelvo_overlays.items = {good, broken};
    p.overlay = overlay;

    test::LogCapture logs;
    project_io::apply_project(state, std::move(p));

    ASSERT_EQ(state.document.kelvo_overlays.items.size(), 2u);
    const std::unordered_map<std::string, std::string> expected{
        {kelvo::draft_key("sunset", "gain"), "4.5"},
        {kelvo::draft_key("sunset", "tint"), "#FF8800"},
    };
    EXPECT_EQ(state.kelvo.parameter_drafts, expected);
    bool warned = false;
    for (const auto& e : logs.events())
        if (e.level == log::Level::Warn && e.field("overlay") == "broken") warned = true;
    EXPECT_TRUE(warned);
}

}  // namespace
}  // namespace corvanta::app::kelvo_test
