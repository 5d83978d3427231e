#include "compositor/overlay_records/project_overlay.h"

#include "compositor/style_records/value_codecs.h"
#include "core/json/json.h"

namespace corvanta::project::overlay {

namespace {

using compositor::overlay_records::always_field;
using compositor::style::LenientF32;
using json::field;
using enum json::Missing;
using enum json::Written;

// The section as it stands in the file; the Kelvo lists are kept as values until the section is
// complete, then read leniently.
struct OverlaySectionFile {
    compositor::layout::OverlayLayout layout;
    std::map<AspectRatio, AspectLayout> aspect_layouts;
    AspectRatio active_aspect = AspectRatio::Original;
    compositor::style::OverlayStyles styles;
    json::Value kelvo_overlays;
    json::Value kelvo_timeline_clips;
};

const json::RecordSpec<OverlaySectionFile>& section_spec() {
    using S = OverlaySectionFile;
    static const json::RecordSpec<S> spec{"ProjectOverlay", {
        always_field<&S::layout>("layout", defaulted),
        field<&S::aspect_layouts>("aspect_layouts", defaulted),
        field<&S::active_aspect>("active_aspect", defaulted),
        field<&S::styles>("styles", defaulted),
        field<&S::kelvo_overlays>("kelvo_overlays", defaulted),
        field<&S::kelvo_timeline_clips>("kelvo_timeline_clips", defaulted),
    }};
    return spec;
}

void finish(OverlaySectionFile&& file, ProjectOverlay& out) {
    out.layout = std::move(file.layout);
    out.aspect_layouts = std::move(file.aspect_layouts);
    out.active_aspect = file.active_aspect;
    out.styles = std::move(file.styles);
    out.kelvo_overlays = read_kelvo_overlays(std::move(file.kelvo_overlays));
    out.kelvo_timeline_clips = read_kelvo_timeline_clips(std::move(file.kelvo_timeline_clips));
}

}  // namespace

const json::RecordSpec<CropRegion>& record_spec(const CropRegion*) {
    static const json::RecordSpec<CropRegion> spec{"CropRegion", {
        field<&CropRegion::offset_x, LenientF32>("offset_x"),
        field<&CropRegion::offset_y, LenientF32>("offset_y"),
    }};
    return spec;
}

const json::RecordSpec<AspectLayout>& record_spec(const AspectLayout*) {
    static const json::RecordSpec<AspectLayout> spec{"AspectLayout", {
        always_field<&AspectLayout::layout>("layout"),
        field<&AspectLayout::crop_region>("crop_region"),
    }};
    return spec;
}

bool ProjectOverlayCodec::read(json::Reader& r, ProjectOverlay& out) {
    OverlaySectionFile file;
    if (!json::read_record(r, section_spec(), file)) return false;
    finish(std::move(file), out);
    return true;
}

bool ProjectOverlayCodec::read_tree(json::TreeReader& t, const json::Value& v, ProjectOverlay& out) {
    OverlaySectionFile file;
    if (!json::read_record_tree(t, v, section_spec(), file)) return false;
    finish(std::move(file), out);
    return true;
}

void ProjectOverlayCodec::write(json::Writer& w, const ProjectOverlay& v) {
    w.begin_object();
    w.key("layout");
    json::Codec<compositor::layout::OverlayLayout>::write(w, v.layout);
    w.key("aspect_layouts");
    json::Codec<std::map<AspectRatio, AspectLayout>>::write(w, v.aspect_layouts);
    w.key("active_aspect");
    json::Codec<AspectRatio>::write(w, v.active_aspect);
    w.key("styles");
    json::Codec<compositor::style::OverlayStyles>::write(w, v.styles);
    if (!v.kelvo_overlays.empty()) {
        w.key("kelvo_overlays");
        write_kelvo_overlays(w, v.kelvo_overlays);
    }
    if (!v.kelvo_timeline_clips.empty()) {
        w.key("kelvo_timeline_clips");
        write_kelvo_timeline_clips(w, v.kelvo_timeline_clips);
    }
    w.end_object();
}

ProjectOverlay default_project_overlay() {
    ProjectOverlay o;
    o.layout = compositor::layout::overlay_layout::cycling_default_layout();
    return o;
}


}  // namespace corvanta::project::overlay
