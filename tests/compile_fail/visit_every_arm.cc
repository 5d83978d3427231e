// Compiles: every alternative has an arm and every arm returns int.
#include "compile_fail/family_snippet.h"

struct Arms {
    int operator()(const snippet::Tick& t) const { return t.n; }
    int operator()(const snippet::Stop&) const { return -1; }
};

int read(const snippet::Small& s) { return visit(Arms{}, s); }
