#pragma once
// Widget-private state (text buffers, cursors, scroll offsets, hover and press, canvas program
// state), kept by widget key across rebuilds of the tree. Entries whose widget disappears from
// the view are dropped after the next rebuild.
#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "ui/geometry.h"

namespace corvanta::ui {

class CanvasProgram;
enum class Kind : std::uint8_t;
struct Node;

struct TextEditState {
    std::string buffer;
    std::string last_value;  // the value the view gave last time; a different one replaces the buffer
    std::size_t cursor = 0;  // byte offset
    std::size_t anchor = 0;  // selection start (== cursor when nothing is selected)
    bool initialised = false;
    bool has_selection() const { return cursor != anchor; }
};

struct WidgetState {
    bool hovered = false;
    bool pressed = false;
    bool tip_dismissed = false;    // tooltip: pressed while hovered; shows again after the pointer leaves
    bool dragging = false;         // slider handle or scrollbar
    float drag_grab = 0;           // scrollbar: pointer offset inside the scroller
    bool drag_horizontal = false;  // scrollbar: which one is dragged
    TextEditState edit;
    Point scroll;     // scrollable offset
    std::any canvas;  // canvas program state
    bool canvas_ready = false;
    bool canvas_dirty = true;  // repaint the canvas texture
    // The program of the last view: a new one that paints alike leaves the texture as it is.
    std::shared_ptr<const CanvasProgram> canvas_program;
    Rect last_viewport[2];  // scrollable: last reported (offset, bounds) and content size
    bool viewport_reported = false;
    std::uint64_t seen = 0;  // view generation that last showed this widget
    // What the state was made for: the element's kind and, for a canvas, its program's type.
    std::optional<Kind> kind;
    std::optional<std::type_index> canvas_owner;
};

class WidgetStore {
public:
    // The state kept for the element: matched by its key and by what made it (the element's kind,
    // a canvas's program type). A mismatch, as when the tree changed under a key, starts the
    // element afresh. A canvas's state is made here by its own program, so every hook of the
    // program (events, cursor, drawing) is handed state of the type it made.
    WidgetState& get(const Node& element);
    // By key alone, for what does not depend on the element (hover flags of a widget gone).
    WidgetState& get(const std::string& key) { return states_[key]; }
    WidgetState* find(const std::string& key) {
        auto it = states_.find(key);
        return it == states_.end() ? nullptr : &it->second;
    }
    // Drops the states of widgets not seen in `generation`.
    void sweep(std::uint64_t generation) {
        std::erase_if(states_, [&](const auto& kv) { return kv.second.seen != generation; });
    }
    std::size_t size() const { return states_.size(); }

    std::string focused;         // key of the focused text input, empty when none
    std::string select_whole;    // key of a text input focused by a task: its whole text is selected once shown
    std::string open_pick_list;  // key of the pick list whose menu is open
    std::string open_menu;       // key of the menu bar with an open menu
    std::size_t open_menu_index = 0;
    std::optional<std::size_t> open_submenu;  // item index in the open menu

private:
    std::unordered_map<std::string, WidgetState> states_;
};

}  // namespace corvanta::ui
