#pragma once
// The ways a row of style_rows.inc is applied, shared by the rows (style_rows.cpp) and the style
// handlers that do a little more around the same step.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/edits/element_edits.h"
#include "app/edits/graph_map_options.h"
#include "app/handlers/document_edit_calls.h"
#include "app/handlers/style_gauge.h"
#include "app/task.h"
#include "compositor/canvas/style_tables.h"

namespace corvanta::app::handlers::ui::styles {

using edits::OwnValue;
using edits::store_own;
using OwnFlag = OwnValue<bool>;
using LayoutFlag = bool compositor::style::OverlayStyles::*;

// The metric look of the selected overlay of `kind`, else the layout-wide `field`.
void metric_row(AppState& state, OverlayType kind, compositor::overlay::MetricField field, MetricStyle style,
                std::string_view key);

// The text chooser of an element's colour, starting from the stored colour, else `fallback`;
// `make` turns the picked "#RRGGBB" into the answer. None without the element.
Task element_text_chooser(AppState& state, const ElementId& id, OwnValue<std::string> field, std::string_view title,
                          std::string_view fallback, std::function<Message(std::string)> make);

// The digits of `text`, the first "." with `point` (every "." with `every_point` too) and ":"
// with `colon`.
[[nodiscard]] std::string typed_digits(std::string_view text, bool point, bool every_point, bool colon);

}  // namespace corvanta::app::handlers::ui::styles
