# The web target's libraries, as web/build-deps installed them under QUILLON_WEB_DEPS: the same
# imported target names the native build gets from the system, so the layers link alike.
set(web_lib ${QUILLON_WEB_DEPS}/lib)
set(web_include ${QUILLON_WEB_DEPS}/include)
foreach(file chipmunk/chipmunk.h ft2build.h png.h zlib.h imgui/imgui.h)
  if(NOT EXISTS ${web_include}/${file} AND NOT EXISTS ${web_include}/freetype2/${file})
    message(FATAL_ERROR "${file} is not under ${web_include}: run web/build-deps first")
  endif()
endforeach()

set(CHIPMUNK_INCLUDE_DIR ${web_include})
add_library(chipmunk::chipmunk STATIC IMPORTED)
set_target_properties(chipmunk::chipmunk PROPERTIES
  IMPORTED_LOCATION ${web_lib}/libchipmunk.a INTERFACE_INCLUDE_DIRECTORIES ${web_include})

add_library(web::zlib STATIC IMPORTED)
set_target_properties(web::zlib PROPERTIES
  IMPORTED_LOCATION ${web_lib}/libz.a INTERFACE_INCLUDE_DIRECTORIES ${web_include})
add_library(PkgConfig::PNG STATIC IMPORTED)
set_target_properties(PkgConfig::PNG PROPERTIES
  IMPORTED_LOCATION ${web_lib}/libpng16.a INTERFACE_INCLUDE_DIRECTORIES ${web_include}
  INTERFACE_LINK_LIBRARIES web::zlib)
add_library(PkgConfig::FREETYPE STATIC IMPORTED)
set_target_properties(PkgConfig::FREETYPE PROPERTIES
  IMPORTED_LOCATION ${web_lib}/libfreetype.a
  INTERFACE_INCLUDE_DIRECTORIES ${web_include}/freetype2 INTERFACE_LINK_LIBRARIES web::zlib)
add_library(PkgConfig::IMGUI STATIC IMPORTED)
set_target_properties(PkgConfig::IMGUI PROPERTIES
  IMPORTED_LOCATION ${web_lib}/libimgui.a INTERFACE_INCLUDE_DIRECTORIES ${web_include}/imgui
  INTERFACE_LINK_LIBRARIES PkgConfig::FREETYPE)
