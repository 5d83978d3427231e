#pragma once
// Rule functions of the scene check; each appends its findings and never stops the walk.
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "kelvo/scene/scene.h"

namespace kelvo::scene {

using Findings = std::vector<SceneDiagnostic>;

void validate_positive(Findings& out, const std::string& path, float v);
void validate_non_negative(Findings& out, const std::string& path, float v);
void validate_color(Findings& out, const std::string& path, const Vec3& c);
void validate_direction(Findings& out, const std::string& path, const Vec3& d);
void validate_transform(Findings& out, const std::string& path, const SceneTransform& t);
// True when validate_transform would find nothing; lets callers skip building the path.
bool transform_is_valid(const SceneTransform& t);
void validate_matrix(Findings& out, const std::string& path, const Mat4& m);
void validate_node_reference(Findings& out, const std::string& path, const std::string& node,
                             const std::unordered_set<std::string_view>& declared);
void validate_shadow_map(Findings& out, const std::string& path, const SceneShadowMap& s);

}  // namespace kelvo::scene
