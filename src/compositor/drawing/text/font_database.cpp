/*
 * Resolves a requested font to an ordered list of loaded faces, and a single character to a system
 * face that has it. On first use the singleton decodes the embedded files to plain OpenType and
 * opens Cairo and HarfBuzz handles for them; system faces are found through fontconfig and opened
 * on demand. Font requests pass through a small per-thread cache, then shared maps behind a
 * reader-writer lock, and only a miss in both builds a chain. Stored faces stay in the database,
 * so the raw Face pointers handed out remain valid.
 */
#include "compositor/drawing/text/font_database.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <map>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <unordered_map>
#include <variant>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include "compositor/drawing/fonts/embedded_fonts.h"
#include "compositor/drawing/text/font_internal.h"
#include "core/log.h"
#include "core/text_helpers.h"

namespace corvanta::compositor::drawing::text {

namespace {

constexpr std::string_view k_log = "corvanta::compositor::drawing::text";
constexpr const char* k_dejavu_path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* k_dejavu_bold_path = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Writes the low 16 bits of x high byte first, as sfnt files need: 0x1234 becomes 0x12, 0x34. The
// vector must already reach past at + 1.
void put_u16(std::vector<std::uint8_t>& v, size_t at, std::uint32_t x) {
    v[at] = static_cast<std::uint8_t>(x >> 8);
    v[at + 1] = static_cast<std::uint8_t>(x);
}
void put_u32(std::vector<std::uint8_t>& v, size_t at, std::uint32_t x) {
    put_u16(v, at, x >> 16);
    put_u16(v, at + 2, x & 0xFFFF);
}

// WOFF/WOFF2 -> plain OpenType, by reading every table back through FreeType. HarfBuzz needs
// sfnt data, and owning it lets FreeType and HarfBuzz each read the bytes without sharing a face.
std::vector<std::uint8_t> to_sfnt(FT_Library lib, std::span<const std::uint8_t> bytes) {
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(lib, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face) != 0) return {};
    struct Table {
        FT_ULong tag;
        std::vector<std::uint8_t> data;
    };
    std::vector<Table> tables;
    for (FT_UInt i = 0;; ++i) {
        FT_ULong tag = 0, length = 0;
        // FreeType reports an error past the last table, which ends the loop. A face that is not
        // sfnt-based fails at index 0 and leaves the list empty.
        if (FT_Sfnt_Table_Info(face, i, &tag, &length) != 0) break;
        Table t{tag, std::vector<std::uint8_t>(length)};
        FT_ULong len = length;
        if (length > 0 && FT_Load_Sfnt_Table(face, tag, 0, t.data.data(), &len) != 0) continue;
        tables.push_back(std::move(t));
    }
    FT_Done_Face(face);
    if (tables.empty()) return {};
    // The sfnt directory lists its tables in ascending tag order, so that readers can search it by
    // halving.
    std::sort(tables.begin(), tables.end(), [](const Table& a, const Table& b) { return a.tag < b.tag; });
    const bool cff =
        std::any_of(tables.begin(), tables.end(), [](const Table& t) { return t.tag == FT_MAKE_TAG('C', 'F', 'F', ' '); });
    const auto n = static_cast<std::uint32_t>(tables.size());
    // The header holds search values built from the largest power of two not above the table
    // count. With 10 tables pow2 is 8 and log2 is 3, so the fields are 128, 3 and 160 - 128 = 32.
    std::uint32_t pow2 = 1, log2 = 0;
    while (pow2 * 2 <= n) {
        pow2 *= 2;
        ++log2;
    }
    // Table data starts after the 12-byte header and a 16-byte record per table, at 172 for 10
    // tables. Tables are padded to a multiple of four, so 5 bytes take up 8; the zero fill of out
    // supplies the padding.
    size_t offset = 12 + 16 * tables.size();
    size_t total = offset;
    for (const auto& t : tables) total += (t.data.size() + 3) & ~size_t{3};
    std::vector<std::uint8_t> out(total, 0);
    put_u32(out, 0, cff ? 0x4F54544Fu : 0x00010000u);
    put_u16(out, 4, n);
    put_u16(out, 6, pow2 * 16);
    put_u16(out, 8, log2);
    put_u16(out, 10, n * 16 - pow2 * 16);
    for (size_t i = 0; i < tables.size(); ++i) {
        const auto& t = tables[i];
        // The checksum is the wrapping 32-bit sum of the table's big-endian words, with bytes
        // missing from the last word read as zero.
        std::uint32_t sum = 0;
        for (size_t k = 0; k < t.data.size(); k += 4) {
            std::uint32_t word = 0;
            for (size_t b = 0; b < 4; ++b) word = (word << 8) | (k + b < t.data.size() ? t.data[k + b] : 0);
            sum += word;
        }
        const size_t rec = 12 + 16 * i;
        put_u32(out, rec, static_cast<std::uint32_t>(t.tag));
        put_u32(out, rec + 4, sum);
        put_u32(out, rec + 8, static_cast<std::uint32_t>(offset));
        put_u32(out, rec + 12, static_cast<std::uint32_t>(t.data.size()));
        std::memcpy(out.data() + offset, t.data.data(), t.data.size());
        offset += (t.data.size() + 3) & ~size_t{3};
    }
    return out;
}

// CSS font matching over the weights a family has.
std::uint16_t nearest_weight(const std::vector<std::uint16_t>& have, std::uint16_t want) {
    // Once the exact match is ruled out, every listed weight lies strictly below or above the
    // request. If one of the two searches below finds nothing, the other must succeed, so the
    // final dereference in each branch has a value.
    if (have.empty()) return want;
    if (std::find(have.begin(), have.end(), want) != have.end()) return want;
    std::vector<std::uint16_t> sorted = have;
    std::sort(sorted.begin(), sorted.end());
    auto below = [&]() -> std::optional<std::uint16_t> {
        for (auto it = sorted.rbegin(); it != sorted.rend(); ++it)
            if (*it < want) return *it;
        return std::nullopt;
    };
    auto above = [&]() -> std::optional<std::uint16_t> {
        for (auto w : sorted)
            if (w > want) return w;
        return std::nullopt;
    };
    // Requests from 400 to 500 look up to 500 first, then down, then above 500. With {300, 500} a
    // request for 400 gives 500; with {300, 700} it gives 300.
    if (want >= 400 && want <= 500) {
        for (auto w : sorted)
            if (w > want && w <= 500) return w;
        if (auto b = below()) return *b;
        return *above();
    }
    // Lighter requests look down first: with {200, 400}, 300 gives 200. Above 500 the order is
    // reversed: with {400, 700}, 600 gives 700, and 800 finds nothing heavier and also gives 700.
    if (want < 400) {
        if (auto b = below()) return *b;
        return *above();
    }
    if (auto a = above()) return *a;
    return *below();
}

// Owns the faces and the maps that cache lookups. The private helpers that add to the maps expect
// the caller to hold the write lock; the mutex is not recursive, so they must not call back into
// chain_for or fallback_for.
class FontDatabase {
public:
    static FontDatabase& instance() {
        // Never destroyed: export threads may still draw while the process exits.
        static FontDatabase* db = new FontDatabase();
        return *db;
    }

