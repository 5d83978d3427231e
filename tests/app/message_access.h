#pragma once
// Reads one alternative of a Message or of a family in a test, failing loudly when it holds another.
#include <variant>

#include "app/message/message.h"

namespace corvanta::app {

template <class V, class M>
decltype(auto) get_alt(M&& m) {
    auto* v = get_if<V>(&m);
    if (!v) throw std::bad_variant_access();
    return *v;
}

}  // namespace corvanta::app
