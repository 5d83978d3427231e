#pragma once
// Checks of one layer and the field checks it shares with other validation steps.
#include <map>
#include <optional>
#include <string>

#include "kelvo/overlay_dsl/document.h"
#include "kelvo/overlay_dsl/findings.h"

namespace kelvo::overlay_dsl {

using IdSet = std::set<std::string, std::less<>>;
using AssetsById = std::map<std::string, const OverlayAsset*, std::less<>>;

// The asset kinds a reference accepts: image layers take images and textures.
enum class AssetClass { Image, Lottie, Gltf };

void check_finite_vec3(const std::string& path, const Vec3& v, Findings& out);
void check_layer_timing(const std::string& path, double start, std::optional<double> duration,
                        std::optional<float> stretch, Findings& out);
void check_asset_reference(const std::string& path, const std::string& asset_id, AssetClass accepted,
                           const AssetsById& assets, Findings& out);
// The field, parameter or expression of a binding source, reported under prefix + ".field" etc.
void check_binding_source(const std::string& prefix, const BindingSource& source, const IdSet& parameter_ids,
                          Findings& out);

struct LayerTables {
    const IdSet& layer_ids;
    const IdSet& system_ids;
    const IdSet& parameter_ids;
    const IdSet& asset_ids;
    const AssetsById& assets_by_id;
};
void validate_layer(std::size_t index, const OverlayLayer& layer, const LayerTables& tables, Findings& out);

}  // namespace kelvo::overlay_dsl