    std::shared_ptr<const FontChain> chain_for(const Font& font) {
        const std::string key = chain_key(font);
        {
            std::shared_lock lock(mutex_);
            if (auto it = chains_.find(key); it != chains_.end()) return it->second;
        }
        std::unique_lock lock(mutex_);
        // Another thread may have built this chain between the two locks, so the map is checked
        // again. Building stays under the write lock because it can add to system_.
        if (auto it = chains_.find(key); it != chains_.end()) return it->second;
        auto chain = std::make_shared<FontChain>(build_chain(font));
        chains_.emplace(key, chain);
        return chain;
    }

    const Face* fallback_for(char32_t cp) {
        {
            std::shared_lock lock(mutex_);
            if (auto it = fallback_.find(cp); it != fallback_.end()) return it->second;
        }
        std::unique_lock lock(mutex_);
        if (auto it = fallback_.find(cp); it != fallback_.end()) return it->second;
        const Face* face = find_system_face_for(cp);
        // A null face is stored too, so a character that no system font has costs one fontconfig
        // search, not one per request.
        fallback_.emplace(cp, face);
        return face;
    }

    std::vector<FaceInfo> list_faces() {
        std::unique_lock lock(mutex_);
        std::vector<FaceInfo> out;
        for (const auto& f : built_in_) {
            // One family and weight can be embedded as several subsets, which are listed as a
            // single entry.
            const bool seen = std::any_of(out.begin(), out.end(), [&](const FaceInfo& i) {
                return i.family == f->family && i.weight == f->weight && i.italic == f->italic;
            });
            if (!seen) out.push_back({f->family, f->weight, f->italic, true});
        }
        if (!fc_) return out;
        FcPattern* pat = FcPatternCreate();
        FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, FC_WEIGHT, FC_SLANT, FC_SYMBOL, nullptr);
        FcFontSet* set = FcFontList(fc_, pat, os);
        if (set) {
            for (int i = 0; i < set->nfont; ++i) {
                FcChar8* family = nullptr;
                if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch || !family) continue;
                // Symbol and dingbat faces draw no letters: no font picker offers them.
                FcBool symbol = FcFalse;
                if (FcPatternGetBool(set->fonts[i], FC_SYMBOL, 0, &symbol) == FcResultMatch && symbol) continue;
                // Preset because the getter leaves w alone when the pattern has no weight; regular
                // then converts to 400.
                double w = FC_WEIGHT_REGULAR;
                FcPatternGetDouble(set->fonts[i], FC_WEIGHT, 0, &w);
                int slant = FC_SLANT_ROMAN;
                FcPatternGetInteger(set->fonts[i], FC_SLANT, 0, &slant);
                const double css = FcWeightToOpenTypeDouble(w);
                FaceInfo info;
                info.family = reinterpret_cast<const char*>(family);
                // Fontconfig has its own weight scale, where bold is 200 and converts to 700.
                // Adding 0.5 before the cast rounds to the nearest whole weight.
                info.weight = static_cast<std::uint16_t>(std::clamp(css, 1.0, 1000.0) + 0.5);
                info.italic = slant == FC_SLANT_ITALIC || slant == FC_SLANT_OBLIQUE;
                out.push_back(std::move(info));
            }
            FcFontSetDestroy(set);
        }
        FcObjectSetDestroy(os);
        FcPatternDestroy(pat);
        return out;
    }

    std::vector<BuiltInFaceData> built_in_data() const {
        // Takes no lock because built_in_ does not change after construction. The spans point into
        // the faces' own buffers, which the instance keeps for the whole run.
        std::vector<BuiltInFaceData> out;
        for (const auto& f : built_in_) out.push_back({f->family, f->weight, f->italic, f->subset, f->sfnt});
        return out;
    }

