#pragma once
// File form of the minimal look's text records: the per-kind/per-element text style, the
// layout-wide text theme and the minimal elevation graph style. Every key may be missing (the
// theme's "preset_id" then reads "classic_white"); only set values are written.
#include "compositor/layout/minimal_text_theme.h"
#include "core/json/record.h"

namespace corvanta::compositor::minimal_text {

const json::RecordSpec<MinimalTextOverlayStyle>& record_spec(const MinimalTextOverlayStyle*);
const json::RecordSpec<MinimalTextTheme>& record_spec(const MinimalTextTheme*);
const json::RecordSpec<MinimalElevationGraphStyle>& record_spec(const MinimalElevationGraphStyle*);

}  // namespace corvanta::compositor::minimal_text
