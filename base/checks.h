#pragma once
#include <cstdio>
#include <cstdlib>

// Checks of a programmer's mistakes (a control slot or a surface row out of
// range). With LUMIO_CHECKS 1 a failed LUMIO_EXPECT stops the program at once,
// naming the file and line; with 0 the condition is compiled but never
// evaluated. The build may set LUMIO_CHECKS; otherwise checks are on wherever
// NDEBUG is not defined. Every file of one program must see the same setting.
//
// Damaged input (sizes read from a file, stored values, a plug-in's answers) is
// never checked this way: it keeps its graceful handling in every build.
#ifndef LUMIO_CHECKS
#ifdef NDEBUG
#define LUMIO_CHECKS 0
#else
#define LUMIO_CHECKS 1
#endif
#endif

namespace lumio {

[[noreturn]] inline void checkFailed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
    std::abort();
}

} // namespace lumio

#if LUMIO_CHECKS
#define LUMIO_EXPECT(cond) ((cond) ? void(0) : ::lumio::checkFailed(#cond, __FILE__, __LINE__))
#else
#define LUMIO_EXPECT(cond) ((void)sizeof(!(cond)))
#endif
