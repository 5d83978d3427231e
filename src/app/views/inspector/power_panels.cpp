#include "app/views/inspector/power_panels.h"

#include <cmath>
#include <fmt/format.h>

#include "app/message/style_message.h"
#include "app/state/editor_view_state.h"
#include "app/state/kind_table.h"
#include "app/views/inspector/angular_gauge_sections.h"
#include "app/views/inspector/effects_section.h"
#include "app/views/inspector/inline_editor.h"
#include "app/views/inspector/metric_panel_parts.h"
#include "app/views/inspector/rider_sections.h"
#include "app/views/inspector/section_kit.h"
#include "app/views/kit/forms.h"
#include "app/views/kit/rows.h"
#include "app/views/kit/style_options.h"
#include "app/views/kit/style_picker.h"
#include "app/views/look/button_style.h"
#include "app/views/look/icons.h"

namespace corvanta::app::views::inspector {

namespace bs = button_style;
using K = OverlayType;
using M = MetricStyle;
using telemetry::DisplayAveragingScope;
using telemetry::DisplayAveragingWindow;

namespace {

constexpr float kLbPerKg = 2.20462f;

PanelContext context(const AppState& state, OverlayType kind) {
    return PanelContext{state, kind, inspected_element(state, kind, ElementPolicy::SelectedOrFirst)};
}

ui::Element hint(std::string_view text) { return label(text, 10, bs::TEXT_DISABLED).wrap(true); }

std::function<Message(MetricStyle)> style_message(StyleChoice row) {
    return [row](MetricStyle s) { return Message{style_choice(row, s)}; };
}

ui::Element power_style(const PanelContext& ctx, bool angular) {
    std::optional<MetricStyle> current;
    if (!angular) current = effective_look(ctx);
    auto items = style_options<MetricStyle>(first_values<MetricStyle>(11), current, style_message(StyleChoice::ChangePowerStyle),
                                            IconSet::looks(views::icons::lightning()));
    if (ctx.element)
        items.push_back(StyleOptionItem{Message{StyleMessage::SelectAngularSideGauge{ctx.element->id}}, "Angular Side Gauge",
                                        std::nullopt, views::icons::gauge(), angular});
    return titled_section("STYLE", style_picker(std::move(items), ctx.state.editor.ui_animations.value("power.style")));
}

ui::Element power_reactive_effects(const EditorViewState& editor, const OverlayElement& e) {
    const auto c = gauge_config_for(e);
    const auto& t = c.power_surge_threshold_watts;
    const bool valid = t && std::isfinite(*t) && *t > 0;
    const bool surge = c.power_surge_enabled.value_or(false) && valid;
    std::vector<ui::Element> items;
    items.push_back(
        toggle_row("Power Surge", "Discharges every 50 W above activation",
                   editor.ui_animations.element_value_or("angular_side_gauge.power_surge", e.id.bytes, surge ? 1.0f : 0.0f),
                   Message{StyleMessage::ToggleGaugePowerSurge{!surge, e.id}}, 10, 12, 12));
    const auto& surge_editor = editor.power_surge_editor;
    if (surge_editor.open && surge_editor.element == e.id)
        items.push_back(inline_edit_form(
            "Activation Power", "250", surge_editor.text, "W",
            [](const std::string& text) {
                return Message{StyleMessage::Text{StyleText::GaugePowerSurgeThresholdInput, text}};
            },
            Message{StyleMessage::SetGaugePowerSurgeThreshold{}}, Message{StyleMessage::CancelGaugePowerSurgeThresholdEdit{}}));
    else if (valid)
        items.push_back(editable_value_row("Activation Power", fmt::format("{:.0f}", std::round(*t)), "W",
                                           Message{StyleMessage::EditGaugePowerSurgeThreshold{e.id}}));
    else
        items.push_back(
            editable_value_row("Activation Power", "Set", "", Message{StyleMessage::EditGaugePowerSurgeThreshold{e.id}}));
    items.push_back(angular_gauge_intensity_section(e, effective_level(c.reaction_intensity)));
    return titled_section("REACTIVE EFFECTS", column(std::move(items), 4));
}

// Coasting samples counted in the average.
ui::Element include_coasting(const PanelContext& ctx, bool on, Message m) {
    return titled_section("AVERAGING",
                          option_toggle(ctx, "Include Coasting", "include_coasting", on, std::move(m), "0 W samples"));
}

std::vector<ui::Element> label_rows(const PanelContext& ctx) {
    std::vector<ui::Element> rows;
    rows.push_back(bold_labels_toggle(ctx));
    rows.push_back(icon_labels_toggle(ctx));
    return rows;
}

// Bold and Icon Labels, then Dark Background where the kind's look offers it.
ui::Element label_display(const PanelContext& ctx) {
    auto rows = label_rows(ctx);
    if (supports_theme_background(ctx.state, ctx.kind)) rows.push_back(dark_background_toggle(ctx));
    return display_section(std::move(rows));
}

ui::Element preset_block(const EditorViewState& editor, std::string_view name, std::string value, ui::Color value_colour,
                         std::span<const SegmentedOption> presets, std::size_t selected, std::string_view key,
                         std::optional<std::pair<std::string_view, Message>> reset) {
    auto head = ui::row({label(name, 12, bs::TEXT), ui::horizontal_space(), label(value, 12, value_colour)});
    head.align_y(ui::Align::Center).width(ui::Length::fill());
    std::vector<ui::Element> items{
        head, compact_segmented_control(presets, selected, editor.ui_animations.value_or(key, static_cast<float>(selected)))};
    if (reset)
        items.push_back(padded_button(label(reset->first, 12, bs::TEXT), ui::Padding(4, 8), ui::ButtonStyleFn(bs::secondary),
                                      std::move(reset->second)));
    return column(std::move(items), 4);
}

}  // namespace

std::string np_auto_text(std::optional<std::uint16_t> ftp) {
    if (ftp && *ftp != 0) return fmt::format("FTP {} W", *ftp);
    return "Auto 400 W";
}

std::size_t cp_preset_index(std::optional<std::uint16_t> cp) {
    if (!cp) return 1;
    return *cp < 225 ? 0 : *cp < 275 ? 1 : *cp < 325 ? 2 : 3;
}

std::size_t w_prime_preset_index(std::optional<std::uint32_t> w) {
    if (!w) return 1;
    return *w < 17500 ? 0 : *w < 22500 ? 1 : *w < 27500 ? 2 : 3;
}

std::string rider_weight_text(float kg, bool imperial) {
    return fmt::format("{:.1f}", static_cast<double>(imperial ? kg * kLbPerKg : kg));
}

ui::Element power_panel(const AppState& state) {
    const auto ctx = context(state, K::Power);
    const auto* e = ctx.element;
    const bool angular = uses_angular_gauge(e);
    const auto look = effective_look(ctx);
    std::vector<ui::Element> sections;
    sections.push_back(power_style(ctx, angular));
    if (angular) {
        append_angular_gauge_sections(sections, state.editor, *e);
        sections.push_back(power_reactive_effects(state.editor, *e));
    }
    const auto& styles = state.document.overlay.styles;
    const auto window =
        e && e->style.power_display_average_window ? *e->style.power_display_average_window : styles.power_display_average_window;
    const auto scope =
        e && e->style.power_display_average_scope ? *e->style.power_display_average_scope : styles.power_display_average_scope;
    const SegmentedOption windows[] = {{"Instant", Message{StyleMessage::ChangePowerAveraging{DisplayAveragingWindow::Instant}}},
                                       {"3s", Message{StyleMessage::ChangePowerAveraging{DisplayAveragingWindow::Seconds3}}},
                                       {"10s", Message{StyleMessage::ChangePowerAveraging{DisplayAveragingWindow::Seconds10}}},
                                       {"30s", Message{StyleMessage::ChangePowerAveraging{DisplayAveragingWindow::Seconds30}}}};
    const SegmentedOption scopes[] = {
        {"Full Ride", Message{StyleMessage::ChangePowerAveragingScope{DisplayAveragingScope::FullRide}}},
        {"Export Length", Message{StyleMessage::ChangePowerAveragingScope{DisplayAveragingScope::ExportLength}}}};
    std::vector<ui::Element> averaging{
        animated_choice(state.editor, windows, static_cast<std::size_t>(window), "power.averaging")};
    if (window != DisplayAveragingWindow::Instant)
        averaging.push_back(animated_choice(state.editor, scopes, static_cast<std::size_t>(scope), "power.averaging_scope"));
    sections.push_back(titled_section("AVERAGING", column(std::move(averaging), 4)));
    if (!angular && look_in(look, {M::Modern, M::GradientRing, M::SegmentedLed, M::Cyberpunk, M::VoxelLuxe, M::RetroPixel}))
        sections.push_back(display_toggles(ctx));
    sections.push_back(titled_section("GAUGE MAX", power_gauge_scale_section(state)));
    const bool tail = !angular && !look_in(look, {M::Apex, M::Anime});
    return assemble_panel(ctx, std::move(sections), {tail, tail});
}

ui::Element power_zone_panel(const AppState& state) {
    const auto ctx = context(state, K::PowerZones);
    std::vector<ui::Element> sections;
    sections.push_back(style_section(ctx, style_message(StyleChoice::ChangePowerZoneStyle), views::icons::lightning()));
    sections.push_back(ftp_section(state, "Required to show power zones."));
    std::vector<ui::Element> rows;
    if (effective_look(ctx) != M::Cyberpunk) rows = label_rows(ctx);
    if (supports_theme_background(state, ctx.kind)) rows.push_back(dark_background_toggle(ctx));
    sections.push_back(display_section(std::move(rows)));
    return assemble_panel(ctx, std::move(sections));
}

ui::Element normalized_power_panel(const AppState& state) {
    const auto ctx = context(state, K::NormalizedPower);
    const auto* e = ctx.element;
    const auto& styles = state.document.overlay.styles;
    std::vector<ui::Element> sections;
    sections.push_back(style_section(ctx, style_message(StyleChoice::ChangeNormalizedPowerStyle), views::icons::lightning()));

    const auto maximum =
        e && e->style.normalized_power_gauge_max ? e->style.normalized_power_gauge_max : styles.normalized_power_gauge_max;
    const bool editing = state.editor.np_gauge_max_input.editing;
    const std::size_t selected = maximum || editing ? 1 : 0;
    const SegmentedOption options[] = {{"Auto", Message{StyleMessage::ResetNPGaugeMax{}}},
                                       {"Custom", Message{StyleMessage::EditNPGaugeMax{}}}};
    auto spec = inline_editor_spec(InlineSetting::NpGaugeMax);
    spec.clear = nullptr;
    std::string value = maximum ? std::to_string(*maximum) : np_auto_text(state.document.overlay.ftp);
    if (!maximum) spec.unit = spec.imperial_unit = "";
    sections.push_back(titled_section(
        "GAUGE MAX",
        column({animated_choice(state.editor, options, selected, "normalized_power.gauge_scale"),
                inline_editor(state, spec, value), hint("Visual scale only \xE2\x80\x94 does not affect NP, IF, TSS, or zones.")},
               4)));
    const bool zeros = e && e->style.normalized_power_include_zeros ? *e->style.normalized_power_include_zeros
                                                                    : styles.normalized_power_include_zeros;
    sections.push_back(include_coasting(ctx, zeros, Message{StyleMessage::Toggle{StyleToggle::ToggleNPIncludeZeros}}));
    const auto scope = e && e->style.normalized_power_scope ? *e->style.normalized_power_scope : styles.normalized_power_scope;
    sections.push_back(range_section(ctx, scope, [](std::uint8_t v) {
        return Message{StyleMessage::Choose{StyleChoice::SetNPScope, {}, v}};
    }));
    sections.push_back(label_display(ctx));
    return assemble_panel(ctx, std::move(sections));
}

ui::Element power_summary_panel(const AppState& state, OverlayType kind) {
    const auto ctx = context(state, kind);
    const auto* e = ctx.element;
    const auto& styles = state.document.overlay.styles;
    std::vector<ui::Element> sections;
    switch (kind) {
        case K::AveragePower: {
            sections.push_back(style_section(ctx, style_message(StyleChoice::ChangeAvgPowerStyle), views::icons::lightning()));
            const bool zeros = e && e->style.average_power_include_zeros ? *e->style.average_power_include_zeros
                                                                         : styles.average_power_include_zeros;
            sections.push_back(
                include_coasting(ctx, zeros, Message{StyleMessage::Toggle{StyleToggle::ToggleAvgPowerIncludeZeros}}));
            const auto scope = e && e->style.average_power_scope ? *e->style.average_power_scope : styles.average_power_scope;
            sections.push_back(range_section(ctx, scope, [](std::uint8_t v) {
                return Message{StyleMessage::Choose{StyleChoice::SetAvgPowerScope, {}, v}};
            }));
            // The IF bar belongs to the training-stress widget: its element's own value, else kind-wide.
            const auto* tss = inspected_element(state, K::TrainingStress, ElementPolicy::SelectedOrFirst);
            const bool if_bar = tss && tss->style.show_if_bar ? *tss->style.show_if_bar : styles.show_if_bar;
            auto rows = label_rows(ctx);
            rows.push_back(toggle_row("Show IF Bar", std::nullopt, state.editor.ui_animations.switch_value("tss.if_bar", if_bar),
                                      Message{StyleMessage::Toggle{StyleToggle::ToggleIFBar}}, 10, 12, 12));
            if (supports_theme_background(state, kind)) rows.push_back(dark_background_toggle(ctx));
            sections.push_back(display_section(std::move(rows)));
            break;
        }
        case K::VariabilityIndex: {
            sections.push_back(
                style_section(ctx, style_message(StyleChoice::ChangeVariabilityIndexStyle), views::icons::lightning()));
            const auto scope =
                e && e->style.variability_index_scope ? *e->style.variability_index_scope : styles.variability_index_scope;
            sections.push_back(range_section(ctx, scope, [](std::uint8_t v) {
                return Message{StyleMessage::Choose{StyleChoice::SetVIScope, {}, v}};
            }));
            sections.push_back(label_display(ctx));
            break;
        }
        default: {
            sections.push_back(style_section(ctx, style_message(StyleChoice::ChangeKilojoulesStyle), views::icons::lightning()));
            const auto scope = e && e->style.kilojoules_scope ? *e->style.kilojoules_scope : styles.kilojoules_scope;
            sections.push_back(range_section(ctx, scope, [](std::uint8_t v) {
                return Message{StyleMessage::Choose{StyleChoice::SetKilojoulesScope, {}, v}};
            }));
            sections.push_back(label_display(ctx));
            break;
        }
    }
    return assemble_panel(ctx, std::move(sections));
}

ui::Element wbal_panel(const AppState& state) {
    const auto ctx = context(state, K::WbalGauge);
    std::vector<ui::Element> sections;
    sections.push_back(style_section(ctx, style_message(StyleChoice::ChangeWbalStyle), views::icons::lightning()));

    std::string cp_text = "Not set";
    ui::Color cp_colour = bs::AMBER;
    if (state.document.overlay.cp) {
        cp_text = fmt::format("{} W", *state.document.overlay.cp);
        cp_colour = bs::TEXT_MUTED;
    } else if (state.document.overlay.ftp) {
        cp_text = fmt::format("{} W from FTP", *state.document.overlay.ftp);
    }
    const SegmentedOption cps[] = {{"200", Message{StyleMessage::SetCP{std::uint16_t{200}}}},
                                   {"250", Message{StyleMessage::SetCP{std::uint16_t{250}}}},
                                   {"300", Message{StyleMessage::SetCP{std::uint16_t{300}}}},
                                   {"350", Message{StyleMessage::SetCP{std::uint16_t{350}}}}};
    std::optional<std::pair<std::string_view, Message>> use_ftp;
    if (state.document.overlay.cp) use_ftp.emplace("Use FTP", Message{StyleMessage::SetCP{std::nullopt}});
    auto cp_block = preset_block(state.editor, "Critical Power", cp_text, cp_colour, cps,
                                 cp_preset_index(state.document.overlay.cp), "wbal.cp", std::move(use_ftp));

    const SegmentedOption ws[] = {{"15kJ", Message{StyleMessage::SetWPrime{std::uint32_t{15000}}}},
                                  {"20kJ", Message{StyleMessage::SetWPrime{std::uint32_t{20000}}}},
                                  {"25kJ", Message{StyleMessage::SetWPrime{std::uint32_t{25000}}}},
                                  {"30kJ", Message{StyleMessage::SetWPrime{std::uint32_t{30000}}}}};
    std::optional<std::pair<std::string_view, Message>> clear_w;
    if (state.document.overlay.w_prime) clear_w.emplace("Clear W'", Message{StyleMessage::SetWPrime{std::nullopt}});
    auto w_block = preset_block(
        state.editor, "W' Capacity",
        state.document.overlay.w_prime ? fmt::format("{} kJ", *state.document.overlay.w_prime / 1000) : std::string("Not set"),
        state.document.overlay.w_prime ? bs::TEXT_MUTED : bs::AMBER, ws, w_prime_preset_index(state.document.overlay.w_prime),
        "wbal.w_prime", std::move(clear_w));
    sections.push_back(titled_section("POWER MODEL", column({cp_block, gap(8), w_block}, 4)));
    sections.push_back(label_display(ctx));
    return assemble_panel(ctx, std::move(sections));
}

ui::Element power_to_weight_panel(const AppState& state) {
    const auto ctx = context(state, K::PowerToWeight);
    const bool imperial = imperial_units(state.document);
    auto spec = inline_editor_spec(InlineSetting::RiderWeight);
    spec.clear = nullptr;
    std::string value = "Not set";
    if (const auto& kg = state.document.overlay.rider_weight_kg)
        value = rider_weight_text(*kg, imperial);
    else
        spec.unit = spec.imperial_unit = "";
    std::vector<ui::Element> sections;
    sections.push_back(titled_section("RIDER", inline_editor(state, spec, value)));
    sections.push_back(style_section(ctx, style_message(StyleChoice::ChangePowerToWeightStyle), views::icons::lightning()));
    sections.push_back(label_display(ctx));
    return assemble_panel(ctx, std::move(sections));
}

ui::Element tss_panel(const AppState& state) {
    const auto ctx = context(state, K::TrainingStress);
    const auto* e = ctx.element;
    std::vector<ui::Element> sections;
    sections.push_back(style_section(ctx, style_message(StyleChoice::ChangeTssStyle), views::icons::lightning()));
    const auto scope = e && e->style.tss_scope ? *e->style.tss_scope : state.document.overlay.styles.tss_scope;
    sections.push_back(range_section(ctx, scope, [](std::uint8_t v) {
        return Message{StyleMessage::Choose{StyleChoice::SetTSSScope, {}, v}};
    }));
    sections.push_back(label_display(ctx));
    return assemble_panel(ctx, std::move(sections));
}

ui::Element time_in_zones_panel(const AppState& state) {
    const auto ctx = context(state, K::TimeInZones);
    std::vector<ui::Element> sections;
    sections.push_back(style_section(ctx, style_message(StyleChoice::ChangeTimeInZonesStyle), views::icons::lightning()));
    sections.push_back(ftp_section(state, "Required to calculate time in power zones."));
    if (supports_theme_background(state, ctx.kind)) sections.push_back(display_section({dark_background_toggle(ctx)}));
    return assemble_panel(ctx, std::move(sections));
}

}  // namespace corvanta::app::views::inspector
