# Every target of the project compiles with warnings as errors.
add_library(zelko_warnings INTERFACE)
if(MSVC)
  target_compile_options(zelko_warnings INTERFACE /W4 /WX /permissive- /utf-8 /Zc:__cplusplus)
else()
  target_compile_options(zelko_warnings INTERFACE -Wall -Wextra -Wpedantic -Werror)
  # GCC 12 reports overlapping copies inside std::string that cannot happen (its -Wrestrict false
  # positives at -O3, GCC bug 105651); optimised builds would otherwise stop on library code.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(zelko_warnings INTERFACE $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-Wno-restrict>)
  endif()
endif()
target_compile_definitions(zelko_warnings INTERFACE QT_NO_URL_CAST_FROM_STRING QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)
# Every client target names the same Qt modules, whichever it links, so that one precompiled
# header serves them all (GCC refuses a precompiled header built under other module macros). The
# linker still keeps each area to the libraries it declares.
target_compile_definitions(zelko_warnings INTERFACE QT_CORE_LIB QT_GUI_LIB QT_WIDGETS_LIB QT_NETWORK_LIB QT_SVG_LIB)

# zelko_add_library(NAME SOURCES ... LIBS ...): one static library per source area, so each area
# builds and is tested on its own and its dependencies stay explicit.
function(zelko_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS} PRIVATE zelko_warnings)
  zelko_use_pch(${name})
endfunction()
