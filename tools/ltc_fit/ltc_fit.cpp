// Fits linearly transformed cosines to the GGX specular lobe (height-correlated Smith masking,
// no Fresnel) and writes the two 64 x 64 lookup tables the area lights read:
//   ltc1 (x, y) = the inverse transform's free terms (m00, m20, m02, m22) / m11
//   ltc2 (x, y) = (lobe magnitude, its Schlick weight, 0, horizon-clipped sphere factor)
// Columns follow roughness 0..1 (alpha = roughness^2), rows sqrt(1 - cos theta) 0..1 of the view
// angle; ltc2.w instead follows (cos elevation * 0.5 + 0.5, form-factor length) of a sphere light.
// Prints the fit's error and writes the tables as C++ constant data to the path given.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kN = 64;
constexpr double kPi = 3.14159265358979323846;
// Keeps the roughness 0 column finite: with alpha at 0, d() would be 0 / 0 where the half vector
// meets the normal.
constexpr double kMinAlpha = 1e-5;

struct V3 {
    double x = 0, y = 0, z = 0;
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(double s, V3 a) { return {s * a.x, s * a.y, s * a.z}; }
double dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double length(V3 a) { return std::sqrt(dot(a, a)); }
V3 normalize(V3 a) { return (1.0 / length(a)) * a; }

using M3 = std::array<std::array<double, 3>, 3>;  // [row][column]
V3 mul(const M3& m, V3 v) {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}
// The product applies b first, then a, to a vector.
M3 mul(const M3& a, const M3& b) {
    M3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) r[i][j] += a[i][k] * b[k][j];
    return r;
}
double det(const M3& m) {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}
// Cofactors over the determinant, so the matrix must not be singular. The floors on m11 and m22 in
// fit_column see to that for the fits.
M3 inverse(const M3& m) {
    const double d = det(m);
    M3 r{};
    r[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) / d;
    r[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / d;
    r[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / d;
    r[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) / d;
    r[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / d;
    r[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / d;
    r[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) / d;
    r[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / d;
    r[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / d;
    return r;
}

// GGX times cosine, as the shader's direct lights use it: D G2 / (4 N.V) with the
// height-correlated Smith G2. `pdf` is that of sampling L through the visible-normal-free
// D(h) h.z importance sampling below.
struct Ggx {
    double alpha;
    double lambda(double cos_theta) const {
        // At or below the horizon the tangent has no use; a huge lambda drives G2 to practically
        // nothing without dividing by zero.
        if (cos_theta <= 0) return 1e30;
        const double tan2 = (1 - cos_theta * cos_theta) / (cos_theta * cos_theta);
        return 0.5 * (-1 + std::sqrt(1 + alpha * alpha * tan2));
    }
    // Peaks at nh = 1 with 1 / (pi * alpha^2): about 1.27 for alpha 0.5, and far higher as alpha
    // shrinks.
    double d(double nh) const {
        const double a2 = alpha * alpha;
        const double k = nh * nh * (a2 - 1) + 1;
        return a2 / (kPi * k * k);
    }
    double eval(V3 v, V3 l, double& pdf) const {
        pdf = 0;
        if (v.z <= 0) return 0;
        const V3 h = normalize(v + l);
        const double vh = std::abs(dot(v, h));
        // Dividing by 4 * vh turns the density of half vectors into one of light directions. It is
        // set before the horizon test because a direction below the horizon has no value but can
        // still be drawn by sample(), and the combined densities must count it.
        pdf = d(h.z) * h.z / (4 * vh);
        if (l.z <= 0) return 0;
        const double g2 = 1 / (1 + lambda(v.z) + lambda(l.z));
        return d(h.z) * g2 / (4 * v.z);
    }
    // Inverts the distribution of D(h) h.z: u2 = 0.5 gives a half vector whose tangent is exactly
    // alpha. u2 must stay below 1, which the callers' cell midpoints ensure. The result may lie
    // below the horizon, where eval returns 0.
    V3 sample(V3 v, double u1, double u2) const {
        const double phi = 2 * kPi * u1;
        const double tan2 = alpha * alpha * u2 / (1 - u2);
        const double cos_t = 1 / std::sqrt(1 + tan2);
        const double sin_t = std::sqrt(std::max(0.0, 1 - cos_t * cos_t));
        const V3 h{sin_t * std::cos(phi), sin_t * std::sin(phi), cos_t};
        return 2 * dot(v, h) * h - v;
    }
};

// A cosine lobe moved by M: D(w) = cos(w') / pi * |det M^-1| / |M^-1 w|^3, w' = normalize(M^-1 w).
struct Ltc {
    // m11 and m22 stretch the lobe, m13 skews it, and x, y, z are the axes it stands in. m, m_inv
    // and det_inv are derived from these, so update() must run after a change to them and before
    // eval or sample. The amplitude only scales eval and needs no update.
    double m11 = 1, m22 = 1, m13 = 0, amplitude = 1;
    V3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
    M3 m{}, m_inv{};
    double det_inv = 1;
    void update() {
        const M3 frame{{{x.x, y.x, z.x}, {x.y, y.y, z.y}, {x.z, y.z, z.z}}};
        const M3 shape{{{m11, 0, m13}, {0, m22, 0}, {0, 0, 1}}};
        // The shape acts first, in the lobe's own axes, and the frame then turns the result into
        // the surface's space.
        m = mul(frame, shape);
        m_inv = inverse(m);
        det_inv = std::abs(det(m_inv));
    }
    double eval(V3 l) const {
        const V3 lo = mul(m_inv, l);
        const double len = length(lo);
        // Directions that map below the untransformed cosine lobe's horizon get no value.
        const double cos_t = std::max(0.0, lo.z / len);
        return amplitude * cos_t / kPi * det_inv / (len * len * len);
    }
    // Draws a cosine-weighted direction, by lifting a uniform point of the disc onto the
    // hemisphere, and moves it by M. Its density is therefore eval / amplitude, which the error
    // integrals rely on.
    V3 sample(double u1, double u2) const {
        const double r = std::sqrt(u1), phi = 2 * kPi * u2;
        const V3 w{r * std::cos(phi), r * std::sin(phi), std::sqrt(std::max(0.0, 1 - u1))};
        return normalize(mul(m, w));
    }
};

// Per axis: one fit_error call evaluates both lobes 32 * 32 * 2 = 2048 times, and the simplex
// calls it again for each trial point.
constexpr int kFitSamples = 32;
constexpr int kMomentSamples = 64;

struct Moments {
    double magnitude = 0, fresnel = 0;
    V3 average;
};

// Integrates the lobe by importance sampling over a fixed grid of midpoints, so the results are
// the same on each run. The average direction is weighted by the lobe's value and becomes the
// fit's main axis.
Moments moments(const Ggx& brdf, V3 v) {
    Moments out;
    for (int j = 0; j < kMomentSamples; ++j)
        for (int i = 0; i < kMomentSamples; ++i) {
            const double u1 = (i + 0.5) / kMomentSamples, u2 = (j + 0.5) / kMomentSamples;
            const V3 l = brdf.sample(v, u1, u2);
            double pdf;
            const double f = brdf.eval(v, l, pdf);
            // Skipped samples still count in n below: they stand for directions where the lobe is
            // zero, and leaving them out of n would inflate the magnitude.
            if (pdf <= 0 || f <= 0) continue;
            const double w = f / pdf;
            const double vh = std::max(0.0, dot(v, normalize(v + l)));
            out.magnitude += w;
            // Keeping the Schlick factor apart lets a reflectance F0 be applied later as F0 *
            // magnitude + (1 - F0) * fresnel.
            out.fresnel += w * std::pow(1 - vh, 5);
            out.average = out.average + w * l;
        }
    const double n = kMomentSamples * kMomentSamples;
    out.magnitude /= n;
    out.fresnel /= n;
    // With y at zero, the axes fit_column builds from this vector are exactly perpendicular and of
    // unit length.
    out.average.y = 0;  // isotropic lobes keep to the plane of incidence
    out.average = normalize(out.average);
    return out;
}

// Multiple-importance-sampled cubed difference between the lobe and the fit.
double fit_error(const Ltc& ltc, const Ggx& brdf, V3 v) {
    double error = 0;
    for (int j = 0; j < kFitSamples; ++j)
        for (int i = 0; i < kFitSamples; ++i) {
            const double u1 = (i + 0.5) / kFitSamples, u2 = (j + 0.5) / kFitSamples;
            // Draws one direction from each lobe per cell. The fit's samples catch places where it
            // is bright and GGX is dark, GGX's the reverse; dividing by the summed densities keeps
            // either kind from getting an enormous weight.
            for (int pass = 0; pass < 2; ++pass) {
                const V3 l = pass == 0 ? ltc.sample(u1, u2) : brdf.sample(v, u1, u2);
                double pdf_brdf;
                const double f = brdf.eval(v, l, pdf_brdf);
                const double g = ltc.eval(l);
                // eval carries the amplitude, so dividing it out leaves the density sample() draws
                // with.
                const double pdf_ltc = g / ltc.amplitude;
                const double pdf = pdf_ltc + pdf_brdf;
                if (pdf <= 0) continue;
                // The cube makes a few large differences cost more than many small ones, which
                // pulls the fit towards the lobe's peak.
                const double e = std::abs(f - g);
                error += e * e * e / pdf;
            }
        }
    return error / (2.0 * kFitSamples * kFitSamples);
}

// Relative L1 difference, for the report: integral |f - ltc| / magnitude.
double relative_l1(const Ltc& ltc, const Ggx& brdf, V3 v) {
    double sum = 0;
    for (int j = 0; j < kFitSamples; ++j)
        for (int i = 0; i < kFitSamples; ++i) {
            const double u1 = (i + 0.5) / kFitSamples, u2 = (j + 0.5) / kFitSamples;
            for (int pass = 0; pass < 2; ++pass) {
                const V3 l = pass == 0 ? ltc.sample(u1, u2) : brdf.sample(v, u1, u2);
                double pdf_brdf;
                const double f = brdf.eval(v, l, pdf_brdf);
                const double g = ltc.eval(l);
                const double pdf = g / ltc.amplitude + pdf_brdf;
                if (pdf > 0) sum += std::abs(f - g) / pdf;
            }
        }
    return sum / (2.0 * kFitSamples * kFitSamples) / ltc.amplitude;
}

// Downhill simplex over n parameters.
template <class F>
std::vector<double> nelder_mead(F f, std::vector<double> start, double step, int iterations) {
    const std::size_t n = start.size();
    // The simplex is the start point plus one point per parameter, each moved by `step` along its
    // own axis.
    std::vector<std::vector<double>> p(n + 1, start);
    for (std::size_t i = 0; i < n; ++i) p[i + 1][i] += step;
    std::vector<double> y(n + 1);
    for (std::size_t i = 0; i <= n; ++i) y[i] = f(p[i]);
    // Moves along the line from c through w: with c = 4 and w = 6, t = -1 gives 2 (reflection), -2
    // gives 0 (expansion), and -0.5 and 0.5 give 3 and 5 (the two contractions).
    auto along = [&](const std::vector<double>& c, const std::vector<double>& w, double t) {
        std::vector<double> r(n);
        for (std::size_t k = 0; k < n; ++k) r[k] = c[k] + t * (w[k] - c[k]);
        return r;
    };
    for (int it = 0; it < iterations; ++it) {
        // Sorting indices keeps each point with its value. Afterwards p[0] is the best and p[n]
        // the worst, which the steps below depend on.
        std::vector<std::size_t> order(n + 1);
        for (std::size_t i = 0; i <= n; ++i) order[i] = i;
        std::sort(order.begin(), order.end(), [&](auto a, auto b) { return y[a] < y[b]; });
        std::vector<std::vector<double>> sp(n + 1);
        std::vector<double> sy(n + 1);
        for (std::size_t i = 0; i <= n; ++i) sp[i] = p[order[i]], sy[i] = y[order[i]];
        p = sp, y = sy;
        if (std::abs(y[n] - y[0]) <= 1e-12 * (std::abs(y[0]) + 1e-30)) break;
        // The centroid leaves out the worst point, the one about to be moved across it.
        std::vector<double> c(n, 0.0);
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t k = 0; k < n; ++k) c[k] += p[i][k] / n;
        const auto r = along(c, p[n], -1.0);
        const double yr = f(r);
        // A new best suggests the direction is good, so a point twice as far is tried and the
        // better of the two kept.
        if (yr < y[0]) {
            const auto e = along(c, p[n], -2.0);
            const double ye = f(e);
            if (ye < yr)
                p[n] = e, y[n] = ye;
            else
                p[n] = r, y[n] = yr;
        } else if (yr < y[n - 1]) {
            // Good enough not to be the worst again. With a single parameter y[n - 1] is y[0], so
            // this branch is never reached.
            p[n] = r, y[n] = yr;
        } else {
            // Contracts on the reflected side if the reflection at least beat the worst point,
            // otherwise on the worst point's own side.
            const bool outside = yr < y[n];
            const auto k = along(c, p[n], outside ? -0.5 : 0.5);
            const double yk = f(k);
            if (yk < (outside ? yr : y[n])) {
                p[n] = k, y[n] = yk;
            } else {
                // Nothing along the line helped, so every point moves halfway to the best one,
                // which keeps its place and value.
                for (std::size_t i = 1; i <= n; ++i) {
                    p[i] = along(p[0], p[i], 0.5);
                    y[i] = f(p[i]);
                }
            }
        }
    }
    // The last pass may have replaced points after its sort, so p[0] need not be the best here.
    std::size_t best = 0;
    for (std::size_t i = 1; i <= n; ++i)
        if (y[i] < y[best]) best = i;
    return p[best];
}

struct Entry {
    std::array<float, 4> ltc1{}, ltc2{};
    double error = 0;
};

// Row 32 has s = 0.508, so cos theta = 1 - 0.258 = 0.742, about 42 degrees. The cap at 1.57, just
// short of pi / 2, keeps v.z above zero in row 63; at zero eval would return nothing and the
// moments would have no direction to normalize.
V3 view_at(int row) {
    const double s = row / double(kN - 1);
    const double theta = std::min(std::acos(std::max(0.0, 1 - s * s)), 1.57);
    return {std::sin(theta), 0, std::cos(theta)};
}

// One roughness column, from the normal view towards grazing, each fit starting from the last.
void fit_column(int column, std::vector<Entry>& table) {
    const double roughness = column / double(kN - 1);
    const Ggx brdf{std::max(roughness * roughness, kMinAlpha)};
    Ltc ltc;
    // These carry each row's result into the next as its starting point, so the rows must run in
    // order.
    double m11 = brdf.alpha, m22 = brdf.alpha, m13 = 0;
    for (int row = 0; row < kN; ++row) {
        const V3 v = view_at(row);
        const Moments mo = moments(brdf, v);
        // Magnitude and main axis come straight from the moments, which leaves the search only the
        // three shape terms.
        ltc.amplitude = mo.magnitude;
        ltc.z = mo.average;
        ltc.x = normalize({mo.average.z, 0, -mo.average.x});
        ltc.y = {0, 1, 0};
        // Seen along the normal the lobe is round, so one width serves both axes, the skew is zero
        // and the search has one parameter.
        const bool isotropic = row == 0;
        auto objective = [&](const std::vector<double>& p) {
            Ltc t = ltc;
            // The simplex is free to step to zero or below; the floor keeps the trial matrix
            // invertible.
            t.m11 = std::max(p[0], 1e-7);
            t.m22 = isotropic ? t.m11 : std::max(p[1], 1e-7);
            t.m13 = isotropic ? 0.0 : p[2];
            t.update();
            return fit_error(t, brdf, v);
        };
        std::vector<double> start = isotropic ? std::vector<double>{m11} : std::vector<double>{m11, m22, m13};
        // The first step is 5 percent of the width, but not below 5e-6: at alpha 1e-5 it is half
        // the width, so the search still moves.
        const auto best = nelder_mead(objective, start, 0.05 * std::max(m11, 1e-4), 300);
        // The simplex returns its raw parameters, so the objective's limits are applied again to
        // get the shape that was actually scored.
        m11 = std::max(best[0], 1e-7);
        m22 = isotropic ? m11 : std::max(best[1], 1e-7);
        m13 = isotropic ? 0.0 : best[2];
        ltc.m11 = m11, ltc.m22 = m22, ltc.m13 = m13;
        ltc.update();
        M3 inv = ltc.m_inv;
        // Scaling the inverse doesn't change the direction it maps to, so its middle term is made
        // 1 and needn't be stored. The other terms in the y row and column are zero, since neither
        // frame nor shape mixes y with x or z, and four numbers remain.
        const double s = inv[1][1];
        Entry& e = table[row * kN + column];
        e.ltc1 = {float(inv[0][0] / s), float(inv[2][0] / s), float(inv[0][2] / s), float(inv[2][2] / s)};
        e.ltc2[0] = float(mo.magnitude);
        e.ltc2[1] = float(mo.fresnel);
        e.error = relative_l1(ltc, brdf, v);
    }
}

// The share of a sphere light's form factor left above the horizon: a cap of angular radius
// asin(sqrt(len)) whose centre lies at cos(elevation) = z; 1 when wholly overhead.
double sphere_clip(double z, double len) {
    if (len <= 0) return z <= 0 ? 0.0 : 1.0;
    // A cap centred overhead has form factor sin^2(sigma), so len = 0.25 means a radius of 30
    // degrees.
    const double sigma = std::asin(std::min(1.0, std::sqrt(len)));
    const double sin_w = std::sqrt(std::max(0.0, 1 - z * z));
    constexpr int kPolar = 256, kAzimuth = 512;
    double sum = 0;
    for (int i = 0; i < kPolar; ++i) {
        const double phi = (i + 0.5) / kPolar * sigma;
        for (int j = 0; j < kAzimuth; ++j) {
            const double psi = (j + 0.5) / kAzimuth * 2 * kPi;
            // Height of a direction phi away from the cap's centre and psi around it; those below
            // the horizon add nothing.
            const double dz = std::cos(phi) * z - std::sin(phi) * std::cos(psi) * sin_w;
            if (dz > 0) sum += dz * std::sin(phi);
        }
    }
    // Cell size times the sum, over pi, is the clipped form factor. A cap wholly above the horizon
    // gives z * len, so the result is z itself: z = 0.5 with len = 0.1 yields 0.5.
    const double ff = sum * (sigma / kPolar) * (2 * kPi / kAzimuth) / kPi;
    return std::clamp(ff / len, 0.0, 1.0);
}

void write_table(std::ofstream& out, const char* name, const std::vector<Entry>& table, bool second) {
    out << "alignas(16) const float " << name << "[" << kN * kN * 4 << "] = {\n";
    char buf[64];
    for (int i = 0; i < kN * kN; ++i) {
        const auto& v = second ? table[i].ltc2 : table[i].ltc1;
        out << "   ";
        for (float f : v) {
            // Nine significant digits are enough to read back the same float.
            std::snprintf(buf, sizeof buf, " %.9g,", double(f));
            out << buf;
        }
        out << "\n";
    }
    out << "};\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ltc_fit <output.cpp>\n");
        return 2;
    }
    std::vector<Entry> table(kN * kN);
    // hardware_concurrency may return 0, hence the floor of one thread.
    const unsigned threads = std::max(1u, std::min(3u, std::thread::hardware_concurrency()));
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            // With three threads, thread 1 takes columns 1, 4, 7 and so on. No lock is needed: the
            // table keeps its size and no two threads write the same entry. A column can't be
            // split between threads, as each row starts from the one before.
            for (int c = static_cast<int>(t); c < kN; c += static_cast<int>(threads)) fit_column(c, table);
        });
    for (auto& t : pool) t.join();
    // Fills the channel fit_column leaves alone, on axes of its own: x = 0..63 gives z = -1..1 and
    // y = 0..63 gives len = 0..1.
    for (int y = 0; y < kN; ++y)
        for (int x = 0; x < kN; ++x)
            table[y * kN + x].ltc2[3] = float(sphere_clip(x / double(kN - 1) * 2 - 1, y / double(kN - 1)));

    double sum = 0, worst = 0;
    int worst_at = 0;
    for (int i = 0; i < kN * kN; ++i) {
        sum += table[i].error;
        // One index holds both places: 2080 is row 2080 / 64 = 32, column 2080 % 64 = 32.
        if (table[i].error > worst) worst = table[i].error, worst_at = i;
    }
    std::printf("fit error (integral |GGX - LTC| / magnitude): mean %.4f, worst %.4f at roughness %d/63, view row %d/63\n",
                sum / (kN * kN), worst, worst_at % kN, worst_at / kN);
    for (int row : {0, 16, 32, 48, 63}) {
        std::printf("  row %2d:", row);
        for (int col : {0, 8, 16, 32, 48, 63}) std::printf(" %.4f", table[row * kN + col].error);
        std::printf("\n");
    }
    auto show = [&](const char* what, int x, int y) {
        const auto& e = table[y * kN + x];
        std::printf("%s (%d, %d): ltc1 (%.6g, %.6g, %.6g, %.6g) ltc2 (%.6g, %.6g, %.6g, %.6g)\n", what, x, y, e.ltc1[0],
                    e.ltc1[1], e.ltc1[2], e.ltc1[3], e.ltc2[0], e.ltc2[1], e.ltc2[2], e.ltc2[3]);
    };
    show("entry", 0, 0);
    show("entry", 1, 0);
    show("entry", 32, 32);
    show("entry", 63, 0);
    show("entry", 0, 63);

    // Opened only once the tables are done; an existing file at that path is replaced.
    std::ofstream out(argv[1]);
    out << "// Written by tools/ltc_fit: linearly transformed cosine fits of the GGX lobe, 64 x 64 entries of\n"
           "// four floats each, row y (view angle) by column x (roughness).\n"
           "// clang-format off\n"
           "#include \"kelvo/liquid_text/ltc_tables.h\"\n\nnamespace kelvo::liquid_text {\n\n";
    write_table(out, "kLtc1Data", table, false);
    out << "\n";
    write_table(out, "kLtc2Data", table, true);
    out << "\n}  // namespace kelvo::liquid_text\n";
    // A stream's failure state sticks, so this one test also covers a failed open.
    return out ? 0 : 1;
}
