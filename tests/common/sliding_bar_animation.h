#pragma once

// A small Lottie document for tests and benchmarks: 100 x 100 for two seconds, a green bar sliding
// from the left half to the right half over a translucent blue ground, so two instants show two
// pictures.
namespace corvanta::testing {

inline constexpr const char* kSlidingBarAnimation =
    R"({"v":"5.5.2","fr":30,"ip":0,"op":60,"w":100,"h":100,"nm":"slide","ddd":0,"assets":[],"layers":[)"
    R"({"ddd":0,"ind":1,"ty":4,"nm":"bar","sr":1,"ip":0,"op":60,"st":0,"ao":0,"bm":0,)"
    R"("ks":{"o":{"a":0,"k":100},"r":{"a":0,"k":0},"a":{"a":0,"k":[0,0,0]},"s":{"a":0,"k":[100,100,100]},)"
    R"("p":{"a":1,"k":[{"t":0,"s":[25,50,0],"i":{"x":[1],"y":[1]},"o":{"x":[0],"y":[0]}},{"t":60,"s":[75,50,0]}]}},)"
    R"("shapes":[{"ty":"rc","d":1,"nm":"box","s":{"a":0,"k":[50,100]},"p":{"a":0,"k":[0,0]},"r":{"a":0,"k":0}},)"
    R"({"ty":"fl","nm":"green","c":{"a":0,"k":[0.1,0.9,0.2,1]},"o":{"a":0,"k":100},"r":1}]},)"
    R"({"ddd":0,"ind":2,"ty":4,"nm":"ground","sr":1,"ip":0,"op":60,"st":0,"ao":0,"bm":0,)"
    R"("ks":{"o":{"a":0,"k":60},"r":{"a":0,"k":0},"a":{"a":0,"k":[0,0,0]},"s":{"a":0,"k":[100,100,100]},)"
    R"("p":{"a":0,"k":[50,50,0]}},"shapes":[{"ty":"rc","d":1,"nm":"box","s":{"a":0,"k":[100,100]},)"
    R"("p":{"a":0,"k":[0,0]},"r":{"a":0,"k":0}},{"ty":"fl","nm":"blue","c":{"a":0,"k":[0.1,0.2,0.9,1]},)"
    R"("o":{"a":0,"k":100},"r":1}]}]})";

}  // namespace corvanta::testing
