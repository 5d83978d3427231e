#pragma once
// The damped spring a displayed heading follows, so a compass needle or map turns smoothly and
// along the shorter arc.
namespace corvanta::compositor::motion {

struct HeadingSpring {
    double angle = 0;     // degrees, in [0, 360)
    double velocity = 0;  // degrees per second
};

struct SpringParams {
    double stiffness = 170;
    double damping = 26;
    double mass = 1;
};
inline constexpr SpringParams kHeadingSpringParams{};

// The sub-step of the integration, and the most sub-steps one call takes: a dt beyond 10 s (after
// a suspend) advances as 10 s.
inline constexpr double kHeadingSubStep = 1.0 / 120.0;
inline constexpr int kMaxHeadingSubSteps = 1200;

// Advances the spring by `dt` seconds towards `target` degrees.
void heading_spring_step(HeadingSpring& spring, double target, double dt, const SpringParams& params = kHeadingSpringParams);

// The number of sub-steps `heading_spring_step` takes for `dt`.
int heading_sub_steps(double dt);

}  // namespace corvanta::compositor::motion
