/*
 * Builds the picker as a column of button rows with thin separators, inside one bordered frame.
 * The progress value is clamped once and becomes the weight of the selected option, while the
 * others get weight 0. That one weight drives the icon and label colours, the tile style and the
 * check mark, so they change together.
 */
#include "app/views/kit/style_picker.h"

#include <cmath>

#include "app/views/look/button_style.h"
#include "app/views/look/icons.h"

namespace corvanta::app::views {

namespace bs = button_style;
using ui::Length;

// Linear blend from grey (0.65, 0.65, 0.68) at w = 0 to orange (1.0, 0.42, 0.21) at w = 1. Nothing
// is clamped here, so w has to be in 0..1 already.
ui::Color option_icon_colour(float w) { return {0.65f + 0.35f * w, 0.65f - 0.23f * w, 0.68f - 0.47f * w, 1.0f}; }
// Starts at the same grey as the icon but ends near white, (0.95, 0.95, 0.96).
ui::Color option_label_colour(float w) { return {0.65f + 0.30f * w, 0.65f + 0.30f * w, 0.68f + 0.28f * w, 1.0f}; }

// Takes the options by value because their messages are moved into the buttons. An empty list
// gives a frame with no rows.
ui::Element style_picker(std::vector<StyleOptionItem> options, float progress) {
    const float p = std::fmin(std::fmax(progress, 0.0f), 1.0f);  // NaN gives 0
    std::vector<ui::Element> rows;
    rows.reserve(options.size() * 2);
    for (std::size_t i = 0; i < options.size(); ++i) {
        StyleOptionItem& o = options[i];
        const float w = o.selected ? p : 0.0f;
        std::vector<ui::Element> row;
        if (o.icon) row.push_back(svg_icon(*o.icon, 18, option_icon_colour(w)));
        auto label = ui::text(std::string(o.label)).size(12).color(option_label_colour(w));
        if (o.description) {
            auto col = ui::column({label, ui::text(std::string(*o.description)).size(10).color(bs::TEXT_DISABLED)});
            col.spacing(3);
            row.push_back(col);
        } else {
            row.push_back(label);
        }
        // The flexible space takes up the spare width and pushes the check mark to the right edge.
        row.push_back(ui::horizontal_space());
        // Below the threshold a blank 17 by 17 slot stands in for the mark. The mark itself grows
        // from about 15 to 17 with w, for example 16 at w = 0.5.
        if (o.selected && w > 0.04f)
            row.push_back(svg_icon(icons::check(), 15 + 2 * w, bs::ACCENT));
        else
            row.push_back(ui::space(Length::fixed(17), Length::fixed(17)));
        auto r = ui::row(std::move(row));
        r.spacing(12).align_y(ui::Align::Center);
        auto b = ui::button(r);
        b.width(Length::fill()).padding(ui::Padding(13, 14)).style(bs::option_tile(w));
        if (o.enabled) b.on_press(std::move(o.message));
        rows.push_back(b);
        // Separators go between rows and not after the last: three options make five entries.
        // Writing i + 1 < size, not i < size - 1, avoids unsigned wrap-around.
        if (i + 1 < options.size()) {
            // Drawn across the whole list: a 1-px line, not a gap.
            auto sep = ui::container(ui::space(Length::fill(), Length::fixed(1)));
            sep.width(Length::fill()).style(bs::rule_box());
            rows.push_back(sep);
        }
    }
    auto col = ui::column(std::move(rows));
    col.width(Length::fill());
    auto frame = ui::container(col);
    frame.width(Length::fill())
        .style(ui::ContainerStyle{bs::white(0.018f), std::nullopt, ui::Border{bs::BORDER_SUBTLE, 1, ui::Radius(6)}, {}});
    return frame;
}

}  // namespace corvanta::app::views
