#pragma once
// The process-wide font database: the built-in faces (embedded, decoded once) and the system's
// faces from fontconfig, shared by the preview and every export thread.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "compositor/drawing/draw_target.h"

namespace corvanta::compositor::drawing::text {

// One face as the font pickers see it.
struct FaceInfo {
    std::string family;          // first family name of the face
    std::uint16_t weight = 400;  // CSS-style weight
    bool italic = false;         // italic or oblique
    bool built_in = false;
};

// A built-in face with its decoded OpenType data (lives for the whole run). For the GUI's own
// font atlas, which wants plain TrueType/OpenType bytes.
struct BuiltInFaceData {
    std::string family;
    std::uint16_t weight = 400;
    bool italic = false;
    std::string subset;
    std::span<const std::uint8_t> sfnt;
};

// All faces of the database, built-in first. Holds the database's write lock while it scans.
std::vector<FaceInfo> list_font_faces();

// The face tried first for a font (the one most characters are drawn in); empty when none.
FaceInfo primary_face_for(const Font& font);

// The built-in faces; forces the one-time start-up of the database.
std::vector<BuiltInFaceData> built_in_faces();

}  // namespace corvanta::compositor::drawing::text
