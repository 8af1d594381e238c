# Flags every target takes so that a record reaches the same state and the same pictures
# whatever the compiler, its optimisation level or the CPU it targets:
# - no contraction: a*b+c rounds twice, as written, even where the target has FMA;
# - gcc's straight-line vectoriser fuses even without contraction (vfmaddsub): off;
# - the maths functions of portable_functions.h are always called, never folded at compile
#   time (gcc folds with MPFR, clang with the build machine's libm: other last bits).
# QUILLON_PORTABLE_MATHS: the rows' names, for platform/maths/.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/portable_functions.h rows REGEX "^QUILLON_MATHS\\(")
set(QUILLON_PORTABLE_MATHS "")
foreach(row ${rows})
  string(REGEX REPLACE "^QUILLON_MATHS\\(([a-z0-9_]+),.*" "\\1" name "${row}")
  list(APPEND QUILLON_PORTABLE_MATHS ${name})
  add_compile_options(-fno-builtin-${name})
endforeach()
add_compile_options(-ffp-contract=off)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-fno-tree-slp-vectorize)
endif()
