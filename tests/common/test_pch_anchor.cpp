// Compiles the tests' precompiled header once with their flags (see tests/common/CMakeLists.txt).
