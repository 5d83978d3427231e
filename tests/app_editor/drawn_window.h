#pragma once
// What the window draws, for comparing two editors that should show the same: its texts in order
// and every canvas's pixels, keyed by where they are.
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "menu_driving.h"
#include "ui/canvas.h"
#include "ui/traverse.h"

namespace corvanta::app::editor_testing {

struct Drawn {
    std::vector<std::string> texts;
    std::map<std::string, std::vector<std::uint8_t>> canvases;  // premultiplied B, G, R, A
    std::map<std::string, int> widths;
};

inline Drawn drawn(Driver& d) {
    Drawn out;
    ui::visit(d.runtime().tree(), [&](ui::Node& n) {
        if (!n.text.content.empty()) out.texts.push_back(n.text.content);
        if (n.kind == ui::Kind::Canvas && n.canvas) {
            const int w = std::max(1, static_cast<int>(n.bounds.width)), h = std::max(1, static_cast<int>(n.bounds.height));
            std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 4, 0);
            ui::PixelBuffer buffer{pixels.data(), w, h, w * 4, 1};
            n.canvas->draw(n.canvas->create_state(), buffer, {n.bounds.width, n.bounds.height}, std::nullopt,
                           d.runtime().theme());
            out.canvases[n.path] = std::move(pixels);
            out.widths[n.path] = w;
        }
        return true;
    });
    return out;
}

}  // namespace corvanta::app::editor_testing
