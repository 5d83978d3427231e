#pragma once
// A two-way family for the snippets that must or must not compile.
#include "app/message/variant_family.h"

namespace snippet {

struct Tick {
    int n = 0;
};
struct Stop {};

struct Small : corvanta::app::detail::FamilyUnion<Tick, Stop> {
    Small() = default;
};

}  // namespace snippet
