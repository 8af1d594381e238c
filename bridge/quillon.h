/*
 * Quillon: a C interface onto Chipmunk2D for hosts that pass and receive only
 * integers, floating-point numbers and pointers.
 *
 * Every Chipmunk function has an entry point cpw<Name> for cp<Name>. Records
 * (cpVect, cpBB, cpTransform, cpShapeFilter) are taken by pointer to the
 * caller's copy; record results (those and cpContactPointSet) are written
 * through a leading `out` pointer, which the entry point returns, so `out` may
 * be one of the inputs. cpBool results are one byte, 0 or 1.
 *
 * Beside the forwarding family: start-up and end hooks, objects that tie a host
 * sprite to a body and a shape, a debug-draw walk that calls procedures the
 * host registers, and grabbing bodies with the mouse.
 *
 * The records keep Chipmunk's layout, so this header includes Chipmunk's
 * public header. The private-interface entry points name a few of Chipmunk's
 * private types; they are declared here as incomplete types, and a host that
 * calls those entry points includes <chipmunk/chipmunk_private.h> as well.
 */
#ifndef QUILLON_H
#define QUILLON_H

#include <stdint.h>
#include <chipmunk/chipmunk.h>

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Calling conventions. A 32-bit Windows build gives most entry points the
 * callee-cleans convention and a few the caller-cleans one; x86-64 Linux has
 * one C convention, so there is nothing to select and both are empty.
 */
#if defined(_WIN32) && defined(_M_IX86)
#define QUILLON_STDCALL __stdcall
#define QUILLON_CDECL __cdecl
#else
#define QUILLON_STDCALL
#define QUILLON_CDECL
#endif

/* The library is built with hidden visibility; only these names are exported. */
#if defined(__GNUC__)
#define QUILLON_API __attribute__((visibility("default")))
#else
#define QUILLON_API
#endif

/*
 * Private types named by the private-interface entry points. The hash-set
 * procedure types repeat chipmunk_private.h word for word, which C11 and C++
 * allow when that header is included after this one.
 */
struct cpArbiterThread;
struct cpCollisionInfo;
struct cpConstraintClass;
struct cpContact;
struct cpPostStepCallback;
struct cpShapeClass;
struct cpShapeMassInfo;
#ifndef CHIPMUNK_PRIVATE_H
typedef cpBool (*cpHashSetEqlFunc)(const void *ptr, const void *elt);
typedef void *(*cpHashSetTransFunc)(const void *ptr, void *data);
typedef void (*cpHashSetIteratorFunc)(void *elt, void *data);
typedef cpBool (*cpHashSetFilterFunc)(void *elt, void *data);
#endif

/*
 * Marching squares and polylines: Chipmunk's cpMarch.h and cpPolyline.h are
 * not part of chipmunk.h and have no include guard. The procedure types repeat
 * cpMarch.h word for word and the polyline records stay incomplete, so a host
 * that reads a polyline's vertices includes cpPolyline.h after this header.
 */
typedef cpFloat (*cpMarchSampleFunc)(cpVect point, void *data);
typedef void (*cpMarchSegmentFunc)(cpVect v0, cpVect v1, void *data);
typedef struct cpPolyline cpPolyline;
typedef struct cpPolylineSet cpPolylineSet;

/* ---- Start-up and end hooks, procedure calls ---------------------------- */

/* A procedure without parameters whose result is a pointer-sized integer. */
typedef intptr_t (*cpwProcedure)(void);

/* Writes "Quillon Version: 20170831" and a line break to standard output; 0. */
QUILLON_API int32_t QUILLON_STDCALL cpwInit(void);
/* Writes "This is our end function" and a line break to standard output; 0. */
QUILLON_API int32_t QUILLON_STDCALL cpwEnd(void);
/* Calls proc once and returns its result. */
QUILLON_API intptr_t QUILLON_STDCALL cpwCall(cpwProcedure proc);

/* ---- Objects ------------------------------------------------------------ */

/*
 * Ties a host sprite to a body and a shape; the shape's user data points to
 * it. `sprite` is the host's handle as a pointer-sized integer (a host that
 * names its sprites by address stores the address), 0 for none: the bridge
 * sets it to 0 and only reads it afterwards. `body` is the object's own
 * dynamic body of mass 1, or the space's static body for static objects.
 * The record belongs to the host (release it with cpwFree); body and shape
 * belong to the space.
 */
typedef struct PhysicsObject {
    intptr_t sprite;
    cpBody *body;
    cpShape *shape;
} PhysicsObject;

/*
 * The constructors add the body (unless static) and the shape to the space.
 * Any non-zero isStatic puts the shape on the space's static body; the circle
 * and the box move that body to their centre. They return null, having
 * created nothing, when the record cannot be allocated.
 */
QUILLON_API PhysicsObject *QUILLON_STDCALL cpwNewSegmentObject(cpSpace *space, double ax, double ay,
                                                               double bx, double by, double radius,
                                                               int32_t isStatic);
QUILLON_API PhysicsObject *QUILLON_STDCALL cpwNewCircleObject(cpSpace *space, double x, double y,
                                                              double radius, int32_t isStatic);
