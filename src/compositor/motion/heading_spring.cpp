/*
 * Integrates the damped spring in equal sub-steps of at most 1/120 s, measuring the error afresh
 * along the shorter arc each time, so a heading going from 350 to 10 turns by +20 degrees.
 */
#include "compositor/motion/heading_spring.h"

#include <algorithm>
#include <cmath>

namespace corvanta::compositor::motion {

namespace {
double normalised(double degrees) {
    double r = std::fmod(degrees, 360.0);
    if (r < 0) r += 360.0;
    return r >= 360.0 ? 0.0 : r;  // -1e-15 + 360 rounds to 360
}

// Signed shortest difference from `from` to `to`, in [-180, 180).
double shortest(double from, double to) { return std::fmod(std::fmod(to - from, 360.0) + 540.0, 360.0) - 180.0; }
}  // namespace

int heading_sub_steps(double dt) {
    if (!(dt > 0)) return 0;
    const double n = std::ceil(dt * 120.0);
    // Compared as a double first, because casting an infinite or huge count to int is undefined. A
    // dt of 0.016 gives ceil(1.92) = 2.
    return n >= kMaxHeadingSubSteps ? kMaxHeadingSubSteps : std::max(1, static_cast<int>(n));
}

void heading_spring_step(HeadingSpring& spring, double target, double dt, const SpringParams& params) {
    if (!(dt > 0) || !(params.mass > 0)) return;
    target = normalised(target);
    const int n = heading_sub_steps(dt);
    const double h = std::fmin(dt, kMaxHeadingSubSteps * kHeadingSubStep) / n;
    for (int i = 0; i < n; ++i) {
        const double error = shortest(spring.angle, target);
        spring.velocity += (error * params.stiffness - spring.velocity * params.damping) / params.mass * h;
        spring.angle = normalised(spring.angle + h * spring.velocity);
    }
    // Snaps to rest, so the spring ends exactly on the target instead of creeping towards it.
    if (std::fabs(shortest(spring.angle, target)) < 0.05 && std::fabs(spring.velocity) < 0.5) {
        spring.angle = target;
        spring.velocity = 0;
    }
}

}  // namespace corvanta::compositor::motion
