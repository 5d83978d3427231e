#pragma once
// Small double-precision vector and rotation maths of the stitching code. Axes: x right, y down,
// z forward, right-handed; matrices are column-major and act on column vectors.
#include <array>
#include <cmath>

namespace panoweld::geom {

// A distinct type (not an alias of std::array) so that its operators are found from every namespace.
struct Vec3 : std::array<double, 3> {};

inline constexpr double kPi = 3.141592653589793;
inline constexpr double kDegToRad = 0.017453292519943295;

inline Vec3 operator+(const Vec3& a, const Vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline Vec3 operator-(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline Vec3 operator*(const Vec3& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
inline Vec3 operator*(double s, const Vec3& a) { return a * s; }
inline double dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline double length(const Vec3& a) { return std::sqrt(dot(a, a)); }

struct Mat3 {
    std::array<double, 9> m{1, 0, 0, 0, 1, 0, 0, 0, 1};  // column-major

    static Mat3 identity() { return {}; }
    static Mat3 from_columns(const Vec3& c0, const Vec3& c1, const Vec3& c2) {
        return {{c0[0], c0[1], c0[2], c1[0], c1[1], c1[2], c2[0], c2[1], c2[2]}};
    }
    double at(int row, int col) const { return m[static_cast<std::size_t>(col * 3 + row)]; }
    double& at(int row, int col) { return m[static_cast<std::size_t>(col * 3 + row)]; }
    Vec3 column(int c) const { return {at(0, c), at(1, c), at(2, c)}; }
    Vec3 row(int r) const { return {at(r, 0), at(r, 1), at(r, 2)}; }

    Vec3 operator*(const Vec3& v) const {
        return {at(0, 0) * v[0] + at(0, 1) * v[1] + at(0, 2) * v[2], at(1, 0) * v[0] + at(1, 1) * v[1] + at(1, 2) * v[2],
                at(2, 0) * v[0] + at(2, 1) * v[1] + at(2, 2) * v[2]};
    }
    Mat3 operator*(const Mat3& o) const {
        Mat3 r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) r.at(i, j) = at(i, 0) * o.at(0, j) + at(i, 1) * o.at(1, j) + at(i, 2) * o.at(2, j);
        return r;
    }
    Mat3 transposed() const {
        Mat3 r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) r.at(i, j) = at(j, i);
        return r;
    }
    bool operator==(const Mat3&) const = default;
};

// The right-handed elementary rotations, angles in radians.
inline Mat3 rot_x(double t) {
    double c = std::cos(t), s = std::sin(t);
    return Mat3::from_columns({1, 0, 0}, {0, c, s}, {0, -s, c});
}
inline Mat3 rot_y(double t) {
    double c = std::cos(t), s = std::sin(t);
    return Mat3::from_columns({c, 0, -s}, {0, 1, 0}, {s, 0, c});
}
inline Mat3 rot_z(double t) {
    double c = std::cos(t), s = std::sin(t);
    return Mat3::from_columns({c, s, 0}, {-s, c, 0}, {0, 0, 1});
}

// Rodrigues: v turned by angle a (radians, right-handed) about the unit axis k.
inline Vec3 rotate_about(const Vec3& v, const Vec3& k, double a) {
    double c = std::cos(a), s = std::sin(a);
    return v * c + cross(k, v) * s + k * (dot(k, v) * (1.0 - c));
}

}  // namespace panoweld::geom
