/*
 * Converts the segment overlay's settings to and from JSON: plain records through static field
 * tables, and two enumerations whose last variant carries data through hand-written codecs. Both
 * codecs share one tree routine that recognises the variant and passes its data to a callback.
 * Reading from a text stream first builds a value tree and then takes that same route, so both
 * entry points accept the same forms. The tables nest: a result names the mode codec for its
 * celebration, and the animation record inside that mode names the position codec in turn.
 */
#include "compositor/style_records/segment_overlay_settings.h"

#include <array>

#include "compositor/style_records/value_codecs.h"
#include "core/json/value.h"

namespace corvanta::compositor::segment_overlay {

namespace {

using json::field;
using style::LenientF32;
using enum json::Missing;
using enum json::Written;

// The order is tied to CelebrationPosition::Kind, because an index into this array is cast to the
// kind on reading and the kind is used as the index on writing. "custom" has to stay last, at
// index 5, since read_data_enum treats the last text as the variant with data.
constexpr std::array<std::string_view, 6> kPositionTexts = {"behind_card", "left_of_card", "right_of_card",
                                                            "above_card",  "below_card",   "custom"};
// Follows the same rule for CelebrationMode::Kind: "lottie" stays last, at index 4, and a new
// plain mode goes before it in both the enumeration and this list.
constexpr std::array<std::string_view, 5> kModeTexts = {"none", "subtle", "full", "auto", "lottie"};

// Carries the data of the "custom" position between JSON and CelebrationPosition, which keeps the
// two numbers beside its kind. The 0.5 initializers match what a plain position is given on
// reading.
struct CustomPoint {
    float x = 0.5f;
    float y = 0.5f;
};
// Passed explicitly to read_record_tree and write_record, so this file-local type needs no
// record_spec overload.
const json::RecordSpec<CustomPoint>& custom_point_spec() {
    static const json::RecordSpec<CustomPoint> spec{"CustomPoint",
                                                    {
                                                        field<&CustomPoint::x, LenientF32>("x"),
                                                        field<&CustomPoint::y, LenientF32>("y"),
                                                    }};
    return spec;
}

// Matches the whole text exactly, including case, and returns the first hit. The result is signed
// so that -1 can stand for no match.
template <std::size_t N>
int find_text(const std::array<std::string_view, N>& texts, std::string_view t) {
    for (std::size_t i = 0; i < N; ++i) {
        if (texts[i] == t) return static_cast<int>(i);
    }
    return -1;
}

// An enumeration whose last variant carries data: the plain ones as "text" or {"text": null},
// the data variant only as {"text": <data>}. `read_data` reads the data of that variant.
template <std::size_t N, typename ReadData>
bool read_data_enum(json::TreeReader& t, const json::Value& v, const std::array<std::string_view, N>& texts, int& index,
                    ReadData&& read_data) {
    // For the six position texts this is 5, for the five mode texts 4.
    const int data_index = static_cast<int>(N) - 1;
    std::string_view name;
    const json::Value* inner = nullptr;
    // For the bare text form `inner` stays null, which later tells "no data given" apart from a
    // JSON null given as data.
    if (v.is_string()) {
        name = v.as_string();
    } else if (v.is_object()) {
        // Refuses an empty object as well as one with several keys, so taking element 0 below
        // stays within bounds and the variant is unambiguous.
        if (v.as_object().size() != 1) return t.fail(json::invalid_value("map", "map with a single key"));
        name = v.as_object()[0].key;
        inner = &v.as_object()[0].value;
    } else {
        return t.fail(json::invalid_type(v.describe(), "string or map"));
    }
    // `index` is written before it is checked, so an unknown text leaves -1 in the caller's
    // variable. Callers must test the return value before casting it to a kind.
    index = find_text(texts, name);
    if (index < 0) return t.fail(json::unknown_variant(name, texts));
    if (index == data_index) {
        // A bare "custom" or "lottie" ends here. {"custom": null} does not: its `inner` points at
        // a null value, which goes to read_data to be judged there.
        if (!inner) return t.fail(json::invalid_type("unit variant", "struct variant"));
        return read_data(*inner);
    }
    // {"subtle": null} passes and means the same as "subtle", while {"subtle": 1} is refused
    // rather than having its data dropped.
    if (inner && !inner->is_null()) return t.fail(json::invalid_type(inner->describe(), "unit"));
    return true;
}

// Lets a codec that only knows trees serve a text reader. The variant can be a string or an
// object, and the tree lets read_data_enum look at the complete value before choosing.
template <typename Codec, typename T>
bool read_text_through_tree(json::Reader& r, T& out) {
    json::Value v;
    if (!json::read_value(r, v)) return false;
    json::TreeReader t;
    // The tree reader collects its own error, so the message has to be moved over to `r`, or the
    // caller would get false without the reason. This happens once the whole value has been
    // consumed from `r`.
    if (!Codec::read_tree(t, v, out)) return r.fail_here(t.take_error().message);
    return true;
}

}  // namespace

bool CelebrationPositionCodec::read_tree(json::TreeReader& t, const json::Value& v, CelebrationPosition& out) {
    int index = 0;
    CustomPoint p;
    // The callback runs only for "custom", so `p` keeps its initializers for the plain positions.
    bool ok = read_data_enum(t, v, kPositionTexts, index,
                             [&](const json::Value& data) { return json::read_record_tree(t, data, custom_point_spec(), p); });
    if (!ok) return false;
    out.kind = static_cast<CelebrationPosition::Kind>(index);
    // Both numbers are assigned for plain kinds too, so a reused `out` keeps nothing from an
    // earlier custom position and equal kinds read back with equal numbers.
    out.x = out.kind == CelebrationPosition::Kind::Custom ? p.x : 0.5f;
    out.y = out.kind == CelebrationPosition::Kind::Custom ? p.y : 0.5f;
    return true;
}

bool CelebrationPositionCodec::read(json::Reader& r, CelebrationPosition& out) {
    return read_text_through_tree<CelebrationPositionCodec>(r, out);
}

// The kind must be one of the six listed, because the array lookup has no bounds check. The x and
// y of a plain position are not written, so values other than 0.5 there don't survive a round
// trip.
void CelebrationPositionCodec::write(json::Writer& w, const CelebrationPosition& v) {
    const auto text = kPositionTexts[static_cast<std::size_t>(v.kind)];
    if (v.kind != CelebrationPosition::Kind::Custom) {
        w.string(text);
        return;
    }
    // Writes the one-key object that read_data_enum expects, with the point as its value: the key
    // must come before the record, and the object is closed after it.
    w.begin_object();
    w.key(text);
    json::write_record(w, custom_point_spec(), CustomPoint{v.x, v.y});
    w.end_object();
}

// Works like the position codec, with a whole animation record as the data of the last variant. A
// failure inside that record fails the mode as well and leaves `out` as it was.
bool CelebrationModeCodec::read_tree(json::TreeReader& t, const json::Value& v, CelebrationMode& out) {
    int index = 0;
    LottieCelebrationConfig lottie;
    bool ok = read_data_enum(t, v, kModeTexts, index, [&](const json::Value& data) {
        return json::Codec<LottieCelebrationConfig>::read_tree(t, data, lottie);
    });
    if (!ok) return false;
    out.kind = static_cast<CelebrationMode::Kind>(index);
    // After a successful read the config is set exactly when the kind is Lottie. Without the
    // reset, an `out` that held an animation before would keep it under a plain mode such as
    // "none".
    if (out.kind == CelebrationMode::Kind::Lottie)
        out.lottie = std::move(lottie);
    else
        out.lottie.reset();
    return true;
}

bool CelebrationModeCodec::read(json::Reader& r, CelebrationMode& out) {
    return read_text_through_tree<CelebrationModeCodec>(r, out);
}

// A config still held under a plain mode is dropped, as only the text is written for it.
void CelebrationModeCodec::write(json::Writer& w, const CelebrationMode& v) {
    const auto text = kModeTexts[static_cast<std::size_t>(v.kind)];
    if (v.kind != CelebrationMode::Kind::Lottie) {
        w.string(text);
        return;
    }
    w.begin_object();
    w.key(text);
    // A Lottie mode without a config is written with a default one, because the reader refuses
    // "lottie" without data.
    json::Codec<LottieCelebrationConfig>::write(w, v.lottie.value_or(LottieCelebrationConfig{}));
    w.end_object();
}

// The position names its codec because it can be a text or an object. Nested in a mode it looks
// like {"lottie": {"animation_id": ..., "position": {"custom": {"x": 0.5, "y": 0.5}}}}. Position
// and size may be missing; animation_id isn't marked defaulted.
const json::RecordSpec<LottieCelebrationConfig>& record_spec(const LottieCelebrationConfig*) {
    using L = LottieCelebrationConfig;
    static const json::RecordSpec<L> spec{"LottieCelebrationConfig",
                                          {
                                              field<&L::animation_id>("animation_id"),
                                              field<&L::position, CelebrationPositionCodec>("position", defaulted),
                                              field<&L::size_fraction, LenientF32>("size_fraction", defaulted),
                                          }};
    return spec;
}

// No row names a missing-key or writing rule, so the whole banner follows the defaults of
// field<>(). A key added later that older files lack needs `defaulted`, as the ghost fields of
// ProgressConfig have.
const json::RecordSpec<BannerConfig>& record_spec(const BannerConfig*) {
    using B = BannerConfig;
    static const json::RecordSpec<B> spec{"BannerConfig",
                                          {
                                              field<&B::position>("position"),
                                              field<&B::slide_from>("slide_from"),
                                              field<&B::duration_in, LenientF32>("duration_in"),
                                              field<&B::duration_hold, LenientF32>("duration_hold"),
                                              field<&B::duration_out, LenientF32>("duration_out"),
                                              field<&B::easing_in>("easing_in"),
                                              field<&B::easing_out>("easing_out"),
                                              field<&B::style>("style"),
                                              field<&B::show_climb_category>("show_climb_category"),
                                              field<&B::show_pr_badge>("show_pr_badge"),
                                              field<&B::show_kom_badge>("show_kom_badge"),
                                              field<&B::show_distance>("show_distance"),
                                              field<&B::show_gradient>("show_gradient"),
                                              field<&B::height_fraction, LenientF32>("height_fraction"),
                                              field<&B::padding_horizontal, LenientF32>("padding_horizontal"),
                                          }};
    return spec;
}

// Only the two ghost rows are marked defaulted, so a file without them still reads and the members
// keep their initializers.
const json::RecordSpec<ProgressConfig>& record_spec(const ProgressConfig*) {
    using P = ProgressConfig;
    static const json::RecordSpec<P> spec{"ProgressConfig",
                                          {
                                              field<&P::position>("position"),
                                              field<&P::style>("style"),
                                              field<&P::show_distance>("show_distance"),
                                              field<&P::show_elapsed>("show_elapsed"),
                                              field<&P::show_delta_pr>("show_delta_pr"),
                                              field<&P::show_delta_kom>("show_delta_kom"),
                                              field<&P::show_segment_name>("show_segment_name"),
                                              field<&P::height_fraction, LenientF32>("height_fraction"),
                                              field<&P::padding_horizontal, LenientF32>("padding_horizontal"),
                                              field<&P::fade_in_duration, LenientF32>("fade_in_duration"),
                                              field<&P::easing>("easing"),
                                              field<&P::show_ghost_bar>("show_ghost_bar", defaulted),
                                              field<&P::ghost_label>("ghost_label", defaulted),
                                          }};
    return spec;
}

// The celebration goes through CelebrationModeCodec, so it may be a plain text or the one-key
// object with an animation. Its key isn't marked defaulted: a result without celebration has to
// say "none".
const json::RecordSpec<ResultConfig>& record_spec(const ResultConfig*) {
    using R = ResultConfig;
    static const json::RecordSpec<R> spec{"ResultConfig",
                                          {
                                              field<&R::animation>("animation"),
                                              field<&R::duration_in, LenientF32>("duration_in"),
                                              field<&R::duration_hold, LenientF32>("duration_hold"),
                                              field<&R::duration_out, LenientF32>("duration_out"),
                                              field<&R::easing_in>("easing_in"),
                                              field<&R::easing_out>("easing_out"),
                                              field<&R::style>("style"),
                                              field<&R::celebration, CelebrationModeCodec>("celebration"),
                                              field<&R::show_improvement>("show_improvement"),
                                              field<&R::show_comparison>("show_comparison"),
                                              field<&R::show_kom_comparison>("show_kom_comparison"),
                                              field<&R::width_fraction, LenientF32>("width_fraction"),
                                              field<&R::height_fraction, LenientF32>("height_fraction"),
                                          }};
    return spec;
}

// A colour here is an object with four number keys, unlike the accent and minimap colours of
// OverlayStyles, which are texts.
const json::RecordSpec<SerializableColor>& record_spec(const SerializableColor*) {
    using C = SerializableColor;
    static const json::RecordSpec<C> spec{"SerializableColor",
                                          {
                                              field<&C::r, LenientF32>("r"),
                                              field<&C::g, LenientF32>("g"),
                                              field<&C::b, LenientF32>("b"),
                                              field<&C::a, LenientF32>("a"),
                                          }};
    return spec;
}

// Each colour has its own key and none is marked defaulted, so a palette is meant to be given in
// full rather than as a few overrides.
const json::RecordSpec<SegmentColors>& record_spec(const SegmentColors*) {
    using C = SegmentColors;
    static const json::RecordSpec<C> spec{"SegmentColors",
                                          {
                                              field<&C::background>("background"),
                                              field<&C::text_primary>("text_primary"),
                                              field<&C::text_secondary>("text_secondary"),
                                              field<&C::kom>("kom"),
                                              field<&C::pr>("pr"),
                                              field<&C::top_10>("top_10"),
                                              field<&C::climb_cat_4>("climb_cat_4"),
                                              field<&C::climb_cat_3>("climb_cat_3"),
                                              field<&C::climb_cat_2>("climb_cat_2"),
                                              field<&C::climb_cat_1>("climb_cat_1"),
                                              field<&C::climb_hc>("climb_hc"),
                                              field<&C::progress_fill>("progress_fill"),
                                              field<&C::progress_bg>("progress_bg"),
                                              field<&C::delta_ahead>("delta_ahead"),
                                              field<&C::delta_behind>("delta_behind"),
                                          }};
    return spec;
}

// Gathers the banner, progress, result and colour settings into one nested object, so an error in
// one of those parts fails the reading of the whole theme.
const json::RecordSpec<SegmentOverlayTheme>& record_spec(const SegmentOverlayTheme*) {
    using T = SegmentOverlayTheme;
    static const json::RecordSpec<T> spec{"SegmentOverlayTheme",
                                          {
                                              field<&T::name>("name"),
                                              field<&T::description>("description"),
                                              field<&T::theme_type>("theme_type"),
                                              field<&T::banner>("banner"),
                                              field<&T::progress>("progress"),
                                              field<&T::result>("result"),
                                              field<&T::colors>("colors"),
                                          }};
    return spec;
}

// The theme is the one field in these tables marked optional, so a project can name a theme_type
// without carrying a theme. The theme has a theme_type of its own, and the two are separate
// fields. The hold duration is defaulted and, unlike the result's durations, doesn't name
// LenientF32.
const json::RecordSpec<ProjectSegmentOverlay>& record_spec(const ProjectSegmentOverlay*) {
    using P = ProjectSegmentOverlay;
    static const json::RecordSpec<P> spec{"ProjectSegmentOverlay",
                                          {
                                              field<&P::theme_type>("theme_type"),
                                              field<&P::theme>("theme", optional),
                                              field<&P::result_hold_duration>("result_hold_duration", defaulted),
                                          }};
    return spec;
}

}  // namespace corvanta::compositor::segment_overlay