QUILLON_API PhysicsObject *QUILLON_STDCALL cpwNewBoxObject(cpSpace *space, double x, double y,
                                                           double width, double height,
                                                           int32_t isStatic);
/*
 * Removes and frees every shape, then every constraint, then every body of
 * the space (its static body stays). Records are not freed. A grab whose joint
 * is freed here ends: the next release does nothing. Called while the space is
 * locked (inside a step, query or iteration), it wakes and removes nothing
 * then, and does all of it when the space unlocks.
 */
QUILLON_API void QUILLON_STDCALL cpwRemoveAll(cpSpace *space);
/* Releases a PhysicsObject (or any block of the C heap); null does nothing. */
QUILLON_API void QUILLON_STDCALL cpwFree(void *memory);
QUILLON_API cpVect *QUILLON_STDCALL cpwVectFromInts(cpVect *out, int32_t x, int32_t y);

/* ---- Debug-draw walk ---------------------------------------------------- */

/*
 * Drawing procedures the walk calls. Pointers are valid only for the call.
 * The walk passes the colour 255 to the outline procedures and ignores the
 * results; cpwDrawBox returns the polygon procedure's result.
 */
typedef int32_t (QUILLON_CDECL *DrawObjectCallback)(intptr_t sprite, const cpVect *position,
                                                    double angle);
typedef int32_t (QUILLON_CDECL *DrawCircleCallback)(const cpVect *centre, double angle,
                                                    double radius, int32_t colour);
typedef int32_t (QUILLON_CDECL *DrawSegmentCallback)(const cpVect *a, const cpVect *b,
                                                     double radius, int32_t colour);
typedef int32_t (QUILLON_CDECL *DrawPolygonCallback)(int32_t count, const cpVect *vertices,
                                                     int32_t colour);

/* Non-zero: the walk draws outlines. Sprites are drawn either way. */
QUILLON_API void QUILLON_STDCALL cpwSetDebugDraw(int32_t enabled);
QUILLON_API int32_t QUILLON_STDCALL cpwGetDebugDraw(void);
/* Null unregisters; the walk skips what has no procedure. */
QUILLON_API void QUILLON_STDCALL cpwSetDrawObjectCallback(DrawObjectCallback proc);
QUILLON_API void QUILLON_STDCALL cpwSetDrawCircleCallback(DrawCircleCallback proc);
QUILLON_API void QUILLON_STDCALL cpwSetDrawSegmentCallback(DrawSegmentCallback proc);
QUILLON_API void QUILLON_STDCALL cpwSetDrawPolygonCallback(DrawPolygonCallback proc);
/* cpwDrawShape, for cpwSpaceEachShape(space, cpwGetDrawShapeFunc(), NULL). */
QUILLON_API cpSpaceShapeIteratorFunc QUILLON_STDCALL cpwGetDrawShapeFunc(void);
/* Draws one shape: its object's sprite, then (switch on) its outline. */
QUILLON_API void QUILLON_CDECL cpwDrawShape(cpShape *shape, void *data);
/* Box outline through the polygon procedure: (r,b), (r,t), (l,t), (l,b). */
QUILLON_API int32_t QUILLON_STDCALL cpwDrawBox(double l, double b, double r, double t,
                                               int32_t colour);
QUILLON_API int32_t QUILLON_CDECL cpwDrawDefaultBox(double l, double b, double r, double t);

/* ---- Mouse grab --------------------------------------------------------- */

/* The kinematic body that follows the mouse; made on first use if none is set. */
QUILLON_API cpBody *QUILLON_STDCALL cpwGetMouseBody(void);
QUILLON_API void QUILLON_STDCALL cpwSetMouseBody(cpBody *body);
/* A space slot for the host; made on first use if none is set. */
QUILLON_API cpSpace *QUILLON_STDCALL cpwGetSpace(void);
QUILLON_API void QUILLON_STDCALL cpwSetSpace(cpSpace *space);
/*
 * Moves the mouse body to (x, y). For kind 1, pressed 1 pins the nearest
 * dynamic body within 5 units to the mouse body; any other pressed releases.
 */
QUILLON_API void QUILLON_STDCALL cpwMouseGrab(cpSpace *space, int32_t kind, int32_t pressed,
                                              int32_t x, int32_t y);

/* ---- The forwarding family ---------------------------------------------- */

#include "quillon_row_macros.h"
#define QW_VAL(type, name) type name
#define QW_REC(type, name) const type *name
#define QW_NONE void
#define QW_FORWARD(convention, result, name, parameters) \
    QUILLON_API QW_RETURN_##result QUILLON_##convention       \
        cpw##name(QW_OUT_##result QW_UNPAREN parameters);
#include "quillon_forwarding.h"
/* The table's helpers are the bridge's business, not the host's. */
#undef QW_FORWARD
#undef QW_NONE
#undef QW_REC
#undef QW_VAL
#undef QW_UNPAREN
#undef QW_RETURN_VOID
#undef QW_RETURN_VALUE
#undef QW_RETURN_RECORD
#undef QW_OUT_VOID
#undef QW_OUT_VALUE
#undef QW_OUT_RECORD

#ifdef __cplusplus
}
#endif

#endif
