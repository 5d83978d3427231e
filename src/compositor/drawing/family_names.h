#pragma once
// Font family names that live for the whole run, as a `Font` names its family by a view.
#include <string_view>

namespace corvanta::compositor::drawing {

// A copy of the name that lives for the rest of the process; equal names give the same copy.
[[nodiscard]] std::string_view static_family_name(std::string_view name);

}  // namespace corvanta::compositor::drawing
