// Chipmunk's private header and the marching-squares and polyline headers, which have no
// C++ linkage guards of their own.
#pragma once

#include <chipmunk/chipmunk.h>

extern "C" {
#include <chipmunk/chipmunk_private.h>
#include <chipmunk/chipmunk_unsafe.h>
#include <chipmunk/cpMarch.h>
#include <chipmunk/cpPolyline.h>
}
