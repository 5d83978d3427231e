// The runner of the table tests: each message on a fresh editor, checked against the rules.
#include "app_editing/message_effects.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/handlers/undo.h"
#include "app/state/project_lifecycle_state.h"
#include "app/update.h"
#include "common/saved_record.h"

namespace corvanta::app::message_effects {

void expect_each_acts_or_is_declared(const std::function<std::vector<Message>(const Ids&)>& all, const Rules& rules) {
    const std::size_t count = all(Editor().ids).size();
    ASSERT_GT(count, 0u);
    std::vector<std::string> silent, listed_but_acting, seen, empty_steps;
    for (std::size_t i = 0; i < count; ++i) {
        Editor e;  // track and overlay ids are fresh per editor: aim the messages at this one
        Message m = std::move(all(e.ids)[i]);
        const std::string name = describe(m);
        seen.push_back(name);
        if (rules.prepare) {
            rules.prepare(e, name);
            m = std::move(all(e.ids)[i]);  // aimed again: a preparation may add what the message acts on
        }
        if (const auto p = rules.payloads.find(name); p != rules.payloads.end()) m = p->second(e.ids);
        const std::string before = observable(e.s);
        const preferences::AppPreferences prefs = e.s.preferences;
        ASSERT_EQ(observable(e.s), before) << "the digest must be stable";
        const auto document_before = corvanta::testing::document_of(e.s);
        const auto theme_before = e.s.document.segment_theme;  // undo takes it back, no file holds it
        const std::size_t depth_before = e.s.lifecycle.undo_manager.undo_depth();
        const bool opens_gesture = leaves_undo_gesture_open(m);
        Task t = update_dispatch(e.s, std::move(m));
        if (opens_gesture) handlers::undo::close_undo_gesture(e.s);  // the pointer let go without a move
        if (e.s.lifecycle.undo_manager.undo_depth() > depth_before && corvanta::testing::document_of(e.s) == document_before &&
            e.s.document.segment_theme == theme_before)
            empty_steps.push_back(name);
        // The undo depth and the unsaved mark alone are no effect: only what something reads.
        const bool acted = observable(e.s) != before || !(e.s.preferences == prefs) || !t.actions().empty();
        const bool listed = rules.no_ops.count(name) > 0;
        if (!acted && !listed) silent.push_back(name);
        if (acted && listed) listed_but_acting.push_back(name);
    }
    for (const auto& [name, _] : rules.no_ops)
        EXPECT_NE(std::find(seen.begin(), seen.end(), name), seen.end()) << "declared for no alternative: " << name;
    for (const auto& [name, _] : rules.payloads)
        EXPECT_NE(std::find(seen.begin(), seen.end(), name), seen.end()) << "a payload for no alternative: " << name;
    EXPECT_TRUE(empty_steps.empty()) << "undo steps that changed nothing: " << fmt::format("{}", fmt::join(empty_steps, ", "));
    EXPECT_TRUE(silent.empty()) << "no effect and not declared: " << fmt::format("{}", fmt::join(silent, ", "));
    EXPECT_TRUE(listed_but_acting.empty()) << "declared no-ops that act: "
                                           << fmt::format("{}", fmt::join(listed_but_acting, ", "));
}

}  // namespace corvanta::app::message_effects