private:
    FontDatabase() {
        // On failure fc_ stays null and built_in_ empty, so match_system returns at once and no
        // built-in family is found.
        if (FT_Init_FreeType(&ft_) != 0) {
            log::error(k_log, "FreeType could not be initialised; text will not be drawn");
            ft_ = nullptr;
            return;
        }
        fc_ = FcInitLoadConfigAndFonts();
        if (!fc_) log::warn(k_log, "fontconfig configuration could not be loaded; only built-in fonts are available");
        for (const auto& file : embedded_font_files()) {
            auto sfnt = to_sfnt(ft_, file.bytes);
            if (sfnt.empty()) {
                log::warn(k_log, "built-in font {} could not be decoded", file.file_name);
                continue;
            }
            auto face = std::make_unique<Face>();
            face->family = std::string(file.family);
            face->weight = file.weight;
            face->italic = file.italic;
            face->built_in = true;
            face->subset = std::string(file.subset);
            // The bytes must be in their final place before open_face, because FreeType and
            // HarfBuzz go on reading this buffer. Moving the unique_ptr into built_in_ afterwards
            // does not move the Face.
            face->sfnt = std::move(sfnt);
            if (!open_face(*face, nullptr, 0)) continue;
            built_in_.push_back(std::move(face));
        }
        log::debug(k_log, "font database: {} built-in faces", built_in_.size());
    }

    // Creates the Cairo and HarfBuzz handles from the face's sfnt data or from a file.
    bool open_face(Face& face, const char* path, int index) {
        FT_Face ft = nullptr;
        hb_blob_t* blob = nullptr;
        if (path) {
            if (FT_New_Face(ft_, path, index, &ft) != 0) return false;
            blob = hb_blob_create_from_file(path);
        } else {
            if (FT_New_Memory_Face(ft_, face.sfnt.data(), static_cast<FT_Long>(face.sfnt.size()), 0, &ft) != 0) return false;
            blob = hb_blob_create(reinterpret_cast<const char*>(face.sfnt.data()), static_cast<unsigned>(face.sfnt.size()),
                                  HB_MEMORY_MODE_READONLY, nullptr, nullptr);
        }
        hb_face_t* hbf = hb_face_create(blob, static_cast<unsigned>(index));
        // The HarfBuzz face and font take their own references, so dropping the local ones leaves
        // face.hb keeping everything beneath it alive.
        hb_blob_destroy(blob);
        face.hb = hb_font_create(hbf);
        hb_face_destroy(hbf);
        hb_font_make_immutable(face.hb);
        // Metrics are stored as fractions of the em: with 2048 units, an ascender of 1536 gives
        // 0.75. FreeType's descender is negative below the baseline, so -512 becomes a descent of
        // 0.25. A descent of 0 is accepted, but an ascent of 0 is replaced by the default.
        face.upem = ft->units_per_EM > 0 ? static_cast<float>(ft->units_per_EM) : 1000.0f;
        face.ascent = static_cast<float>(ft->ascender) / face.upem;
        face.descent = -static_cast<float>(ft->descender) / face.upem;
        if (!(face.ascent > 0)) face.ascent = 0.8f;
        if (!(face.descent >= 0)) face.descent = 0.2f;
        if (path) {
            // System faces describe themselves; built-in ones were named when they were decoded.
            if (ft->family_name) face.family = ft->family_name;
            face.italic = (ft->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
            // Without an OS/2 table, or with a weight of 0 in it, the bold flag decides between
            // 700 and 400.
            const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
            face.weight =
                os2 && os2->usWeightClass > 0 ? os2->usWeightClass : ((ft->style_flags & FT_STYLE_FLAG_BOLD) != 0 ? 700 : 400);
        }
        // From here on only Cairo touches the FT_Face, under its own lock.
        face.cairo = cairo_ft_font_face_create_for_ft_face(ft, FT_LOAD_NO_HINTING);
        // Only the key's address matters. Cairo runs the callback when it destroys the font face,
        // so the FT_Face lives as long as Cairo needs it and must not be closed elsewhere.
        static const cairo_user_data_key_t key{};
        cairo_font_face_set_user_data(face.cairo, &key, ft, [](void* p) { FT_Done_Face(static_cast<FT_Face>(p)); });
        return true;
    }

    // Names are lowered so that Inter and INTER share one chain, as the family lookups ignore
    // ASCII case too. The prefix keeps generic families apart from named ones.
    static std::string chain_key(const Font& font) {
        std::string key;
        if (const auto* g = std::get_if<GenericFamily>(&font.family))
            key = "generic:" + std::to_string(static_cast<int>(*g));
        else
            key = "named:" + ascii_lower(std::get<std::string_view>(font.family));
        key += ':' + std::to_string(static_cast<int>(font.weight)) + ':' + std::to_string(static_cast<int>(font.style));
        return key;
    }

    // The built-in faces of a family at the weight CSS matching picks, every subset.
    std::vector<const Face*> built_in_family(std::string_view family, std::uint16_t weight) const {
        std::string want = ascii_lower(family);
        if (want == "switzer black") want = "switzer";
        std::vector<std::uint16_t> weights;
        for (const auto& f : built_in_)
            if (ascii_lower(f->family) == want) weights.push_back(f->weight);
        // An empty result lets build_chain go on to the system fonts.
        if (weights.empty()) return {};
        const auto w = nearest_weight(weights, weight);
        std::vector<const Face*> out;
        for (const auto& f : built_in_)
            if (ascii_lower(f->family) == want && f->weight == w) out.push_back(f.get());
        return out;
    }

    // The index is part of the key because one collection file can hold several faces. A file that
    // fails to open is kept as a null entry and not tried again.
    const Face* load_system_face(const char* path, int index) {
        const std::string key = std::string(path) + '#' + std::to_string(index);
        if (auto it = system_.find(key); it != system_.end()) return it->second.get();
        auto face = std::make_unique<Face>();
        if (!open_face(*face, path, index)) {
            system_.emplace(key, nullptr);
            return nullptr;
        }
        const Face* raw = face.get();
        system_.emplace(key, std::move(face));
        return raw;
    }

    // fontconfig's best face for a pattern; with `family` set, only when it really is that family.
    const Face* match_system(const char* family, std::uint16_t weight, FontStyle style, bool must_match_family,
                             FcCharSet* charset = nullptr) {
        if (!fc_) return nullptr;
        FcPattern* pat = FcPatternCreate();
        if (family) FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
        FcPatternAddDouble(pat, FC_WEIGHT, FcWeightFromOpenTypeDouble(weight));
        FcPatternAddInteger(pat, FC_SLANT, style == FontStyle::Normal ? FC_SLANT_ROMAN : FC_SLANT_ITALIC);
        if (charset) FcPatternAddCharSet(pat, FC_CHARSET, charset);
        // FcFontMatch expects both substitutions first: one applies the configuration's rules, the
        // other fills in properties left unset.
        FcConfigSubstitute(fc_, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(fc_, pat, &result);
        const Face* face = nullptr;
        if (match) {
            bool ok = true;
            // FcFontMatch returns its closest font even when the name is unknown, so the family
            // has to be compared. A font can carry several family names, and one equal name is
            // enough.
            if (must_match_family && family) {
                ok = false;
                FcChar8* f = nullptr;
                for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &f) == FcResultMatch; ++i)
                    if (ascii_lower(reinterpret_cast<const char*>(f)) == ascii_lower(family)) ok = true;
            }
            // The closest font may still lack the wanted character, so its coverage is checked as
            // well.
            if (charset && ok) {
                FcCharSet* have = nullptr;
                ok = FcPatternGetCharSet(match, FC_CHARSET, 0, &have) == FcResultMatch && FcCharSetIsSubset(charset, have);
            }
            FcChar8* file = nullptr;
            int index = 0;
            if (ok && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
                FcPatternGetInteger(match, FC_INDEX, 0, &index);
                face = load_system_face(reinterpret_cast<const char*>(file), index);
            }
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pat);
        return face;
    }

    // Weights from 600 up use the bold face: 500 asks for 400, 600 for 700. The fixed paths serve
    // when fontconfig is absent or does not offer the family.
    const Face* dejavu(std::uint16_t weight) {
        const bool bold = weight >= 600;
        if (const Face* f = match_system("DejaVu Sans", bold ? 700 : 400, FontStyle::Normal, true)) return f;
        return load_system_face(bold ? k_dejavu_bold_path : k_dejavu_path, 0);
    }

    // Puts the requested family first, uses Inter if that gave nothing, and ends with DejaVu Sans
    // when it can be loaded.
    FontChain build_chain(const Font& font) {
        FontChain chain;
        const auto weight = static_cast<std::uint16_t>(font.weight);
        if (const auto* g = std::get_if<GenericFamily>(&font.family)) {
            // The default sans-serif is the built-in Inter, so the look never depends on the machine.
            // Monospace is pinned to DejaVu Sans Mono (fonts-dejavu-core) so that machines with other
            // monospace fonts installed still draw the LED looks alike.
            if (*g == GenericFamily::Monospace) {
                if (const Face* f = match_system("DejaVu Sans Mono", weight, font.style, true)) chain.faces.push_back(f);
            }
            // Monospace gets here only when DejaVu Sans Mono was not found. names is indexed by
            // the enum value, so its order must follow GenericFamily. The family check is off
            // because a generic name resolves to a font with another name.
            if (*g != GenericFamily::SansSerif && chain.faces.empty()) {
                static constexpr const char* names[] = {"serif", "sans-serif", "cursive", "fantasy", "monospace"};
                if (const Face* f = match_system(names[static_cast<int>(*g)], weight, font.style, false))
                    chain.faces.push_back(f);
            }
        } else {
            const auto name = std::get<std::string_view>(font.family);
            chain.faces = built_in_family(name, weight);
            if (chain.faces.empty()) {
                if (const Face* f = match_system(std::string(name).c_str(), weight, font.style, true)) chain.faces.push_back(f);
            }
        }
        if (chain.faces.empty()) chain.faces = built_in_family("Inter", weight);
        if (const Face* d = dejavu(weight)) {
            // Comparing pointers is enough, since load_system_face returns the same Face for the
            // same path and index.
            if (std::find(chain.faces.begin(), chain.faces.end(), d) == chain.faces.end()) chain.faces.push_back(d);
        }
        return chain;
    }

    // Asks for an upright regular face whatever font is being drawn, which is why fallback_ can be
    // keyed by the character alone.
    const Face* find_system_face_for(char32_t cp) {
        FcCharSet* cs = FcCharSetCreate();
        FcCharSetAddChar(cs, cp);
        const Face* face = match_system(nullptr, 400, FontStyle::Normal, false, cs);
        FcCharSetDestroy(cs);
        return face;
    }

    FT_Library ft_ = nullptr;
    FcConfig* fc_ = nullptr;
    std::shared_mutex mutex_;                      // guards chains_, fallback_, system_
    std::vector<std::unique_ptr<Face>> built_in_;  // immutable after construction
    std::unordered_map<std::string, std::shared_ptr<const FontChain>> chains_;
    std::unordered_map<char32_t, const Face*> fallback_;
    // Owns the system faces that chains_ and fallback_ point to, so entries must not be erased
    // while either refers to them.
    std::map<std::string, std::unique_ptr<Face>> system_;
};

}  // namespace

