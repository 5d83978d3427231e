// The style options that are one row of style_rows.inc: each row names how it is applied and
// that way's member, undo label, animation key and refresh.
#include "app/handlers/style_rows.h"

#include "app/handlers/style_row_forms.h"
#include "app/project_io/handler_calls.h"

namespace corvanta::app::handlers::ui::styles {

namespace {

using G = compositor::style::OverlayStyles;
using O = compositor::style::InstanceStyle;
using Gauge = AngularSideGaugeConfig;
namespace st = compositor::style;

void refresh_none(AppState&) {}

// The averages a switch changes are computed again and shown at the playhead.
void refresh_derived_profiles(AppState& state) {
    refresh_all_derived_profiles(state);
    refresh_overlay_canvas_at(state, state.playhead_time);
}

// A value of E up to `last`, with `none` stored as no value; nothing past `last`.
template <class E>
void own_enum(AppState& state, const ElementId& id, OwnValue<E> field, std::uint8_t choice, E last, E none,
              std::string_view label, std::string_view key) {
    if (choice > static_cast<std::uint8_t>(last)) return;
    const auto value = static_cast<E>(choice);
    if (store_own(state, id, field, value == none ? std::nullopt : std::optional<E>(value), label) && !key.empty())
        pop(state, key);
}

// Balanced is what the 3D Digital look reads for no value, so it is the amount stored as none
// and every other picked amount reads back as picked.
void amount(AppState& state, const ElementId& id, OwnValue<st::VoxelLuxeAmount> field, std::uint8_t choice,
            std::string_view label) {
    std::optional<st::VoxelLuxeAmount> value;
    if (choice <= static_cast<std::uint8_t>(st::VoxelLuxeAmount::Strong) &&
        static_cast<st::VoxelLuxeAmount>(choice) != st::VoxelLuxeAmount::Balanced)
        value = static_cast<st::VoxelLuxeAmount>(choice);
    store_own(state, id, field, value, label);
}

void metric(AppState& state, OverlayType kind, compositor::overlay::MetricField field, std::uint8_t choice,
            std::string_view key) {
    if (choice >= std::size(st::kMetricStyleTexts)) return;
    metric_row(state, kind, field, static_cast<MetricStyle>(choice), key);
}

// A tile map level; the key pops only when an undo step was taken.
void tile_level(AppState& state, float value, OwnValue<float> own, float G::*global, float lo, float hi, float step,
                std::string_view label, std::string_view key) {
    const auto before = state.lifecycle.undo_manager.undo_depth();
    tile_continuous(state, value, own, global, lo, hi, step, label);
    if (!key.empty() && state.lifecycle.undo_manager.undo_depth() != before) pop(state, key);
}

}  // namespace

void apply_toggle(AppState& state, const StyleMessage::Toggle& edit) {
#define CV_TOGGLE_BY_layout(K, M, L, A) (void)toggle_row(state, OverlayType::K, &G::M, &O::M, L, A)
#define CV_TOGGLE_BY_motorsport(K, M, L, A) motorsport_switch(state, target_of(state, OverlayType::K), &O::M, L, A)
#define CV_TOGGLE_BY_effect(K, M, L, A) effect_switch(state, edit.id, edit.on, &O::M, L, A)
#define CV_TOGGLE_BY_default_on(K, M, L, A) default_on_switch(state, edit.id, edit.on, &O::M, L)
#define CV_TOGGLE_BY_gauge(K, M, L, A) toggle_gauge_switch(state, OverlayType::K, edit.id, edit.on, &Gauge::M, L, A)
#define CV_TOGGLE(N, HOW, K, M, L, A, R) \
    case StyleToggle::N:                 \
        CV_TOGGLE_BY_##HOW(K, M, L, A);  \
        refresh_##R(state);              \
        return;
    switch (edit.row) {
#include "app/message/style_rows.inc"
    }
#undef CV_TOGGLE_BY_layout
#undef CV_TOGGLE_BY_motorsport
#undef CV_TOGGLE_BY_effect
#undef CV_TOGGLE_BY_default_on
#undef CV_TOGGLE_BY_gauge
}

void apply_choice(AppState& state, const StyleMessage::Choose& edit) {
#define CV_CHOICE_BY_metric(K, M, A) metric(state, OverlayType::K, &G::M, edit.choice, A)
#define CV_CHOICE_BY_units(M, L) change_units(state, edit.id, edit.choice, &O::M, L)
#define CV_CHOICE_BY_decimals(M, L) change_decimals(state, edit.id, edit.choice, &O::M, L)
#define CV_CHOICE_BY_own_enum(M, E, LAST, NONE, L, A) own_enum(state, edit.id, &O::M, edit.choice, st::E::LAST, st::E::NONE, L, A)
#define CV_CHOICE_BY_amount(M, L) amount(state, edit.id, &O::M, edit.choice, L)
#define CV_CHOICE(N, HOW, ...) \
    case StyleChoice::N: CV_CHOICE_BY_##HOW(__VA_ARGS__); return;
    switch (edit.row) {
#include "app/message/style_rows.inc"
    }
#undef CV_CHOICE_BY_metric
#undef CV_CHOICE_BY_units
#undef CV_CHOICE_BY_decimals
#undef CV_CHOICE_BY_own_enum
#undef CV_CHOICE_BY_amount
}

void apply_number(AppState& state, const StyleMessage::Number& edit) {
#define CV_NUMBER_BY_effect(M, L) (void)store_own(state, edit.id, &O::M, edit.value, L)
#define CV_NUMBER(N, HOW, ...) \
    case StyleNumber::N: CV_NUMBER_BY_##HOW(__VA_ARGS__); return;
    switch (edit.row) {
#include "app/message/style_rows.inc"
    }
#undef CV_NUMBER_BY_effect
}

void apply_level(AppState& state, const StyleMessage::Level& edit) {
#define CV_LEVEL_BY_motorsport(K, M, LO, HI, FALLBACK, L, A) \
    motorsport_continuous(state, target_of(state, OverlayType::K), &O::M, edit.value, LO, HI, FALLBACK, L, A)
#define CV_LEVEL_BY_tile(M, LO, HI, STEP, L, A) tile_level(state, edit.value, &O::M, &G::M, LO, HI, STEP, L, A)
#define CV_LEVEL(N, HOW, ...) \
    case StyleLevel::N: CV_LEVEL_BY_##HOW(__VA_ARGS__); return;
    switch (edit.row) {
#include "app/message/style_rows.inc"
    }
#undef CV_LEVEL_BY_motorsport
#undef CV_LEVEL_BY_tile
}

void apply_colour(AppState& state, StyleMessage::Colour&& edit) {
#define CV_COLOUR(N, CHOOSER, HOW, M, L, ...) \
    case StyleColour::N: (void)store_own(state, edit.id, &O::M, std::move(edit.color), L); return;
    switch (edit.row) {
#include "app/message/style_rows.inc"
    }
}

Task pick_colour(AppState& state, const StyleMessage::PickColour& edit) {
    const auto answer = [row = edit.row, id = edit.id](std::string text) -> Message {
        return StyleMessage::Colour{row, id, std::move(text)};
    };
#define CV_COLOUR(N, CHOOSER, HOW, M, L, TITLE, START) \
    case StyleColour::N: return element_text_chooser(state, edit.id, &O::M, TITLE, START, answer);
    switch (edit.row) {
#include "app/message/style_rows.inc"
    }
    return Task::none();
}

std::string typed_digits(std::string_view text, bool point, bool every_point, bool colon) {
    std::string out;
    bool dot = false;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            out += c;
        else if (c == ':' && colon)
            out += c;
        else if (c == '.' && point && (every_point || !dot)) {
            out += c;
            dot = true;
        }
    }
    return out;
}

void apply_text(AppState& state, const StyleMessage::Text& edit) {
#define CV_TEXT_BY_entry(F, ...) state.editor.F.input = typed_digits(edit.text, __VA_ARGS__)
#define CV_TEXT_BY_editor(F, ...) state.editor.F.text = typed_digits(edit.text, __VA_ARGS__)
#define CV_TEXT(N, HOW, ...) \
    case StyleText::N: CV_TEXT_BY_##HOW(__VA_ARGS__); return;
    switch (edit.row) {
#include "app/message/style_rows.inc"
    }
#undef CV_TEXT_BY_entry
#undef CV_TEXT_BY_editor
}

}  // namespace corvanta::app::handlers::ui::styles
