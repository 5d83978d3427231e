// Must not compile: Stop has no arm.
#include "compile_fail/family_snippet.h"

struct Arms {
    int operator()(const snippet::Tick& t) const { return t.n; }
};

int read(const snippet::Small& s) { return visit(Arms{}, s); }
