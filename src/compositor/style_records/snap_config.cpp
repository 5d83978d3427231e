#include "compositor/style_records/snap_config.h"

#include "compositor/style_records/value_codecs.h"

namespace corvanta::compositor::style {

const json::RecordSpec<SnapConfig>& record_spec(const SnapConfig*) {
    using json::field;
    using enum json::Missing;
    static const json::RecordSpec<SnapConfig> spec{"SnapConfig", {
        field<&SnapConfig::enabled>("enabled"),
        field<&SnapConfig::grid_size, LenientF32>("grid_size"),
        field<&SnapConfig::threshold, LenientF32>("threshold"),
        field<&SnapConfig::snap_to_guides>("snap_to_guides", defaulted),
    }};
    return spec;
}

}  // namespace corvanta::compositor::style
