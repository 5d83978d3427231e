#pragma once
// For a type whose moves are declared noexcept and defaulted out of line: true when every listed
// member moves without throwing, as the compiler's own declaration would have said.
#include <type_traits>

namespace corvanta::core {

template <class... Members>
inline constexpr bool nothrow_movable = (... && (std::is_nothrow_move_constructible_v<Members> &&
                                                 std::is_nothrow_move_assignable_v<Members>));

}  // namespace corvanta::core
