#pragma once
// The liquid-text readout: a short text drawn as extruded, bevelled 3-D glyphs (font glyphs, block
// digits, a primitive shape or voxel cubes), shaded physically, with drop shadow, outline, character
// transitions, fire embers and fly-in sparkles, into an HDR colour target and a velocity target.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "gpu/binding.h"
#include "gpu/resources.h"
#include "kelvo/environment/environment_map.h"
#include "kelvo/liquid_text/area_lighting.h"
#include "kelvo/liquid_text/glyph_layout.h"
#include "kelvo/liquid_text/particle_pass.h"
#include "kelvo/text/material_params.h"
#include "kelvo/text_gl/glyph_gpu_mesh.h"

namespace kelvo::liquid_text {

inline constexpr const char* DEFAULT_FONT_KEY = "inter-bold";
inline constexpr std::string_view kGlyphCharacters = "0123456789.:";

enum class MatcapPreset : std::uint8_t { Chrome = 0, Gold = 1, Mercury = 2 };

// The caller-adjustable values, read at every prepare and encode.
struct ExtrudedGlyphSettings {
    float inflation = 0.0f;
    std::uint32_t sdf_resolution = 64;
    float tilt_degrees = 0.0f;
    kelvo::text::MaterialParams material{{1, 1, 1, 1}, {1.0f, 0.05f, 0.0f, 0.0f}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    // light 0 dir, colour, light 1 dir, colour, light 2 dir, colour, sky, ground
    std::array<std::array<float, 4>, 8> lights{{{0.5f, 0.8f, 0.6f, 0},
                                                {4.0f, 3.8f, 3.4f, 0},
                                                {-0.7f, -0.3f, 0.5f, 0},
                                                {0.44f, 0.56f, 0.8f, 0},
                                                {0.0f, 0.2f, -1.0f, 0},
                                                {3.5f, 3.5f, 3.5f, 0},
                                                {0.22f, 0.25f, 0.3f, 0},
                                                {0.1f, 0.09f, 0.08f, 0}}};
    float wobble_amp = 0.0f;
    float outline_width = 0.0f;  // 0 turns the outline pass off
    std::array<float, 3> outline_color{0, 0, 0};
    std::array<float, 2> shadow_offset{0, 0};  // both below 0.001 turn the shadow pass off
    std::array<float, 3> shadow_color{0, 0, 0};
    float shadow_opacity = 0.0f;
    float env_rotation = 0.0f;
    // Share of the target's height above the text's own frame (0..0.9): the text is fitted to the
    // frame below it, as it would be to a target of that size, and the view reaches up over it.
    float top_room = 0.0f;
    MatcapPreset matcap = MatcapPreset::Chrome;
    TransitionSettings transitions{true, 0.3f, 1, 0};
    bool shatter = false;
    bool fly_in = false;
    float fly_in_start = 0.0f;
    float fly_in_duration = 1.0f;
    std::vector<std::array<float, 3>> fly_in_from;
    std::vector<std::array<float, 3>> fly_in_to;
    std::uint32_t voxel_columns = 16;
    std::uint8_t shatter_trigger = 0;  // 1: newly shown characters assemble from their triangles
    float shatter_duration = 0.8f;
    std::uint32_t shatter_random_state = 12345;  // xorshift32 state, runs on across frames
};

// Bytes of the 336-byte scene block.
struct SceneGlobals {
    float view_proj[16];
    float lights[8][4];
    float anim[4];
    float absorption[4];
    float outline[4];
    float shadow[4];
    float ibl[4];
    float prev_view_proj[16];
};
static_assert(sizeof(SceneGlobals) == 336);

// Base colour RGB linearised with a 2.2 power (negative and NaN count as 0), the rest unchanged.
kelvo::text::MaterialParams material_for_upload(const kelvo::text::MaterialParams& m);

// Which passes encode records, in order.
struct PassPlan {
    bool shadow = false;
    bool outline = false;
};
PassPlan plan_passes(const ExtrudedGlyphSettings& s);

// Cube centres of the voxel look of one glyph, and the cell size.
struct VoxelCells {
    std::vector<std::array<float, 3>> centres;
    float cell = 0.01f;
};
// From a glyph's triangle centroids: a grid of `columns` columns over their bounds, four cubes in depth
// per marked cell, rows from the bottom.
VoxelCells voxel_cells(const std::vector<kelvo::text::Vec3>& centroids, std::uint32_t columns, float extrusion_em);

// How one triangle of a shattering glyph flies: its speed, offset, three angles (radians) and its
// distance from the glyph's middle relative to the farthest triangle.
struct TriangleFlight {
    float speed = 0.0f;
    std::array<float, 3> offset{0, 0, 0};
    std::array<float, 3> angles{0, 0, 0};
    float distance = 0.0f;
};
// Seven xorshift32 draws per triangle, in triangle order; `state` runs on.
std::vector<TriangleFlight> triangle_flights(const std::vector<kelvo::text::Vec3>& centroids, std::uint32_t& state);

// A font the caller hands in for when the asset root has no Inter Bold (or there is no root); the
// matcaps then fall back to a neutral grey.
struct FontFallback {
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
    std::string name;  // for messages
};

class ExtrudedGlyphRenderer {
public:
    // Needs a current GL 4.5 context. The environment and lighting are shared, not copied.
    static corvanta::Result<std::unique_ptr<ExtrudedGlyphRenderer>> create(
        corvanta::gpu::TextureFormat colour_format, std::uint32_t width, std::uint32_t height, float extrusion_em,
        float tilt_degrees, const kelvo::environment::EnvironmentMap& environment, const AreaLighting& lighting,
        std::optional<FontFallback> font_fallback = std::nullopt);
    ~ExtrudedGlyphRenderer();
    ExtrudedGlyphRenderer(const ExtrudedGlyphRenderer&) = delete;
    ExtrudedGlyphRenderer& operator=(const ExtrudedGlyphRenderer&) = delete;

