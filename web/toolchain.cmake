# The web target: Debian's emscripten, the libraries web/build-deps built from Debian's source
# packages under QUILLON_WEB_DEPS, and nothing from the host (no pkg-config, no /usr).
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

set(QUILLON_WEB_DEPS "" CACHE PATH "The prefix web/build-deps installed the libraries into")
list(APPEND CMAKE_FIND_ROOT_PATH "${QUILLON_WEB_DEPS}")
set(PKG_CONFIG_EXECUTABLE "" CACHE FILEPATH "No host pkg-config for the web target" FORCE)

# Chipmunk's hash keys as wide as natively, in Chipmunk and in everything that includes its
# headers; no contraction, as in the native build. SIMD for the compositor's 128-bit path; bulk
# memory so that a clear or a copy is one memory.fill or memory.copy instead of a loop. The
# atomics feature (-pthread) in everything, as the page's memory is shared with its presenter's
# worker; the page alone links with shared memory, and no thread is started.
set(web_flags "-DCP_HASH_VALUE_TYPE=uint64_t -ffp-contract=off -msimd128 -msse2 -mbulk-memory -pthread")
set(CMAKE_C_FLAGS_INIT "${web_flags}")
set(CMAKE_CXX_FLAGS_INIT "${web_flags}")
# Shared memory that grows makes emscripten's glue check its heap views on each access (its
# warning says so); the glue's accesses are few (the file system, the page's calls), so quiet.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wno-pthreads-mem-growth")
