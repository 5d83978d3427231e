// The pretty form in which a project file holds a Kelvo document: the same field tables through
// the project writer.
#include <fstream>
#include <sstream>

#include "common/source_paths.h"
#include "forms.h"

namespace kelvo::overlay_dsl {
namespace {

template <typename T>
std::string pretty(const T& v) {
    json::Writer w;
    json::Codec<T>::write(w, v);
    return *w.take();
}

std::string fixture(const char* name) {
    std::ifstream in(std::string(corvanta::testing::fixtures_dir()) + "/kelvo/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ProjectForm, MinimalDocumentMatchesTheFixture) {
    const auto doc = test::read_ok<OverlayDslDocument>(R"({"schema_version":1,"metadata":{"name":"n"}})");
    const std::string text = pretty(doc);
    EXPECT_EQ(text, fixture("minimal_document.json"));
    EXPECT_EQ(test::read_ok<OverlayDslDocument>(text), doc);
}

TEST(ProjectForm, TextLayerRoundTrip) {
    const auto layer = test::read_ok<OverlayLayer>(R"({"id":"t1","type":"text","text":"Hi","parameters":{"b":1,"a":2}})");
    const std::string text = pretty(layer);
    EXPECT_EQ(text, fixture("text_layer.json"));
    EXPECT_EQ(test::read_ok<OverlayLayer>(text), layer);
}

}  // namespace
}  // namespace kelvo::overlay_dsl
