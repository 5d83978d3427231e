#pragma once
// Checks of one layer and the field checks it shares with other validation steps.
#include <map>
#include <optional>
#include <string>
#include <unordered_map>

#include "core/text_helpers.h"
#include "kelvo/overlay_dsl/document.h"
#include "kelvo/overlay_dsl/findings.h"

namespace kelvo::overlay_dsl {

using IdSet = std::set<std::string, std::less<>>;
using AssetsById = std::map<std::string, const OverlayAsset*, std::less<>>;

// Blank ids are required; a repeated id names the most recent earlier position holding it.
template <typename T>
inline void check_ids(const std::string& section, const std::vector<T>& items, Findings& out) {
    std::unordered_map<std::string_view, std::size_t> seen;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string path = section + "[" + std::to_string(i) + "].id";
        const std::string& id = items[i].id;
        if (corvanta::is_blank(id)) {
            out.push_back({path, "id is required", "add a stable non-empty id"});
            continue;
        }
        auto [it, inserted] = seen.try_emplace(id, i);
        if (!inserted) {
            out.push_back({path, "duplicate id '" + id + "' also used at " + section + "[" + std::to_string(it->second) + "]",
                           "rename one of the ids so references resolve unambiguously"});
            it->second = i;
        }
    }
}

// The asset kinds a reference accepts: image layers take images and textures.
enum class AssetClass { Image, Lottie, Gltf };

void check_finite_vec3(const std::string& path, const Vec3& v, Findings& out);
void check_layer_timing(const std::string& path, double start, std::optional<double> duration, std::optional<float> stretch,
                        Findings& out);
void check_asset_reference(const std::string& path, const std::string& asset_id, AssetClass accepted, const AssetsById& assets,
                           Findings& out);
// The field, parameter or expression of a binding source, reported under prefix + ".field" etc.
void check_binding_source(const std::string& prefix, const BindingSource& source, const IdSet& parameter_ids, Findings& out);

struct LayerTables {
    const IdSet& layer_ids;
    const IdSet& system_ids;
    const IdSet& parameter_ids;
    const IdSet& asset_ids;
    const AssetsById& assets_by_id;
};
void validate_layer(std::size_t index, const OverlayLayer& layer, const LayerTables& tables, Findings& out);

}  // namespace kelvo::overlay_dsl
