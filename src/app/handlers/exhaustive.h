#pragma once
// For visits written as an `if constexpr` chain over a family's alternatives: the chain ends in
// `else static_assert(kNoArmFor<T>)`, so an alternative added without its arm does not compile.

namespace corvanta::app::handlers {

template <class>
inline constexpr bool kNoArmFor = false;

}  // namespace corvanta::app::handlers
