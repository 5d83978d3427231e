#include "ui/tree_query.h"

#include <vector>

namespace corvanta::ui {
namespace {
bool visit_impl(Node& n, const std::function<bool(Node&)>& f) {
    if (!f(n)) return false;
    for (auto& c : n.children)
        if (!visit_impl(c.node(), f)) return false;
    return true;
}

bool path_to(Node& n, const Node* target, std::vector<Node*>& out) {
    out.push_back(&n);
    if (&n == target) return true;
    for (auto& c : n.children)
        if (path_to(c.node(), target, out)) return true;
    out.pop_back();
    return false;
}
}  // namespace

void visit(Node& root, const std::function<bool(Node&)>& f) { visit_impl(root, f); }

Node* find_by_id(Node& root, std::string_view id) {
    Node* found = nullptr;
    visit(root, [&](Node& n) {
        if (n.id == id) found = &n;
        return !found;
    });
    return found;
}

Node* find_by_text(Node& root, std::string_view text) {
    Node* found = nullptr;
    visit(root, [&](Node& n) {
        bool hit = false;
        switch (n.kind) {
            case Kind::Text:
            case Kind::Checkbox:
            case Kind::Toggler: hit = n.text.content == text; break;
            case Kind::TextInput:
            case Kind::PickList: hit = n.value == text; break;
            default: break;
        }
        if (hit) found = &n;
        return !found;
    });
    return found;
}

Node* find_ancestor(Node& root, const Node* target, const std::function<bool(const Node&)>& pred) {
    std::vector<Node*> chain;
    if (!path_to(root, target, chain)) return nullptr;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (pred(**it)) return *it;
    return nullptr;
}

}  // namespace corvanta::ui
