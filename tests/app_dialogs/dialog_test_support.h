/*
 * Takes a test from a widget to the fields of the message it emitted: clicked and backdrop_click
 * collect the messages of a press, and sent unpacks the one of interest. None of these helpers
 * dispatches a message, so a state stays as the test built it.
 */
#pragma once
// Helpers of the dialog tests: a fresh state, what a press sent, and a press on the backdrop.
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "app/message/message.h"
#include "app/state/defaults.h"
#include "common/app_state_access.h"
#include "ui/testing/harness.h"

namespace corvanta::app::views::testing {

inline AppState fresh_state() {
    AppState s = state::defaults::build_initial_state_from({}, false);
    ::corvanta::testing::hide_legal_dialog(s);
    return s;
}

inline std::vector<Message> clicked(ui::testing::ViewHarness& h, std::string_view id_or_text) {
    return ui::testing::messages_of<Message>(h.click_any(id_or_text));
}

// A press and release near the window's top-left corner, outside every card.
inline std::vector<Message> backdrop_click(ui::testing::ViewHarness& h) {
    const ui::Point p{5, 5};
    std::vector<Message> out;
    // Messages from the three events are gathered in order, so the result is the same whether a
    // view reacts to the press or to the release.
    for (const ui::InputEvent& e :
         {ui::InputEvent{ui::PointerMoved{p}}, ui::InputEvent{ui::PointerPressed{p}}, ui::InputEvent{ui::PointerReleased{p}}})
        for (auto& m : ui::testing::messages_of<Message>(h.input_any(e))) out.push_back(std::move(m));
    return out;
}

inline std::vector<std::string> described(const std::vector<Message>& messages) {
    std::vector<std::string> out;
    for (const auto& m : messages) out.push_back(describe(m));
    return out;
}

// Matches in two steps, first the wrapper inside Message, then the variant inside the wrapper. The
// first match is returned by value, so it outlives a temporary vector passed straight from
// clicked; nullopt means that no such message was sent.
template <class Variant, class Wrapper>
std::optional<Variant> sent(const std::vector<Message>& messages) {
    for (const auto& m : messages)
        if (const auto* w = get_if<Wrapper>(&m))
            if (const auto* v = get_if<Variant>(&w->message)) return *v;
    return std::nullopt;
}

inline void expect_colour(ui::Color actual, ui::Color expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
}

}  // namespace corvanta::app::views::testing
