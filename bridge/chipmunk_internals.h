// Chipmunk's private header, which has no C++ linkage guards of its own.
#pragma once

#include <chipmunk/chipmunk.h>

extern "C" {
#include <chipmunk/chipmunk_private.h>
#include <chipmunk/chipmunk_unsafe.h>
}
