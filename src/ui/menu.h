#pragma once
// The in-window menu bar's model: menus of items with ids, accelerators, enabled and checked
// states, separators and submenus. Activating an item sends its id through the bar's handler.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/input.h"

namespace corvanta::ui {

struct MenuItem {
    std::string id;
    std::string label;
    std::string accelerator;  // "Ctrl+Shift+S", "Ctrl+]", "Ctrl+,", "F1" ...; empty: none
    bool enabled = true;
    std::optional<bool> checked;  // a check mark when set and true
    bool separator = false;
    std::vector<MenuItem> submenu;

    static MenuItem item(std::string id, std::string label, std::string accelerator = {}, bool enabled = true) {
        MenuItem m;
        m.id = std::move(id), m.label = std::move(label), m.accelerator = std::move(accelerator), m.enabled = enabled;
        return m;
    }
    static MenuItem sep() {
        MenuItem m;
        m.separator = true;
        return m;
    }
    static MenuItem sub(std::string label, std::vector<MenuItem> items, bool enabled = true) {
        MenuItem m;
        m.label = std::move(label), m.submenu = std::move(items), m.enabled = enabled;
        return m;
    }
    bool operator==(const MenuItem&) const = default;
};

struct Menu {
    std::string title;
    std::vector<MenuItem> items;
    bool operator==(const Menu&) const = default;
};

struct Accelerator {
    std::int32_t key = 0;  // lower-case character or a key code of ui/input.h
    Modifiers modifiers;
    bool operator==(const Accelerator&) const = default;
};

std::optional<Accelerator> parse_accelerator(std::string_view text);
bool matches(const Accelerator& a, const KeyPressed& k);
// The id of the enabled item (submenus included) whose accelerator matches the key.
std::optional<std::string> find_accelerator(const std::vector<Menu>& menus, const KeyPressed& k);

}  // namespace corvanta::ui
