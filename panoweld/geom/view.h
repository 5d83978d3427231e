#pragma once
// The flat picture a 360 stitch renders: view direction, field of view and lens shape.
#include "panoweld/geom/vec.h"

namespace panoweld::geom {

struct View {
    double yaw = 0;    // degrees, positive turns right (towards +x)
    double pitch = 0;  // degrees, positive looks up (towards -y)
    double roll = 0;   // degrees, positive turns the right direction towards down
    double fov = 90;   // horizontal field of view, degrees
    double k = 0;      // 0 rectilinear, 1 stereographic

    // Unit direction of the output position (u, v) of a width x height picture, in the frame the
    // view rotation is measured from. Callers pass pixel centres.
    Vec3 ray(double u, double v, double width, double height) const;
    // The same before the view rotation (the view axis is +z).
    Vec3 local_ray(double u, double v, double width, double height) const;
    // The same with the edge radius already known (per-pixel loops compute it once).
    Vec3 local_ray(double u, double v, double width, double height, double r_half) const;
    bool operator==(const View&) const = default;
};

// Ry(yaw) * Rx(pitch) * Rz(roll), angles in degrees.
Mat3 view_rotation(const View& view);
// Image-plane radius at the left and right edges: sin(fov/2)(k+1)/(cos(fov/2)+k).
double edge_radius(const View& view);

// Unit direction of an equirectangular picture position: the centre column looks forward, the
// top row straight up.
Vec3 equirect_dir(double u, double v, double width, double height);

}  // namespace panoweld::geom
