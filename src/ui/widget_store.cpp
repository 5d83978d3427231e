#include "ui/widget_store.h"

#include <typeinfo>

#include "ui/canvas_calls.h"
#include "ui/element.h"

namespace corvanta::ui {

WidgetState& WidgetStore::get(const Node& n) {
    WidgetState& st = states_[n.path];
    std::optional<std::type_index> owner;
    if (n.kind == Kind::Canvas && n.canvas) owner = std::type_index(typeid(*n.canvas));
    const bool other_canvas = owner && st.canvas_owner && *st.canvas_owner != *owner;
    if (st.kind != n.kind || other_canvas) {
        const std::uint64_t seen = st.seen;
        st = WidgetState{};
        st.kind = n.kind;
        st.seen = seen;
    }
    if (owner && !st.canvas_ready) {
        st.canvas = canvas_calls::create_state(*n.canvas);
        st.canvas_ready = true;
        st.canvas_owner = owner;
        st.canvas_dirty = true;
    }
    return st;
}

}  // namespace corvanta::ui
