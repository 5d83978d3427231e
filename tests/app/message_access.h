#pragma once
// Reads one alternative of a Message in a test, failing loudly when it holds another.
#include <variant>

#include "app/message/message.h"

namespace corvanta::app {

template <class V>
const V& get_alt(const Message& m) {
    const V* v = alternative_if<V>(m);
    if (!v) throw std::bad_variant_access();
    return *v;
}
template <class V>
V& get_alt(Message& m) {
    V* v = alternative_if<V>(m);
    if (!v) throw std::bad_variant_access();
    return *v;
}

}  // namespace corvanta::app
