#pragma once
// Colour chooser tasks. The chooser blocks its thread, so it runs on a thread of its own; a cancel
// (or a chooser that failed) never produces a message that changes a colour.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "ui/dialogs.h"
#include "ui/geometry.h"
#include "ui/task.h"

namespace corvanta::app::tasks {

// Shows the chooser (title, default "#RRGGBB") and waits: the picked colour, or nothing.
using ColorChooser = std::function<std::optional<ui::Rgb8>(const std::string&, const std::string&)>;
ColorChooser zenity_color_chooser();

// "#RRGGBB", upper-case, alpha never written.
std::string color_text(ui::Rgb8 c);
// Text form: the picked colour's text, or nothing.
std::optional<std::string> picked_color_text(const std::optional<ui::Rgb8>& picked);
// Colour form: components divided by 255, alpha 1.
std::optional<ui::Color> picked_color(const std::optional<ui::Rgb8>& picked);

// The text-form message of the chooser's outcome: `make("#RRGGBB")`, or none for a cancel, so that
// closing the chooser never resets a colour.
template <class M, class F>
std::optional<M> picked_color_text_message(const F& make, const std::optional<ui::Rgb8>& picked) {
    auto text = picked_color_text(picked);
    if (!text) return std::nullopt;
    return M(make(std::move(*text)));
}

// Colour form task: `wrap(std::optional<ui::Color>)`; a cancel delivers the empty optional (its
// handler leaves the colour alone) with the captured context values.
template <class M, class F>
ui::Task<M> color_task(std::string title, std::string default_hex, F wrap, ColorChooser chooser = zenity_color_chooser()) {
    auto task = ui::Task<M>::perform_on_thread(
        [title = std::move(title), hex = std::move(default_hex), wrap = std::move(wrap), chooser = std::move(chooser)]() -> M {
            std::optional<ui::Rgb8> picked;
            try {
                picked = chooser(title, hex);
            } catch (...) {
                picked.reset();  // a failed chooser counts as a cancel
            }
            return M(wrap(picked_color(picked)));
        });
    return std::move(task).holding_window();  // a chooser of its own: the window waits for it
}

// Text form task: `wrap(std::string)` with "#RRGGBB". A cancel sends no message, so a text-form
// colour is never reset by closing the chooser.
template <class M, class F>
ui::Task<M> color_text_task(std::string title, std::string default_hex, F wrap, ColorChooser chooser = zenity_color_chooser()) {
    auto task = ui::Task<M>::perform_on_thread([title = std::move(title), hex = std::move(default_hex), wrap = std::move(wrap),
                                                chooser = std::move(chooser)]() -> std::optional<M> {
        std::optional<ui::Rgb8> picked;
        try {
            picked = chooser(title, hex);
        } catch (...) {
            picked.reset();
        }
        return picked_color_text_message<M>(wrap, picked);
    });
    return std::move(task).holding_window();  // a chooser of its own: the window waits for it
}

// Chooser captions that depend on a colour slot; nothing for a slot out of range.
std::optional<std::string_view> gauge_fill_color_title(std::uint8_t slot);  // 0 start, 1 end
std::optional<std::string_view> three_d_digital_color_title(std::uint8_t slot, bool elevation_graph);
std::optional<std::string_view> three_d_digital_splits_color_title(std::uint8_t slot);

}  // namespace corvanta::app::tasks