    // Clamped to 0.08..1.5 em; true when the value changed and the caches were rebuilt.
    bool set_extrusion_em(float em);
    void rebuild_glyph_cache();
    void set_mode(ExtrudedTextMode mode);
    ExtrudedTextMode mode() const { return mode_; }
    float extrusion_em() const { return extrusion_em_; }

    void prepare(std::uint32_t width, std::uint32_t height, std::string_view text, float time);
    // Draws into `colour` (the constructor's format) and `velocity` (Rg16F), both of the prepared size.
    corvanta::Status encode(const corvanta::gpu::Texture& colour, const corvanta::gpu::Texture& velocity, std::string_view text);

    ExtrudedGlyphSettings settings;

    // The captured frame sampled by the reflections; none gives the opaque black fallback.
    void set_scene_texture(std::shared_ptr<const corvanta::gpu::Texture> texture) { scene_texture_ = std::move(texture); }

    // What the last prepare and encode did, for checks and tools.
    const std::vector<GlyphInstance>& records() const { return records_; }
    const std::vector<char32_t>& drawn_characters() const { return layout_.drawn(); }
    const std::vector<std::string>& last_passes() const { return last_passes_; }
    const std::map<char32_t, kelvo::text::GlyphMesh>& glyph_cache() const { return glyph_cache_; }
    const std::map<char32_t, kelvo::text::GlyphMesh>& block_digit_cache() const { return block_digit_cache_; }
    const std::map<char32_t, VoxelCells>& voxel_counts() const { return voxel_counts_; }
    bool has_primitive() const { return primitive_.has_value(); }
    std::uint32_t primitive_builds() const { return primitive_builds_; }
    // The depth texture's own size (a 0 x 0 request gives 1 x 1).
    std::array<std::uint32_t, 2> depth_size() const { return {depth_.width(), depth_.height()}; }
    std::size_t instance_capacity() const { return capacity_; }
    const TextParticles& particles() const { return *particles_; }
    const SceneGlobals& scene_globals() const { return globals_; }
    const std::vector<GlyphInstance>& triangle_records() const { return tri_records_; }

private:
    struct Font;
    struct ShatterState {
        std::vector<TriangleFlight> flights;
        bool has_flights = false;
        float start = 0.0f;
        float duration = 0.6f;
        std::uint8_t state = 0;  // 0 idle, 1 assembling, 2 breaking apart
    };
    struct TriangleSlice {
        char32_t character = 0;
        std::uint32_t first_record = 0;
        std::uint32_t triangles = 0;
    };
    struct PrimitiveMesh {
        corvanta::gpu::Buffer vertices, indices;
        std::uint32_t index_count = 0;
    };

