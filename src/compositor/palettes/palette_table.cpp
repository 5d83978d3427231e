/*
 * Holds the gradient palettes as constant stop tables and answers lookups from them. One array
 * ties an id, a display name and a stop table together, and both id lookups run through the same
 * linear search over it, so they can't disagree about which ids exist. They differ only on a miss:
 * one falls back to the first array entry, the other reports false.
 */
#include "compositor/palettes/palette_table.h"

#include <array>

namespace corvanta::compositor::drawing {

namespace {
// In this and the tables below the first number of a stop is its position, rising from 0.0 to 1.0,
// and the other three are the colour. Spacing may be uneven: here the stops sit at 0, 0.4, 0.6,
// 0.82 and 1.
constexpr ColorStop kDefault[] = {{0.0f, 0.78f, 0.78f, 0.82f},
                                  {0.4f, 0.88f, 0.88f, 0.9f},
                                  {0.6f, 0.91f, 0.44f, 0.23f},
                                  {0.82f, 0.88f, 0.14f, 0.16f},
                                  {1.0f, 1.0f, 0.2f, 0.22f}};
constexpr ColorStop kHeat[] = {{0.0f, 1.0f, 0.88f, 0.22f}, {0.55f, 1.0f, 0.48f, 0.13f}, {1.0f, 0.92f, 0.1f, 0.15f}};
constexpr ColorStop kVoltage[] = {{0.0f, 0.18f, 0.92f, 1.0f}, {0.55f, 0.12f, 0.35f, 1.0f}, {1.0f, 0.58f, 0.28f, 1.0f}};
constexpr ColorStop kPlasma[] = {{0.0f, 1.0f, 0.16f, 0.76f}, {0.5f, 0.55f, 0.18f, 1.0f}, {1.0f, 0.1f, 0.88f, 1.0f}};
constexpr ColorStop kSignal[] = {{0.0f, 0.2f, 0.95f, 0.42f}, {0.55f, 0.16f, 0.88f, 0.94f}, {1.0f, 0.95f, 1.0f, 0.96f}};
constexpr ColorStop kWarning[] = {{0.0f, 1.0f, 0.7f, 0.12f}, {0.55f, 1.0f, 0.34f, 0.08f}, {1.0f, 0.72f, 0.04f, 0.16f}};
constexpr ColorStop kIce[] = {{0.0f, 0.96f, 1.0f, 1.0f}, {0.5f, 0.3f, 0.92f, 1.0f}, {1.0f, 0.12f, 0.34f, 0.86f}};
constexpr ColorStop kAurora[] = {
    {0.0f, 0.18f, 0.95f, 0.66f}, {0.42f, 0.16f, 0.76f, 1.0f}, {0.72f, 0.58f, 0.28f, 1.0f}, {1.0f, 0.94f, 0.72f, 1.0f}};
constexpr ColorStop kAfterburner[] = {
    {0.0f, 1.0f, 0.78f, 0.24f}, {0.35f, 1.0f, 0.44f, 0.1f}, {0.7f, 0.94f, 0.12f, 0.12f}, {1.0f, 0.44f, 0.02f, 0.08f}};
constexpr ColorStop kNeonNoir[] = {
    {0.0f, 0.06f, 0.1f, 0.54f}, {0.38f, 0.58f, 0.18f, 1.0f}, {0.72f, 1.0f, 0.16f, 0.78f}, {1.0f, 0.18f, 0.92f, 1.0f}};
constexpr ColorStop kAcidRain[] = {
    {0.0f, 0.95f, 1.0f, 0.2f}, {0.45f, 0.58f, 1.0f, 0.1f}, {0.75f, 0.16f, 0.88f, 0.32f}, {1.0f, 0.05f, 0.42f, 0.2f}};
constexpr ColorStop kHologram[] = {
    {0.0f, 0.96f, 1.0f, 1.0f}, {0.32f, 0.58f, 0.96f, 1.0f}, {0.68f, 0.72f, 0.72f, 1.0f}, {1.0f, 1.0f, 0.78f, 0.96f}};
constexpr ColorStop kInfrared[] = {
    {0.0f, 1.0f, 0.08f, 0.14f}, {0.42f, 1.0f, 0.22f, 0.58f}, {0.72f, 0.66f, 0.14f, 0.96f}, {1.0f, 0.2f, 0.06f, 0.48f}};
constexpr ColorStop kMatrix[] = {
    {0.0f, 0.02f, 0.36f, 0.12f}, {0.45f, 0.12f, 0.86f, 0.22f}, {0.78f, 0.62f, 1.0f, 0.44f}, {1.0f, 0.94f, 1.0f, 0.86f}};
constexpr ColorStop kLaser[] = {
    {0.0f, 0.82f, 0.02f, 0.1f}, {0.45f, 1.0f, 0.16f, 0.08f}, {0.75f, 1.0f, 0.56f, 0.18f}, {1.0f, 1.0f, 0.96f, 0.74f}};
constexpr ColorStop kNightDrive[] = {
    {0.0f, 0.06f, 0.22f, 0.86f}, {0.38f, 0.1f, 0.86f, 0.94f}, {0.7f, 0.92f, 0.18f, 0.82f}, {1.0f, 1.0f, 0.64f, 0.36f}};
constexpr ColorStop kToxic[] = {
    {0.0f, 0.62f, 1.0f, 0.06f}, {0.42f, 0.96f, 1.0f, 0.08f}, {0.72f, 1.0f, 0.7f, 0.08f}, {1.0f, 1.0f, 0.22f, 0.1f}};

// The first entry must stay "default", because palette_by_id falls back to index 0. The size is
// written out: one entry too many doesn't compile, while one too few leaves a blank entry at the
// end that builtin_palettes would also hand out.
const std::array<GradientPalette, 17> kPalettes = {{
    {"default", "Default", kDefault},
    {"heat", "Heat", kHeat},
    {"voltage", "Voltage", kVoltage},
    {"plasma", "Plasma", kPlasma},
    {"signal", "Signal", kSignal},
    {"warning", "Warning", kWarning},
    {"ice", "Ice", kIce},
    {"aurora", "Aurora", kAurora},
    {"afterburner", "Afterburner", kAfterburner},
    {"neon-noir", "Neon Noir", kNeonNoir},
    {"acid-rain", "Acid Rain", kAcidRain},
    {"hologram", "Hologram", kHologram},
    {"infrared", "Infrared", kInfrared},
    {"matrix", "Matrix", kMatrix},
    {"laser", "Laser", kLaser},
    {"night-drive", "Night Drive", kNightDrive},
    {"toxic", "Toxic", kToxic},
}};

// Compares the id only, not the display name, so "neon-noir" matches and "Neon Noir" doesn't. The
// pointer is into the static array and needs no release.
const GradientPalette* find(std::string_view id) {
    for (const auto& p : kPalettes)
        if (p.id == id) return &p;
    // Null keeps an unknown id apart from a real "default", which is_known_palette depends on.
    return nullptr;
}
}  // namespace

std::span<const GradientPalette> builtin_palettes() { return kPalettes; }

const GradientPalette& palette_by_id(std::string_view id) {
    const GradientPalette* p = find(id);
    return p ? *p : kPalettes[0];
}

bool is_known_palette(std::string_view id) { return find(id) != nullptr; }

}  // namespace corvanta::compositor::drawing