std::shared_ptr<const FontChain> chain_for(const Font& font) {
    // Every run asks for its chain several times a frame, and the database builds a key string
    // and takes its lock each time: each thread keeps the few fonts it drew last. A chain is
    // never replaced, so a kept one stays right.
    struct Recent {
        // Holds its own copy of a name, since the caller's view may be gone by the next lookup.
        std::variant<GenericFamily, std::string> family;
        FontWeight weight = FontWeight::Normal;
        FontStyle style = FontStyle::Normal;
        std::shared_ptr<const FontChain> chain;
    };
    constexpr std::size_t k_recent = 8;
    thread_local std::array<Recent, k_recent> recent;
    thread_local std::size_t next = 0;
    // Names are compared exactly here, so Inter and INTER take two slots but get the same chain
    // from the database.
    const auto same_family = [&](const Recent& r) {
        if (const auto* g = std::get_if<GenericFamily>(&font.family)) {
            const auto* kept = std::get_if<GenericFamily>(&r.family);
            return kept && *kept == *g;
        }
        const auto* kept = std::get_if<std::string>(&r.family);
        return kept && *kept == std::get<std::string_view>(font.family);
    };
    // Unused slots have a null chain and are skipped, so their default values match no request.
    for (const Recent& r : recent)
        if (r.chain && r.weight == font.weight && r.style == font.style && same_family(r)) return r.chain;
    // Slots are overwritten in turn: the ninth different font replaces the first.
    Recent& slot = recent[next];
    next = (next + 1) % k_recent;
    slot.chain = FontDatabase::instance().chain_for(font);
    if (const auto* g = std::get_if<GenericFamily>(&font.family))
        slot.family = *g;
    else
        slot.family = std::string(std::get<std::string_view>(font.family));
    slot.weight = font.weight;
    slot.style = font.style;
    return slot.chain;
}
const Face* fallback_face_for(char32_t cp) { return FontDatabase::instance().fallback_for(cp); }
std::vector<FaceInfo> list_font_faces() { return FontDatabase::instance().list_faces(); }
FaceInfo primary_face_for(const Font& font) {
    const auto chain = chain_for(font);
    // With no face at all, the caller gets a default FaceInfo with an empty family name.
    if (chain->faces.empty()) return {};
    const Face& f = *chain->faces.front();
    return {f.family, f.weight, f.italic, f.built_in};
}
std::vector<BuiltInFaceData> built_in_faces() { return FontDatabase::instance().built_in_data(); }

}  // namespace corvanta::compositor::drawing::text
