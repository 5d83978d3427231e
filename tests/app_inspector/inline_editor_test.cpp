// The one editor view of the typed settings, in its three states, for every setting row.
#include "app/views/inspector/inline_editor.h"

#include <gtest/gtest.h>

#include "app/message/style_message.h"
#include "app/state/editor_view_state.h"
#include "inspector_test_support.h"

namespace corvanta::app::views::inspector {
namespace {

using testing::first;

// Neither setting is being edited in a fresh state. The call with a hint shows it beside a
// "Configure" link, and the call without one shows "Not set" and "Set".
TEST(InlineEditor, ClosedWithoutValueShowsTheLinkOrTheNotSetRow) {
    AppState s;
    auto ftp =
        testing::harness(inline_editor(s, inline_editor_spec(InlineSetting::Ftp), std::nullopt, "Required to show power zones."));
    EXPECT_TRUE(ftp.exists("Required to show power zones."));
    EXPECT_TRUE(first<StyleMessage::EditFTP>(ftp.click<Message>("Configure FTP")));

    auto goal = testing::harness(inline_editor(s, inline_editor_spec(InlineSetting::RaceGoalTime), std::nullopt));
    EXPECT_TRUE(goal.exists("Not set"));
    EXPECT_TRUE(first<StyleMessage::EditRaceGoalTime>(goal.click<Message>("Set")));
}

TEST(InlineEditor, ClosedWithValueShowsTheRowOpenShowsTheFormAndHint) {
    AppState s;
    s.document.overlay.unit_system = 0;  // metric: the units the editor draws with
    auto row = testing::harness(inline_editor(s, inline_editor_spec(InlineSetting::MaxHr), std::string("185")));
    EXPECT_TRUE(row.exists("Max HR"));
    EXPECT_FALSE(row.exists("Configure Max HR"));

    // The draft "72" is marked as being edited, so the form is drawn although a stored value is
    // passed as well.
    s.editor.rider_weight_input = {"72", true};
    auto form = testing::harness(inline_editor(s, inline_editor_spec(InlineSetting::RiderWeight), std::string("72.5")));
    EXPECT_TRUE(form.exists("Rider Weight"));
    EXPECT_TRUE(form.exists("kg"));
    EXPECT_TRUE(first<StyleMessage::CommitRiderWeightInput>(form.click<Message>("Save")));
    // Clicks only return messages and the state is not updated, so the form is still there after
    // "Save".
    EXPECT_TRUE(first<StyleMessage::CancelRiderWeightEdit>(form.click<Message>("Cancel")));

    s.document.overlay.unit_system = 1;  // imperial: the units the editor draws with
    // An empty draft that is being edited is enough to bring up the range hint.
    s.editor.ftp_input = {"", true};
    auto ftp = testing::harness(inline_editor(s, inline_editor_spec(InlineSetting::Ftp), std::nullopt));
    EXPECT_TRUE(ftp.exists("Valid range: 50-500 W"));
    // The weight input opened above is still being edited, so the form shows again, now in pounds.
    auto imperial = testing::harness(inline_editor(s, inline_editor_spec(InlineSetting::RiderWeight), std::nullopt));
    EXPECT_TRUE(imperial.exists("lb"));
}

TEST(InlineEditor, EverySettingHasItsRowInOrder) {
    // Looks up each spec by its enum number and checks that it names the same setting, which
    // catches rows out of order. The bound is written out: a ninth setting is not covered until it
    // is raised.
    for (std::uint8_t i = 0; i < 8; ++i) {
        const auto setting = static_cast<InlineSetting>(i);
        const auto& spec = inline_editor_spec(setting);
        EXPECT_EQ(spec.setting, setting);
        EXPECT_FALSE(spec.label.empty());
        EXPECT_NE(spec.field, nullptr);
    }
}

}  // namespace
}  // namespace corvanta::app::views::inspector
