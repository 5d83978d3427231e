/*
 * Describes to the JSON record code how AngularSideGaugeConfig is read and written, one entry per
 * member. Each entry joins a member to its key and says what happens when the key is missing and
 * when the value may be left out.
 */
#include "compositor/style_records/angular_side_gauge.h"

namespace corvanta::compositor::style {

// The pointer is unnamed and unread; its type alone selects this overload, so a null pointer will
// do.
const json::RecordSpec<AngularSideGaugeConfig>& record_spec(const AngularSideGaugeConfig*) {
    using json::field;
    using enum json::Missing;
    using enum json::Written;
    using C = AngularSideGaugeConfig;
    // Built on the first call and then shared. Handedness and variant name no omit mode, fill_mode
    // and fill_direction are dropped at their default, and the optionals are dropped when empty.
    static const json::RecordSpec<C> spec{
        "AngularSideGaugeConfig",
        {
            field<&C::handedness>("handedness", defaulted),
            field<&C::variant>("variant", defaulted),
            field<&C::fill_mode>("fill_mode", defaulted, omit_when_default),
            field<&C::fill_start_color>("fill_start_color", defaulted, omit_when_absent),
            field<&C::fill_end_color>("fill_end_color", defaulted, omit_when_absent),
            field<&C::fill_direction>("fill_direction", defaulted, omit_when_default),
            field<&C::fill_opacity>("fill_opacity", defaulted, omit_when_absent),
            field<&C::reaction_enabled>("reaction_enabled", defaulted, omit_when_absent),
            field<&C::sparks_enabled>("sparks_enabled", defaulted, omit_when_absent),
            field<&C::border_flash_enabled>("border_flash_enabled", defaulted, omit_when_absent),
            field<&C::reaction_intensity>("reaction_intensity", defaulted, omit_when_absent),
            field<&C::continuous_neon_enabled>("continuous_neon_enabled", defaulted, omit_when_absent),
            field<&C::continuous_neon_threshold_mps>("continuous_neon_threshold_mps", defaulted, omit_when_absent),
            field<&C::power_surge_enabled>("power_surge_enabled", defaulted, omit_when_absent),
            field<&C::power_surge_threshold_watts>("power_surge_threshold_watts", defaulted, omit_when_absent),
        }};
    return spec;
}

}  // namespace corvanta::compositor::style
