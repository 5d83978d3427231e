#pragma once
// The Pixel Segment glyph set has the 26 Latin letters only: names such as "Alpe d'Huez" or
// "Col du Télégraphe" show their accented letters as the base letter rather than dropping them.
#include <string>
#include <string_view>

namespace kelvo::pixel_segment {

// The text with accents and other combining marks removed and the letters that do not decompose
// (Ø, Æ, Œ, Ł, Đ, Þ, ı and their lower-case forms) spelled with base letters; everything else kept.
[[nodiscard]] std::string fold_to_base_letters(std::string_view text);

}  // namespace kelvo::pixel_segment
