/*
 * Gives the JSON layer one field table per camera record, pairing each key with the struct member
 * it fills and with rules for absent or unwritten keys. Each overload takes a pointer that is
 * never read: its type alone picks the table. The tables nest as the structs do, a reframe holding
 * shots, and a shot holding its view, stops and the move it was made from. Each table is a
 * function-local static, built on the first call and handed out by reference from then on.
 */
#include "project/camera_shot.h"

namespace corvanta::project {

using json::field;
using enum json::Missing;
using enum json::Written;

// A view stored without roll_deg or lens still loads, while yaw, pitch and field of view carry no
// such allowance. Neither optional key has an omit rule, so a roll of 0 is still written out.
const json::RecordSpec<ProjectView>& record_spec(const ProjectView*) {
    static const json::RecordSpec<ProjectView> spec{"ProjectView",
                                                    {
                                                        field<&ProjectView::yaw_deg>("yaw_deg"),
                                                        field<&ProjectView::pitch_deg>("pitch_deg"),
                                                        field<&ProjectView::roll_deg>("roll_deg", defaulted),
                                                        field<&ProjectView::hfov_deg>("hfov_deg"),
                                                        field<&ProjectView::lens>("lens", defaulted),
                                                    }};
    return spec;
}

// The stop's time counts from its shot's start: with `at` 10 and `after` 2.5 the stop falls at
// 12.5 seconds. An unset curve leaves no key behind, so it reads back as unset and the shot's
// style goes on applying.
const json::RecordSpec<ProjectShotStop>& record_spec(const ProjectShotStop*) {
    static const json::RecordSpec<ProjectShotStop> spec{"ProjectShotStop",
                                                        {
                                                            field<&ProjectShotStop::after>("after"),
                                                            field<&ProjectShotStop::view>("view"),
                                                            field<&ProjectShotStop::curve>("curve", defaulted, omit_when_absent),
                                                        }};
    return spec;
}

// Side is left out when unset, but pace is written whatever its value.
const json::RecordSpec<MadeFrom>& record_spec(const MadeFrom*) {
    static const json::RecordSpec<MadeFrom> spec{"MadeFrom",
                                                 {
                                                     field<&MadeFrom::move>("move"),
                                                     field<&MadeFrom::side>("side", defaulted, omit_when_absent),
                                                     field<&MadeFrom::pace>("pace", defaulted),
                                                 }};
    return spec;
}

// What is omitted must equal what a missing key reads as. A shot with looks_at_me false and no
// stops writes neither key and loads back equal; changing either default would alter shots already
// saved.
const json::RecordSpec<ProjectCameraShot>& record_spec(const ProjectCameraShot*) {
    static const json::RecordSpec<ProjectCameraShot> spec{
        "ProjectCameraShot",
        {
            field<&ProjectCameraShot::name>("name"),
            field<&ProjectCameraShot::at>("at"),
            field<&ProjectCameraShot::hold>("hold"),
            field<&ProjectCameraShot::swing_in>("swing_in"),
            field<&ProjectCameraShot::swing_out>("swing_out"),
            field<&ProjectCameraShot::style>("style"),
            field<&ProjectCameraShot::curve_in>("curve_in", defaulted, omit_when_absent),
            field<&ProjectCameraShot::curve_out>("curve_out", defaulted, omit_when_absent),
            field<&ProjectCameraShot::view>("view"),
            field<&ProjectCameraShot::looks_at_me>("looks_at_me", defaulted, omit_when_false),
            field<&ProjectCameraShot::stops>("stops", defaulted, omit_when_empty),
            field<&ProjectCameraShot::made_from>("made_from", defaulted, omit_when_absent),
        }};
    return spec;
}

// The same pairing of defaults and omissions holds for `me` and `shots`, so a reframe with neither
// set loads back unchanged.
const json::RecordSpec<ProjectReframe>& record_spec(const ProjectReframe*) {
    static const json::RecordSpec<ProjectReframe> spec{"ProjectReframe",
                                                       {
                                                           field<&ProjectReframe::original>("original"),
                                                           field<&ProjectReframe::yaw_deg>("yaw_deg"),
                                                           field<&ProjectReframe::pitch_deg>("pitch_deg"),
                                                           field<&ProjectReframe::roll_deg>("roll_deg", defaulted),
                                                           field<&ProjectReframe::hfov_deg>("hfov_deg"),
                                                           field<&ProjectReframe::lens>("lens", defaulted),
                                                           field<&ProjectReframe::level_horizon>("level_horizon"),
                                                           field<&ProjectReframe::me>("me", defaulted, omit_when_absent),
                                                           field<&ProjectReframe::shots>("shots", defaulted, omit_when_empty),
                                                       }};
    return spec;
}

}  // namespace corvanta::project
