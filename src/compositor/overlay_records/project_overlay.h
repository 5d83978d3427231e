#pragma once
// The overlay section of a project ("overlay"): the layout, one layout per output aspect with its
// crop, the active aspect, the layout-wide styles and the Kelvo overlays with their clips.
//
//   {} reads as the No Telemetry layout, no aspect layouts, "original", the default styles and no
//   Kelvo overlays. The Kelvo lists never fail the section (see kelvo_records.h, which a file that
//   copies or compares a section includes). The aspect map is written in aspect order, so saves
//   are reproducible.
#include <map>

#include "compositor/layout/overlay_layout.h"
#include "compositor/overlay_records/kelvo_lists.h"
#include "compositor/overlay_records/layout_records.h"
#include "compositor/style_records/overlay_styles.h"
#include "core/json/record.h"
#include "project/project_enums.h"

namespace corvanta::compositor::overlay_records {

// Position of the crop window along the axis the aspect cuts, as a fraction of the free space.
struct CropRegion {
    float offset_x = 0.5f;
    float offset_y = 0.5f;
    bool operator==(const CropRegion&) const = default;
};
const json::RecordSpec<CropRegion>& record_spec(const CropRegion*);

struct AspectLayout {
    compositor::layout::OverlayLayout layout;
    CropRegion crop_region;
    bool operator==(const AspectLayout&) const = default;
};
const json::RecordSpec<AspectLayout>& record_spec(const AspectLayout*);

struct ProjectOverlay {
    compositor::layout::OverlayLayout layout;  // default: the No Telemetry layout
    std::map<project::AspectRatio, AspectLayout> aspect_layouts;
    project::AspectRatio active_aspect = project::AspectRatio::Original;
    compositor::style::OverlayStyles styles;
    KelvoOverlayList kelvo_overlays;
    KelvoClipList kelvo_timeline_clips;
    bool operator==(const ProjectOverlay&) const = default;
};

// The reader and writer the project document calls for its "overlay" value; usable as the codec
// of a field row.
struct ProjectOverlayCodec {
    static bool read(json::Reader& r, ProjectOverlay& out);
    static bool read_tree(json::TreeReader& t, const json::Value& v, ProjectOverlay& out);
    static void write(json::Writer& w, const ProjectOverlay& v);
};

// A new project's section: the built-in cycling layout, the default styles, no aspect layouts and
// no Kelvo overlays.
[[nodiscard]] ProjectOverlay default_project_overlay();

}  // namespace corvanta::compositor::overlay_records
