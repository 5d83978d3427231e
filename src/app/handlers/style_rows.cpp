// The style options that are one row of style_rows.inc: each row's edit, called on the edit of the
// document (or, for a form that needs more, the state) and the generic edit `m` that carries the row.
#include "app/handlers/style_rows.h"

#include "app/edits/effects_options.h"
#include "app/edits/readout_modes.h"
#include "app/edits/style_boards.h"
#include "app/edits/style_rows.h"
#include "app/handlers/document_edit_calls.h"
#include "app/handlers/style_edit.h"
#include "app/handlers/style_row_forms.h"
#include "app/project_io/handler_calls.h"
#include "app/state/project_lifecycle_state.h"
#include "app/steps/input_filters.h"

namespace corvanta::app::handlers::ui::styles {

namespace {

using G = compositor::style::OverlayStyles;
using O = compositor::style::InstanceStyle;
using Gauge = AngularSideGaugeConfig;
using edits::amount;
using edits::graph_look;
using edits::motorsport_choice;
using edits::own_enum;
using edits::tile_level;
namespace st = compositor::style;

void refresh_none(edits::DocumentEdit&) {}

// The averages a switch changes are computed again and shown at the playhead.
void refresh_derived_profiles(edits::DocumentEdit& edit) { edit.refresh(edits::Refresh::DerivedProfiles); }

// Stays with the editor as metric_row does: a new look closes the selected gauge's inline editors.
void metric(AppState& state, OverlayType kind, compositor::overlay::MetricField field, std::uint8_t choice,
            std::string_view key) {
    if (choice >= std::size(st::kMetricStyleTexts)) return;
    metric_row(state, kind, field, static_cast<MetricStyle>(choice), key);
}

// A look two kinds share goes to the selected overlay's kind when it is `selected`.
OverlayType shared_kind(AppState& state, OverlayType selected, OverlayType other) {
    return selected_of(state, {selected}) ? selected : other;
}

}  // namespace

void apply_toggle(edits::DocumentEdit& edit, const StyleMessage::Toggle& m) {
#define CV_TOGGLE(N, EDIT, REFRESH) \
    case StyleToggle::N:            \
        EDIT;                       \
        REFRESH(edit);              \
        return;
    switch (m.row) {
#include "app/message/style_rows.inc"
    }
}

// Whole state: a metric look row may close the selected gauge's inline editors (metric_row).
void apply_choice(AppState& state, const StyleMessage::Choose& m) {
#define CV_CHOICE(N, EDIT) \
    case StyleChoice::N: EDIT; return;
    edit_document(state, [&]([[maybe_unused]] edits::DocumentEdit& edit) {
        switch (m.row) {
#include "app/message/style_rows.inc"
        }
    });
}

void apply_number(edits::DocumentEdit& edit, const StyleMessage::Number& m) {
#define CV_NUMBER(N, EDIT) \
    case StyleNumber::N: EDIT; return;
    switch (m.row) {
#include "app/message/style_rows.inc"
    }
}

void apply_level(edits::DocumentEdit& edit, const StyleMessage::Level& m) {
#define CV_LEVEL(N, EDIT) \
    case StyleLevel::N: EDIT; return;
    switch (m.row) {
#include "app/message/style_rows.inc"
    }
}

void apply_colour(edits::DocumentEdit& edit, StyleMessage::Colour&& m) {
#define CV_COLOUR(N, CHOOSER, MEMBER, L, ...) \
    case StyleColour::N: (void)store_own(edit, m.id, MEMBER, std::move(m.color), L); return;
    switch (m.row) {
#include "app/message/style_rows.inc"
    }
}

// Whole state: the chooser pauses playback.
Task pick_colour(AppState& state, const StyleMessage::PickColour& m) {
    const auto answer = [row = m.row, id = m.id](std::string text) -> Message {
        return StyleMessage::Colour{row, id, std::move(text)};
    };
#define CV_COLOUR(N, CHOOSER, MEMBER, L, TITLE, START) \
    case StyleColour::N: return element_text_chooser(state, m.id, MEMBER, TITLE, START, answer);
    switch (m.row) {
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

void apply_text(EditorViewState& editor, const StyleMessage::Text& m) {
#define CV_TEXT(N, EDIT) \
    case StyleText::N: EDIT; return;
    switch (m.row) {
#include "app/message/style_rows.inc"
    }
}

}  // namespace corvanta::app::handlers::ui::styles
