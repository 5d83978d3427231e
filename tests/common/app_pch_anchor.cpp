// Compiles the app's precompiled header once with the tests' flags (see tests/common/CMakeLists.txt).
