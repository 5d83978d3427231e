#pragma once
// Overlay documents of a few tens of kilobytes whose aliases stand for megabytes to gigabytes of
// text once repeated: the loader's tests, the preset folder's tests and bench_hostile_inputs read
// the same files.
#include <string>
#include <vector>

namespace kelvo::test::hostile_yaml {

struct Crafted {
    const char* name;
    std::string text;
};

// A list of `count` aliases of `anchor`, in flow style.
inline std::string aliases(const std::string& anchor, int count) {
    std::string out = "[";
    for (int i = 0; i < count; ++i) out += (i ? ", *" : "*") + anchor;
    return out + "]";
}

inline std::vector<Crafted> crafted() {
    const std::string long_text = "\"" + std::string(30'000, 'x') + "\"";
    std::vector<Crafted> out;
    // A valid preset's tags: one 30 KB name named a thousand times (30 MB).
    out.push_back({"tags_1000_aliases.cvoverlay", "schema_version: 1\nmetadata:\n  name: &t " + long_text + "\n  tags: " +
                                                      aliases("t", 1000) + "\nlayers:\n  - {id: l, type: text, text: hi}\n"});
    // Anchors of anchors: five levels of ten aliases over the same text (3 GB, 111,111 nodes).
    {
        std::string text = "schema_version: 1\nmetadata: {name: n}\ns0: &s0 " + long_text + "\n";
        for (int level = 1; level <= 5; ++level)
            text += "s" + std::to_string(level) + ": &s" + std::to_string(level) + " " +
                    aliases("s" + std::to_string(level - 1), 10) + "\n";
        out.push_back({"anchors_of_anchors.cvoverlay", std::move(text)});
    }
    // The text named as a key of 600 mappings (18 MB of keys).
    {
        std::string text = "schema_version: 1\nmetadata: {name: &k " + long_text + "}\nlayers:\n";
        for (int i = 0; i < 600; ++i) text += "  - {*k : " + std::to_string(i) + "}\n";
        out.push_back({"alias_keys.cvoverlay", std::move(text)});
    }
    // Merge keys whose mappings merge the one before twice: 2^20 copies of a 20 KB text.
    {
        std::string text = "schema_version: 1\nm0: &m0 {a: \"" + std::string(20'000, 'y') + "\"}\n";
        for (int level = 1; level <= 20; ++level) {
            const std::string prev = "*m" + std::to_string(level - 1);
            text += "m" + std::to_string(level) + ": &m" + std::to_string(level) + " {<<: " + prev + ", b: " + prev + "}\n";
        }
        out.push_back({"merge_of_merges.cvoverlay", std::move(text)});
    }
    return out;
}

// A valid preset of 61 KB whose 15,000 tags name one 1,000-byte text: under the per-file limits,
// it would keep about 29 MB once read. Other counts and texts give its kin: 900 tags of 16,500
// bytes are a preset of 20 KB that keeps about as much with fewer aliases.
inline std::string aliased_tags_preset(const std::string& name, int tags = 15'000, std::size_t text = 1000) {
    return "schema_version: 1\nmetadata:\n  name: " + name + "\n  description: &t \"" + std::string(text, 't') +
           "\"\n  tags: " + aliases("t", tags) + "\nlayers:\n  - {id: l, type: text, text: hi}\n";
}

}  // namespace kelvo::test::hostile_yaml
