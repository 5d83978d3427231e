#pragma once
// Stand-in Apex models written at build time: enamel bodies, a glyph library cut from a font's
// outlines (or of 5 x 7 dot-matrix characters without one) ("Glyph_" nodes), the moving "Live_" nodes or the chronograph's "Needle", a small
// studio HDR and a soft occlusion image. No art ships in the repository.
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace kelvo_stand_ins {

// 5 x 7 dot-matrix rows by character name ("A", "0", "dash", "plus"...), top row first, bit 4 = left.
const std::map<std::string, std::array<std::uint8_t, 7>>& dot_matrix_rows();

// kind: "elevation", "power", "heart_rate" or "cadence"; writes Instrument.glb, Studio.hdr and
// Occlusion.png into `folder`. Empty on success, else the failure.
// With a font, the glyph library is cut from its outlines; without, the dot matrix.
std::string write_apex_instrument(const std::filesystem::path& folder, const std::string& kind,
                                  const std::filesystem::path& font = {});
// ApexChronograph.glb, ApexStudio.hdr and ApexOcclusion.png; without_needle leaves the needle out.
std::string write_apex_chronograph(const std::filesystem::path& folder, bool without_needle = false,
                                   const std::filesystem::path& font = {});

}  // namespace kelvo_stand_ins
