// The process's maths functions: each row of portable_functions.h defined once, calling the
// portable code or, once asked for, the platform's function found past this object.

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include "platform/maths/maths.h"

// Declares the portable function behind each row, such as quillon_portable_sin, so that the
// definitions below can call it.
#define QUILLON_MATHS(name, type, params, args) \
    extern "C" type quillon_portable_##name params;
#include "platform/maths/portable_functions.h"
#undef QUILLON_MATHS

namespace {

// One pointer a row, null until the platform's maths is first asked for.
#define QUILLON_MATHS(name, type, params, args) type(*platform_##name) params = nullptr;
#include "platform/maths/portable_functions.h"
#undef QUILLON_MATHS

bool usePlatform = false;

template <typename Function>
void Find(Function*& function, const char* name) {
    // RTLD_NEXT starts the search after this object; a plain lookup could find the function
    // defined below, which would then call itself without end.
    function = reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
    if (function != nullptr) return;
    std::fprintf(stderr, "quillon maths: the platform has no %s\n", name);
    std::abort();
}

}  // namespace

extern "C" {

void quillon_maths_use_platform(int platform) {
    // One pointer stands for the whole table, as Find either fills a pointer or aborts.
    if (platform != 0 && platform_sin == nullptr) {
#define QUILLON_MATHS(name, type, params, args) Find(platform_##name, #name);
#include "platform/maths/portable_functions.h"
#undef QUILLON_MATHS
    }
    usePlatform = platform != 0;
}

int quillon_maths_platform_in_use(void) { return usePlatform ? 1 : 0; }

// The row for sin becomes a function returning platform_sin(x) or quillon_portable_sin(x).
#define QUILLON_MATHS(name, type, params, args)                                     \
    __attribute__((visibility("default"))) type name params {                        \
        return usePlatform ? platform_##name args : quillon_portable_##name args; \
    }
#include "platform/maths/portable_functions.h"
#undef QUILLON_MATHS

}  // extern "C"
