/*
 * Lists the JSON keys of three text and graph style records. The text style and the theme share
 * one macro for their override keys, so a key added there appears in both. Members that hold no
 * value are left out when writing and stay absent after reading, which keeps "not overridden"
 * apart from an explicit false or zero.
 */
#include "compositor/style_records/text_style_records.h"

namespace corvanta::compositor::minimal_text {

using json::field;
using enum json::Missing;
using enum json::Written;

// The eighteen override keys, shared by the per-kind style and the theme's global overrides.
#define CV_TEXT_STYLE_FIELDS(T)                                                           \
    field<&T::number_color>("number_color", defaulted, omit_when_absent),                 \
        field<&T::label_color>("label_color", defaulted, omit_when_absent),               \
        field<&T::unit_color>("unit_color", defaulted, omit_when_absent),                 \
        field<&T::number_font_family>("number_font_family", defaulted, omit_when_absent), \
        field<&T::number_font_weight>("number_font_weight", defaulted, omit_when_absent), \
        field<&T::label_font_family>("label_font_family", defaulted, omit_when_absent),   \
        field<&T::label_font_weight>("label_font_weight", defaulted, omit_when_absent),   \
        field<&T::show_label>("show_label", defaulted, omit_when_absent),                 \
        field<&T::unit_font_role>("unit_font_role", defaulted, omit_when_absent),         \
        field<&T::number_bold>("number_bold", defaulted, omit_when_absent),               \
        field<&T::number_italic>("number_italic", defaulted, omit_when_absent),           \
        field<&T::label_bold>("label_bold", defaulted, omit_when_absent),                 \
        field<&T::label_italic>("label_italic", defaulted, omit_when_absent),             \
        field<&T::unit_bold>("unit_bold", defaulted, omit_when_absent),                   \
        field<&T::unit_italic>("unit_italic", defaulted, omit_when_absent),               \
        field<&T::outline_enabled>("outline_enabled", defaulted, omit_when_absent),       \
        field<&T::outline_color>("outline_color", defaulted, omit_when_absent),           \
        field<&T::outline_width>("outline_width", defaulted, omit_when_absent)

// The macro names members of the type it is given, so this struct and MinimalTextTheme both need
// all eighteen members under the same names. Adding a key means adding the member to both.
const json::RecordSpec<MinimalTextOverlayStyle>& record_spec(const MinimalTextOverlayStyle*) {
    using S = MinimalTextOverlayStyle;
    // Built on the first call and shared afterwards; the language makes this initialisation run
    // once even when several threads call together.
    static const json::RecordSpec<S> spec{"MinimalTextOverlayStyle", {CV_TEXT_STYLE_FIELDS(S)}};
    return spec;
}

const json::RecordSpec<MinimalTextTheme>& record_spec(const MinimalTextTheme*) {
    using T = MinimalTextTheme;
    // "preset_id" has no omit rule, so it is written even when it holds its default. An empty
    // overlay_styles is left out, so a missing key and an empty collection are the same after a
    // save. The macro ends without a comma, hence the one after its use here.
    static const json::RecordSpec<T> spec{"MinimalTextTheme",
                                          {
                                              field<&T::preset_id>("preset_id", defaulted),
                                              CV_TEXT_STYLE_FIELDS(T),
                                              field<&T::overlay_styles>("overlay_styles", defaulted, omit_when_empty),
                                          }};
    return spec;
}

#undef CV_TEXT_STYLE_FIELDS

// Has its own short list, since only the line colour and the three outline keys apply. The outline
// keys are spelled as in the text style, but a change to the macro does not reach them.
const json::RecordSpec<MinimalElevationGraphStyle>& record_spec(const MinimalElevationGraphStyle*) {
    using G = MinimalElevationGraphStyle;
    static const json::RecordSpec<G> spec{"MinimalElevationGraphStyle",
                                          {
                                              field<&G::line_color>("line_color", defaulted, omit_when_absent),
                                              field<&G::outline_enabled>("outline_enabled", defaulted, omit_when_absent),
                                              field<&G::outline_color>("outline_color", defaulted, omit_when_absent),
                                              field<&G::outline_width>("outline_width", defaulted, omit_when_absent),
                                          }};
    return spec;
}

}  // namespace corvanta::compositor::minimal_text
