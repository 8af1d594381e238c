/*
 * How a row of quillon_forwarding.h reads its result kind: as a return type
 * and as a leading `out` parameter. No include guard: quillon.h defines these
 * for its declarations and removes them again, and the bridge's own sources
 * include this once more where they expand the rows themselves.
 */
#define QW_UNPAREN(...) __VA_ARGS__
#define QW_RETURN_VOID void
#define QW_RETURN_VALUE(type) type
#define QW_RETURN_RECORD(type) type *
#define QW_OUT_VOID
#define QW_OUT_VALUE(type)
#define QW_OUT_RECORD(type) type *out,
