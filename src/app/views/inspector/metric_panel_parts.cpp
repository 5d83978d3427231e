/*
 * Supplies the parts from which metric panels are put together. Callers build rows from a
 * PanelContext, wrap them in titled sections and pass these to assemble_panel, which adds the head
 * and the optional tail. Switches and segmented controls take their drawn position from the
 * editor's ui_animations, looked up by key.
 */
#include "app/views/inspector/metric_panel_parts.h"

#include "app/message/style_message.h"
#include "app/state/editor_view_state.h"
#include "app/views/inspector/colors.h"
#include "app/views/inspector/fonts.h"
#include "app/views/inspector/section_kit.h"
#include "app/views/kit/rows.h"

namespace corvanta::app::views::inspector {

// The cast is meaningful only for kinds whose style index counts MetricStyle values, so call this
// for no others.
MetricStyle effective_look(const PanelContext& ctx) {
    if (const auto m = metric_override(ctx.element)) return *m;
    return static_cast<MetricStyle>(overlay_style_index(ctx.state.document.overlay.styles, ctx.kind));
}

// An empty set gives false.
bool look_in(MetricStyle look, std::initializer_list<MetricStyle> set) {
    for (auto s : set)
        if (s == look) return true;
    return false;
}

ui::Element style_section(const PanelContext& ctx, const std::function<Message(MetricStyle)>& make,
                          std::string_view modern_icon) {
    return titled_section("STYLE", metric_style_picker(ctx, make, modern_icon));
}

// The key joins kind and option, so the same option on two kinds animates separately. `option` is
// part of that key, not a caption; renaming it breaks the link to a running animation.
ui::Element option_toggle(const PanelContext& ctx, std::string_view name, std::string_view option, bool on, Message m,
                          std::optional<std::string_view> about) {
    const float t = ctx.state.editor.ui_animations.switch_value(option_key(ctx.kind, option), on);
    return toggle_row(name, about, t, std::move(m), 10, 12, 12);
}

ui::Element bold_labels_toggle(const PanelContext& ctx) {
    return option_toggle(ctx, "Bold Labels", "bold_labels", shown_label_flag(ctx.state, ctx.kind, LabelFlag::Bold),
                         Message{StyleMessage::ToggleBoldLabels{ctx.kind}});
}

ui::Element icon_labels_toggle(const PanelContext& ctx) {
    return option_toggle(ctx, "Icon Labels", "icon_labels", shown_label_flag(ctx.state, ctx.kind, LabelFlag::Icon),
                         Message{StyleMessage::ToggleIconLabels{ctx.kind}});
}

ui::Element dark_background_toggle(const PanelContext& ctx) {
    return option_toggle(ctx, "Dark Background", "theme_background", theme_background_enabled(ctx.state, ctx.kind),
                         Message{StyleMessage::ToggleThemeBackground{ctx.kind}});
}

ui::Element display_section(std::vector<ui::Element> rows) { return titled_section("DISPLAY", column(std::move(rows), 0)); }

// With item 2 selected and no value under the key, the marker rests at 2.0.
ui::Element animated_choice(const EditorViewState& editor, std::span<const SegmentedOption> options, std::size_t selected,
                            std::string_view key) {
    return segmented_control(options, selected, editor.ui_animations.value_or(key, static_cast<float>(selected)));
}

// The order is fixed: head, sections as given, typography, colours. Both tail pieces are added
// unless the caller turns them off.
ui::Element assemble_panel(const PanelContext& ctx, std::vector<ui::Element> sections, PanelTail tail) {
    auto items = panel_head(ctx);
    for (auto& s : sections) items.push_back(std::move(s));
    if (tail.typography) items.push_back(typography_section(ctx.state, ctx.kind));
    if (tail.colours) items.push_back(colors_section(ctx.state, ctx.kind));
    return column(std::move(items), 14);
}

}  // namespace corvanta::app::views::inspector
