// Every control of the inspector lies inside the panel that shows it, at the column's default
// width and at the narrowest it can be dragged to, so that the window delivers a click on it: the
// Timed fades' "1.0s" and the Shot's Move strip's "Cut" among them, pressed where they stand.
#include <gtest/gtest.h>

#include "app/views/inspector/clip_controls.h"
#include "app/views/inspector/overlay_panel.h"
#include "app/views/sidebars/right_sidebar.h"
#include "inspector_test_support.h"
#include "ui/traverse.h"

namespace corvanta::app::views::inspector {
namespace {

using namespace testing;
using compositor::layout::VisibilityMode;

constexpr float kDefaultWidth = 240, kNarrowest = 200;

// The inspector column at that width around the content, laid out in a window as tall as it needs.
ui::testing::ViewHarness column_of(ui::Element content, float width) {
    return ui::testing::ViewHarness(inspector_column(std::move(content), "inspector.fit", width), {width + 300, 6000});
}

std::string shown_text(ui::Node& n) {
    std::string out;
    ui::visit(n, [&](ui::Node& t) {
        if (t.kind == ui::Kind::Text && out.empty()) out = t.text.content;
        return out.empty();
    });
    return out;
}

// The controls that reach past the edges of what their panel shows, by the text they show.
std::vector<std::string> past_their_panel(ui::testing::ViewHarness& h) {
    std::vector<std::string> out;
    ui::visit_placed(h.root(), h.widgets(), {0, 0, 1e6f, 1e6f}, [&](const std::vector<ui::Placed>& chain) {
        const ui::Placed& p = chain.back();
        switch (p.node->kind) {
            case ui::Kind::Button:
            case ui::Kind::TextInput:
            case ui::Kind::Slider:
            case ui::Kind::PickList:
            case ui::Kind::Checkbox:
            case ui::Kind::Toggler: break;
            default: return;
        }
        if (p.rect.x < p.clip.x - 0.5f || p.rect.right() > p.clip.right() + 0.5f)
            out.push_back(shown_text(*p.node) + " (" + std::to_string(int(p.rect.x)) + "-" + std::to_string(int(p.rect.right())) +
                          " in " + std::to_string(int(p.clip.x)) + "-" + std::to_string(int(p.clip.right())) + ")");
    });
    return out;
}

TEST(ControlsFitThePanel, TimedFadesAndTheShotsMoveAtTheDefaultAndTheNarrowestWidths) {
    auto timed = element(OverlayType::HeartRate, 0.1f, 0.1f);
    timed.visibility_mode = VisibilityMode::Timed;
    timed.visibility_window = compositor::layout::VisibilityWindow{1.0, 5.0, 0.3f, 1.0f};
    const AppState s = state_with({timed});
    const auto id = s.document.overlay.layout.elements.front().id;
    timeline::CameraShot shot;
    shot.hold = 2;
    shot.view = {90, 0, 0, 100, 0};
    for (const float width : {kDefaultWidth, kNarrowest}) {
        SCOPED_TRACE(width);
        auto overlay = column_of(overlay_inspector(s, id), width);
        EXPECT_EQ(past_their_panel(overlay), std::vector<std::string>{});
        // The last fade preset takes its press where it is drawn.
        EXPECT_FALSE(overlay.click<Message>("1.0s").empty()) << overlay.last_refusal().value_or("");

        auto move = column_of(camera_move_picker(shot), width);
        EXPECT_EQ(past_their_panel(move), std::vector<std::string>{});
        EXPECT_FALSE(move.click<Message>("Cut").empty()) << move.last_refusal().value_or("");
    }
}

}  // namespace
}  // namespace corvanta::app::views::inspector