    ExtrudedGlyphRenderer() = default;
    corvanta::Status create_depth_target(std::uint32_t width, std::uint32_t height);
    std::optional<float> font_middle() const;
    void upload_records(const std::vector<GlyphInstance>& records, std::size_t need, std::size_t minimum);
    void prepare_voxels(const std::vector<char32_t>& text, const Mat3& tilt);
    void prepare_particles(float time);
    void prepare_shatter(const std::vector<char32_t>& text, float time, const Mat3& tilt);
    void draw_triangles();
    void draw_text(const std::vector<char32_t>& text);
    void draw_mesh(const corvanta::gpu::Buffer& vertices, const corvanta::gpu::Buffer& indices, std::uint32_t index_count,
                   std::uint32_t first_record, std::uint32_t records);

    std::shared_ptr<const std::vector<std::uint8_t>> font_bytes_;
    std::string font_path_;
    std::unique_ptr<Font> font_;
    float extrusion_em_ = 0.54f;
    ExtrudedTextMode mode_ = ExtrudedTextMode::Glyphs;

    std::map<char32_t, kelvo::text::GlyphMesh> glyph_cache_;
    std::map<char32_t, kelvo::text::GlyphMesh> block_digit_cache_;
    // Ascending character order, so the voxel cube size never depends on hashing.
    std::map<char32_t, VoxelCells> voxel_counts_;
    std::optional<PrimitiveMesh> voxel_cube_;
    std::optional<PrimitiveMesh> primitive_;
    std::uint32_t primitive_builds_ = 0;

    corvanta::gpu::Buffer scene_globals_buffer_;
    corvanta::gpu::Buffer material_buffer_;
    corvanta::gpu::Buffer instances_;
    std::size_t capacity_ = 8;
    std::array<corvanta::gpu::Texture, 3> matcaps_;
    corvanta::gpu::Sampler matcap_sampler_, scene_sampler_;
    corvanta::gpu::Texture scene_fallback_;
    std::shared_ptr<const corvanta::gpu::Texture> scene_texture_;
    kelvo::environment::EnvironmentMap environment_;
    AreaLighting lighting_;
    corvanta::gpu::Program program_;
    corvanta::gpu::Program flat_program_;  // outline and shadow passes
    corvanta::gpu::GlName active_program_ = 0;
    corvanta::gpu::VertexArray vao_;
    corvanta::gpu::Texture depth_;
    std::uint32_t depth_width_ = 0, depth_height_ = 0;
    corvanta::gpu::Framebuffer framebuffer_;
    std::unique_ptr<TextParticles> particles_;
    bool particles_drawn_ = false;
    std::uint32_t spawned_ = 0;  // running count of spawned particles

    std::vector<ShatterState> shatter_;
    std::vector<GlyphInstance> tri_records_;
    std::vector<TriangleSlice> tri_slices_;
    corvanta::gpu::Buffer tri_instances_;
    corvanta::gpu::Buffer indirect_;
    std::size_t tri_capacity_ = 0;

    TextLayout layout_;
    std::vector<GlyphInstance> records_;
    SceneGlobals globals_{};
    std::optional<Mat4> prev_view_proj_;
    std::vector<std::string> last_passes_;
};

}  // namespace kelvo::liquid_text
