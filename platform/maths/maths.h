#pragma once
// Which maths the process's sin, cos, atan2, exp, pow... compute with. The executables define
// those functions (portable_functions.h lists them), so Chipmunk and the bridge call them too.

#ifdef __cplusplus
extern "C" {
#endif

// Nonzero: the platform's own libm, whose last bit depends on the CPU it runs on (what the
// records of the first two versions were made with). Zero, the default: the portable code, the
// same bits on every CPU, with every compiler and in the browser.
void quillon_maths_use_platform(int platform);
int quillon_maths_platform_in_use(void);

#ifdef __cplusplus
}
#endif
