/*
 * Ties the members of View and Sample to their JSON keys. The reader and writer find a record's
 * spec through overload resolution on the pointer type; the pointer itself is never read. The
 * order of the entries is also the order of elements in the array form, so moving one changes
 * which documents read.
 */
#include "core/json/sample_records.h"

namespace corvanta::json::test {

const RecordSpec<View>& record_spec(const View*) {
    using enum Missing;
    // Built on the first call and shared afterwards, so the returned reference stays valid until
    // the program ends.
    static const RecordSpec<View> spec{"View",
                                       {
                                           field<&View::yaw>("yaw"),
                                           field<&View::pitch>("pitch"),
                                           field<&View::roll>("roll", defaulted),
                                           field<&View::hfov>("hfov"),
                                           field<&View::lens>("lens", defaulted),
                                       }};
    return spec;
}

const RecordSpec<Sample>& record_spec(const Sample*) {
    using enum Missing;
    using enum Written;
    // Each omit rule concerns writing alone and is paired with defaulted, so a key left out on
    // writing reads back as the default. shown is a second key accepted for visible.
    static const RecordSpec<Sample> spec{"Sample",
                                         {
                                             field<&Sample::id>("id"),
                                             field<&Sample::name>("name"),
                                             field<&Sample::ftp>("ftp", optional),
                                             field<&Sample::width>("width", defaulted),
                                             field<&Sample::look>("look", defaulted, omit_when_default),
                                             field<&Sample::side>("side", defaulted, omit_when_absent),
                                             field<&Sample::views>("views", defaulted, omit_when_empty),
                                             field<&Sample::flag>("flag", defaulted, omit_when_false),
                                             field<&Sample::visible>("visible", defaulted, always, "shown"),
                                             field<&Sample::when>("when", defaulted),
                                         }};
    return spec;
}

}  // namespace corvanta::json::test
