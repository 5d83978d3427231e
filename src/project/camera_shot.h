#pragma once
// 360 reframing of a clip and its camera shots in file form; the same shot record is the element
// of the user's saved shots in the preferences.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/json/record.h"
#include "project/camera_enums.h"

namespace corvanta::project {

struct ProjectView {
    double yaw_deg = 0.0;
    double pitch_deg = 0.0;
    double roll_deg = 0.0;
    double hfov_deg = 0.0;
    double lens = 0.0;  // projection family: 0 perspective; the built-in planet and wide views use 1
    bool operator==(const ProjectView&) const = default;
};

struct ProjectShotStop {
    double after = 0.0;  // seconds after the shot's `at`
    ProjectView view;
    std::optional<ShotCurve> curve;  // absent: the shot's style applies
    bool operator==(const ProjectShotStop&) const = default;
};

struct MadeFrom {
    CameraMove move = CameraMove::Glance;
    std::optional<MoveSide> side;
    MovePace pace = MovePace::Normal;
    bool operator==(const MadeFrom&) const = default;
};

struct ProjectCameraShot {
    std::string name;
    double at = 0.0;
    double hold = 0.0;
    double swing_in = 0.0;
    double swing_out = 0.0;
    ShotCurve style = ShotCurve::Smooth;
    std::optional<ShotCurve> curve_in;
    std::optional<ShotCurve> curve_out;
    ProjectView view;
    bool looks_at_me = false;
    std::vector<ProjectShotStop> stops;
    std::optional<MadeFrom> made_from;
    bool operator==(const ProjectCameraShot&) const = default;
};

struct ProjectReframe {
    std::filesystem::path original;  // never rebased or checked while reading
    double yaw_deg = 0.0;
    double pitch_deg = 0.0;
    double roll_deg = 0.0;
    double hfov_deg = 0.0;
    double lens = 0.0;
    bool level_horizon = false;
    std::optional<std::array<double, 2>> me;  // rider direction: yaw, pitch
    std::vector<ProjectCameraShot> shots;
    bool operator==(const ProjectReframe&) const = default;
};

const json::RecordSpec<ProjectView>& record_spec(const ProjectView*);
const json::RecordSpec<ProjectShotStop>& record_spec(const ProjectShotStop*);
const json::RecordSpec<MadeFrom>& record_spec(const MadeFrom*);
const json::RecordSpec<ProjectCameraShot>& record_spec(const ProjectCameraShot*);
const json::RecordSpec<ProjectReframe>& record_spec(const ProjectReframe*);

}  // namespace corvanta::project
