/*
 * Supplies the two record_spec overloads that pair members of StoredSidebarWidths and
 * ProjectDisplay with text names. The pointer argument is unnamed and never read, so its type
 * alone picks the overload. ProjectDisplay holds a StoredSidebarWidths, so the first spec
 * describes the type of one member listed in the second.
 */
#include "project/display_records.h"

namespace corvanta::project {

using json::field;
using enum json::Missing;
using enum json::Written;

const json::RecordSpec<StoredSidebarWidths>& record_spec(const StoredSidebarWidths*) {
    using S = StoredSidebarWidths;
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. When several threads arrive at once, one initialises it and the others wait.
    static const json::RecordSpec<S> spec{"StoredSidebarWidths",
                                          {
                                              field<&S::left>("left", defaulted),
                                              field<&S::right>("right", defaulted),
                                          }};
    return spec;
}

const json::RecordSpec<ProjectDisplay>& record_spec(const ProjectDisplay*) {
    using D = ProjectDisplay;
    static const json::RecordSpec<D> spec{
        "ProjectDisplay",
        {
            field<&D::unit_system>("unit_system", defaulted),
            field<&D::sidebar_widths>("sidebar_widths", defaulted),
            field<&D::ftp>("ftp", defaulted),
            field<&D::cp>("cp", defaulted),
            field<&D::w_prime>("w_prime", defaulted),
            field<&D::max_hr>("max_hr", defaulted),
            field<&D::max_hr_source>("max_hr_source", defaulted),
            field<&D::max_hr_offset>("max_hr_offset", defaulted),
            field<&D::rider_weight_kg>("rider_weight_kg", defaulted),
            field<&D::target_finish_seconds>("target_finish_seconds", defaulted, omit_when_absent),
            field<&D::target_distance_m>("target_distance_m", defaulted, omit_when_absent),
        }};
    return spec;
}

}  // namespace corvanta::project
