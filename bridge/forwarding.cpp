// Definitions of the forwarding family, one per row of quillon_forwarding.h.
// Each copies its record arguments, calls the Chipmunk function once and
// delivers the result; inline helpers of Chipmunk's headers are compiled in
// here, so they become real exported functions.
#include "quillon.h"

#include "chipmunk_internals.h"
#include "table_macros.h"

// A parameter item as it is declared and as it is handed to Chipmunk. The
// record's copy is made when the argument is evaluated, before the call.
#define QW_DECL(item) QW_DECL_##item
#define QW_DECL_QW_VAL(type, name) type name
#define QW_DECL_QW_REC(type, name) const type *name
#define QW_DECL_QW_NONE void
#define QW_ARG(item) QW_ARG_##item
#define QW_ARG_QW_VAL(type, name) name
#define QW_ARG_QW_REC(type, name) *name
#define QW_ARG_QW_NONE

// The body takes the call as its argument: the record result is stored after
// Chipmunk returns, so `out` may alias an input.
#define QW_BODY_VOID QW_CALL_ONLY
#define QW_BODY_VALUE(type) QW_CALL_AND_RETURN
#define QW_BODY_RECORD(type) QW_CALL_AND_STORE
#define QW_CALL_ONLY(call) call;
#define QW_CALL_AND_RETURN(call) return call;
#define QW_CALL_AND_STORE(call) \
    *out = call;                \
    return out;

#define QW_FORWARD(convention, result, name, parameters)                          \
    QW_RETURN_##result QUILLON_##convention cpw##name(                           \
        QW_OUT_##result QW_MAP_LIST(QW_DECL, parameters))                        \
    {                                                                            \
        QW_BODY_##result(cp##name(QW_MAP_LIST(QW_ARG, parameters)))              \
    }

extern "C" {
#include "quillon_forwarding.h"
}
