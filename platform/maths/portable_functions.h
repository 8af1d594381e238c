/* The maths functions whose last bit differs between libraries or CPU variants, one row each:
 * the executables define them (so that Chipmunk and the bridge resolve to them too), and each
 * dispatches to the portable code or to the platform's. Exact operations (sqrt, floor, fmod,
 * lround, nearbyint...) give the same bits everywhere and are not listed.
 *
 * QUILLON_MATHS(name, return type, parameters, arguments) */
QUILLON_MATHS(sin, double, (double x), (x))
QUILLON_MATHS(cos, double, (double x), (x))
QUILLON_MATHS(tan, double, (double x), (x))
QUILLON_MATHS(asin, double, (double x), (x))
QUILLON_MATHS(acos, double, (double x), (x))
QUILLON_MATHS(atan, double, (double x), (x))
QUILLON_MATHS(atan2, double, (double y, double x), (y, x))
QUILLON_MATHS(exp, double, (double x), (x))
QUILLON_MATHS(log, double, (double x), (x))
QUILLON_MATHS(pow, double, (double x, double y), (x, y))
QUILLON_MATHS(hypot, double, (double x, double y), (x, y))
QUILLON_MATHS(sincos, void, (double x, double* s, double* c), (x, s, c))
QUILLON_MATHS(sinf, float, (float x), (x))
QUILLON_MATHS(cosf, float, (float x), (x))
QUILLON_MATHS(tanf, float, (float x), (x))
QUILLON_MATHS(atanf, float, (float x), (x))
QUILLON_MATHS(atan2f, float, (float y, float x), (y, x))
QUILLON_MATHS(sincosf, void, (float x, float* s, float* c), (x, s, c))
