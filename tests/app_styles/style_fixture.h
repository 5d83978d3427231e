#pragma once
// A settled editor state whose layout holds one element of each kind a test asks for, and
// helpers to send style messages and read what they left behind.
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>

#include "app/state/defaults.h"
#include "app/test_env.h"
#include "app/update.h"
#include "common/app_state_access.h"

namespace corvanta::app::style_testing {

using compositor::layout::OverlayElement;

inline AppState styled_state(std::initializer_list<OverlayType> kinds = {}) {
    testing::test_home();
    AppState s = state::defaults::build_initial_state_from({}, false);
    ::corvanta::testing::set_native_menu_installed(s, true);
    s.document.overlay.layout.elements.clear();
    for (OverlayType k : kinds) s.document.overlay.layout.elements.push_back(OverlayElement::create(k));
    return s;
}

inline void send(AppState& s, Message m) { update_dispatch(s, std::move(m)); }

inline OverlayElement& element(AppState& s, std::size_t i) { return s.document.overlay.layout.elements.at(i); }
inline ElementId id_of(AppState& s, std::size_t i) { return element(s, i).id; }

inline std::size_t undo_depth(const AppState& s) { return ::corvanta::testing::undo_depth(s); }
inline std::string last_label(const AppState& s) { return ::corvanta::testing::undo_label(s); }

// The value of a running animation, none when the key is at rest.
inline std::optional<float> running(const AppState& s, std::string_view key) {
    auto e = ::corvanta::testing::ui_animations(s).entry(key);
    if (!e) return std::nullopt;
    return e->value;
}
inline std::optional<float> target(const AppState& s, std::string_view key) {
    auto e = ::corvanta::testing::ui_animations(s).entry(key);
    if (!e) return std::nullopt;
    return e->target;
}

}  // namespace corvanta::app::style_testing
