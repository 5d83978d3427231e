/*
 * Picks between the filter graph and the GPU pass: the tests run in a fixed order, and the first
 * that matches gives both the choice and its reason.
 */
#include "export/job/transform_placement.h"

namespace corvanta::export_::job {

TransformChoice choose_transform_placement(const TransformFacts& f) {
    if (f.hdr) return {false, "HDR export: the filter graph transforms before tone mapping"};
    if (f.legacy_path) return {false, "legacy CPU compositing adapter"};
    // An empty optional means no probe result, so it is tested before the value is read below.
    if (!f.software_adapter) {
        if (f.gpu_drawn_elements) return {true, "no adapter probed; GPU-drawn elements need the GPU pass"};
        return {false, "no adapter probed: software rendering"};
    }
    if (!*f.software_adapter) return {true, "hardware GPU adapter"};
    if (f.gpu_drawn_elements)
        return {false,
                "software renderer: transforms are cheaper in the filter graph; GPU-drawn elements are blended on the CPU"};
    return {false, "software renderer: transforms are cheaper in the filter graph"};
}

}  // namespace corvanta::export_::job
