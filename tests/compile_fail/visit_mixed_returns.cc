// Must not compile: one arm returns int, the other double (it would be converted to int).
#include "compile_fail/family_snippet.h"

struct Arms {
    int operator()(const snippet::Tick&) const { return 1; }
    double operator()(const snippet::Stop&) const { return 2.5; }
};

double read(const snippet::Small& s) { return visit(Arms{}, s); }
