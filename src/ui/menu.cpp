/*
 * Turns accelerator text such as "Ctrl+Shift+S" into a key code plus modifiers, and finds the menu
 * item that a key press triggers. A lookup walks the menus depth first, parses the text of each
 * candidate afresh and compares it with the press, so no table has to be kept in step with the
 * menus. Both sides are folded to lower-case letters before they are compared.
 */
#include "ui/menu.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace corvanta::ui {
namespace {

std::string lower(std::string_view s) {
    std::string o(s);
    // The cast is needed because tolower is undefined for negative values other than EOF, and a
    // plain char may be negative.
    for (char& c : o) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return o;
}

std::optional<std::int32_t> key_named(std::string_view name) {
    std::string n = lower(name);
    // A one-character name is its own key code, so "f" ends here as a letter and never reaches the
    // function-key branch.
    if (n.size() == 1) return static_cast<unsigned char>(n[0]);
    struct Named {
        const char* name;
        std::int32_t key;
    };
    static const Named table[] = {{"space", keys::Space},   {"enter", keys::Return},        {"return", keys::Return},
                                  {"escape", keys::Escape}, {"esc", keys::Escape},          {"delete", keys::Delete},
                                  {"del", keys::Delete},    {"backspace", keys::Backspace}, {"tab", keys::Tab},
                                  {"left", keys::Left},     {"right", keys::Right},         {"up", keys::Up},
                                  {"down", keys::Down},     {"home", keys::Home},           {"end", keys::End},
                                  {"pageup", keys::PageUp}, {"pagedown", keys::PageDown}};
    for (const auto& e : table)
        if (n == e.name) return e.key;
    if (n.size() >= 2 && n[0] == 'f') {
        int f = 0;
        for (std::size_t i = 1; i < n.size(); ++i) {
            if (!std::isdigit(static_cast<unsigned char>(n[i]))) return std::nullopt;
            f = f * 10 + (n[i] - '0');
        }
        // Relies on consecutive codes from F1 to F12: "f5" gives F1 + 4. "f0" and "f13" fall
        // through to no key.
        if (f >= 1 && f <= 12) return keys::F1 + (f - 1);
    }
    return std::nullopt;
}

std::optional<std::string> find_in(const std::vector<MenuItem>& items, const KeyPressed& k) {
    for (const auto& it : items) {
        // A disabled parent takes its whole submenu out of the search.
        if (it.separator || !it.enabled) continue;
        if (!it.submenu.empty()) {
            if (auto id = find_in(it.submenu, k)) return id;
            continue;
        }
        if (it.accelerator.empty()) continue;
        if (auto a = parse_accelerator(it.accelerator); a && matches(*a, k)) return it.id;
    }
    return std::nullopt;
}

}  // namespace

std::optional<Accelerator> parse_accelerator(std::string_view text) {
    Accelerator a;
    std::size_t start = 0;
    // The key itself may be '+', as in "Ctrl++".
    while (start < text.size()) {
        // Searching from start + 1 keeps a plus that begins a part from acting as a separator.
        // "Ctrl++" splits at 4 into "Ctrl" and, from 5, the key "+".
        std::size_t plus = text.find('+', start + 1);
        std::string_view part = text.substr(start, plus == std::string_view::npos ? std::string_view::npos : plus - start);
        bool last = plus == std::string_view::npos || plus + 1 >= text.size();
        std::string p = lower(part);
        // Modifier names count only before the last part; "Shift" alone is looked up as a key and
        // fails.
        if (!last && (p == "ctrl" || p == "control" || p == "cmd"))
            a.modifiers.ctrl = true;
        else if (!last && p == "shift")
            a.modifiers.shift = true;
        else if (!last && (p == "alt" || p == "option"))
            a.modifiers.alt = true;
        else if (!last && (p == "super" || p == "logo" || p == "win"))
            a.modifiers.logo = true;
        else if (last) {
            if (plus != std::string_view::npos) part = text.substr(start);  // "Ctrl++"
            auto k = key_named(part);
            if (!k) return std::nullopt;
            a.key = *k;
            return a;
        } else {
            return std::nullopt;
        }
        start = plus + 1;
    }
    return std::nullopt;
}

bool matches(const Accelerator& a, const KeyPressed& k) {
    if (k.repeat) return false;
    // 'S' (83) becomes 115, the code that parsing "S" yields. Shift is still compared on its own.
    std::int32_t key = k.key >= 'A' && k.key <= 'Z' ? k.key - 'A' + 'a' : k.key;
    return key == a.key && k.modifiers.ctrl == a.modifiers.ctrl && k.modifiers.shift == a.modifiers.shift &&
           k.modifiers.alt == a.modifiers.alt && k.modifiers.logo == a.modifiers.logo;
}

std::optional<std::string> find_accelerator(const std::vector<Menu>& menus, const KeyPressed& k) {
    for (const auto& m : menus)
        if (auto id = find_in(m.items, k)) return id;
    return std::nullopt;
}

}  // namespace corvanta::ui
