/*
 * Reads and writes particle inputs, which carry no tag saying whether they are a binding or a
 * constant. The two record specs list the JSON fields of a binding and its remap. The codec tries
 * the binding first and the constant second, and stores the first form that reads; writing picks
 * the codec from the form held.
 */
#include "kelvo/overlay_dsl/vfx_input.h"

namespace kelvo::overlay_dsl {

using json::field;
using enum json::Missing;

const json::RecordSpec<VfxInputRemap>& record_spec(const VfxInputRemap*) {
    static const json::RecordSpec<VfxInputRemap> spec{"VfxInputRemap",
                                                      {
                                                          field<&VfxInputRemap::input_min>("input_min", defaulted),
                                                          field<&VfxInputRemap::input_max>("input_max", defaulted),
                                                          field<&VfxInputRemap::output_min>("output_min", defaulted),
                                                          field<&VfxInputRemap::output_max>("output_max", defaulted),
                                                          field<&VfxInputRemap::clamp>("clamp", defaulted),
                                                      },
                                                      kRecord};
    return spec;
}

const json::RecordSpec<VfxInputBinding>& record_spec(const VfxInputBinding*) {
    // The source goes in as a merged field, so its keys stand beside fallback and remap in the
    // same object. It is the only one of the three not marked defaulted.
    static const json::RecordSpec<VfxInputBinding> spec{
        "VfxInputBinding",
        {
            json::merged_field<&VfxInputBinding::source, json::TaggedCodec<BindingSource>>("source"),
            field<&VfxInputBinding::fallback>("fallback", defaulted),
            field<&VfxInputBinding::remap>("remap", defaulted),
        },
        kMapRecord};
    return spec;
}

bool VfxInputCodec::read_tree(json::TreeReader& t, const json::Value& v, VfxInput& out) {
    json::TreeReader::BufferedScope scope(t);
    if (!t.enter()) return false;
    // Only an object can be bound; anything else goes straight to the constant, so the common
    // constant inputs make no failed attempt at all.
    if (v.is_object()) {
        // Each attempt fills a local, so a binding that fails halfway leaves no partial data in
        // out.
        VfxInputBinding b;
        if (json::attempt(t, [&] { return json::Codec<VfxInputBinding>::read_tree(t, v, b); })) {
            out.form = std::move(b);
            t.leave();
            return true;
        }
    }
    ParameterValue c;
    if (json::attempt(t, [&] { return json::Codec<ParameterValue>::read_tree(t, v, c); })) {
        out.form = std::move(c);
        t.leave();
        return true;
    }
    return t.fail_text(kVfxInputNoMatch);
}

// No tag is written, so reading the value back depends on the same order of attempts.
void VfxInputCodec::write(json::Writer& w, const VfxInput& v) {
    if (const auto* b = std::get_if<VfxInputBinding>(&v.form))
        json::Codec<VfxInputBinding>::write(w, *b);
    else
        json::Codec<ParameterValue>::write(w, std::get<ParameterValue>(v.form));
}

}  // namespace kelvo::overlay_dsl
