#pragma once
// The area lights' lookup tables, fitted by tools/ltc_fit and kept as constant data: 64 x 64 entries
// of four floats, entry (x, y) at y * 64 + x, x following roughness and y sqrt(1 - cos theta).
//   ltc1: the inverse transform's terms (m00, m20, m02, m22), divided by its m11
//   ltc2: the GGX lobe's magnitude, its Schlick share, 0, and the sphere-light horizon factor
namespace kelvo::liquid_text {

extern const float kLtc1Data[64 * 64 * 4];
extern const float kLtc2Data[64 * 64 * 4];

}  // namespace kelvo::liquid_text
