#pragma once
// An edit of the document run by the editor: its DocumentEdit is built from the state, and what it
// asked for is carried out when it returns (its animations started, its refreshes made). The
// dispatch runs every handler whose first parameter is a DocumentEdit this way; a handler of the
// editor that goes on to such an edit calls it through `edit_document`.
#include <type_traits>
#include <utility>

#include "app/edits/document_edit.h"
#include "app/state/app_state.h"

namespace corvanta::app::handlers {

[[nodiscard]] edits::DocumentEdit begin_document_edit(AppState& state);
void end_document_edit(AppState& state, const edits::DocumentEdit& edit);

template <class F>
decltype(auto) edit_document(AppState& state, F&& f) {
    edits::DocumentEdit edit = begin_document_edit(state);
    if constexpr (std::is_void_v<std::invoke_result_t<F&, edits::DocumentEdit&>>) {
        f(edit);
        end_document_edit(state, edit);
    } else {
        auto result = f(edit);
        end_document_edit(state, edit);
        return result;
    }
}

}  // namespace corvanta::app::handlers
