#pragma once
// Walks a laid-out tree the way it is drawn: scroll offsets and floating transforms applied,
// clip rectangles narrowed by scrollables and clipping containers. Shared by drawing and input so
// both see the same geometry.
#include <functional>
#include <optional>
#include <vector>

#include "ui/element.h"
#include "ui/widget_store.h"

namespace corvanta::ui {

struct Placed {
    Node* node = nullptr;
    Rect rect;            // on screen
    Transform transform;  // layout coordinates -> screen
    Rect clip;            // screen area this node may draw in
};

// The transform that applies to a node's children (scroll offset, float).
Transform child_transform(const Node& n, const Transform& own, const WidgetStore& store);
Rect child_clip(const Node& n, const Rect& own_rect, const Rect& clip, float scale);
Point scroll_offset(const Node& scrollable, const WidgetStore& store);
// Largest scroll offsets of a scrollable.
Point max_scroll(const Node& scrollable);

// The chain from the root to the node with widget key `path`, each placed on screen.
std::vector<Placed> locate(Node& root, const std::string& path, const WidgetStore& store, Rect screen);

// Every node in drawing order, parents first: `f` gets the chain from the root to the node, each
// placed on screen.
void visit_placed(Node& root, const WidgetStore& store, Rect screen, const std::function<void(const std::vector<Placed>&)>& f);

// Pointer hit: the chain from the root to the deepest node that takes the pointer at `p`, or an
// empty chain when every layer under `p` lets it through.
std::vector<Placed> hit_test(Node& root, Point p, const WidgetStore& store, Rect screen);
// The same chain before a button takes what lies inside it: what the pointer rests on, for hover
// (a tip inside a button shows while the button takes the press).
std::vector<Placed> hover_chain(Node& root, Point p, const WidgetStore& store, Rect screen);

bool takes_pointer(const Node& n);

}  // namespace corvanta::ui
