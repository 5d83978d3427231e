#pragma once
// What a message does to the gesture in progress (one undo step for a drag, a slider or a
// typed value), read from its row: a row starts its fields with CV_GESTURE(kind), or gives a
// `gesture()` member when its payload decides; a row with neither ends the gesture. A row that
// carries a family takes the gesture of the alternative it holds.
#include <cstdint>
#include <type_traits>

#include "app/message/variant_family.h"

namespace corvanta::app {

enum class Gesture : std::uint8_t {
    ends,       // a step of its own: the gesture before it is over
    step,       // like ends, and the message after it starts afresh too (a nudge button)
    continues,  // a move of the gesture in progress (a drag's motion, a tick between moves)
    opens,      // a press: the step is recorded before anything moved
    releases,   // the let-go or a command between moves: continues the edit, closes the step
};

#define CV_GESTURE(kind) static constexpr ::corvanta::app::Gesture gesture = ::corvanta::app::Gesture::kind;

template <detail::Family F>
Gesture gesture_of(const F& family);

template <class T>
Gesture gesture_of(const T& payload) {
    if constexpr (requires { payload.gesture(); }) {
        return payload.gesture();
    } else if constexpr (requires { T::gesture; }) {
        return T::gesture;
    } else if constexpr (requires { requires detail::Family<decltype(payload.message)>; }) {
        return gesture_of(payload.message);
    } else {
        return Gesture::ends;
    }
}

template <detail::Family F>
Gesture gesture_of(const F& family) {
    return visit([](const auto& held) { return gesture_of(held); }, family);
}

// Whether the continuous edit's snapshot outlives the message.
constexpr bool keeps_edit(Gesture g) { return g == Gesture::continues || g == Gesture::releases; }
// Whether the undo gesture stays open after the message.
constexpr bool keeps_step_open(Gesture g) { return g == Gesture::continues || g == Gesture::opens; }

}  // namespace corvanta::app
