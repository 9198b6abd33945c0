# Build speed on small machines: a compiler cache and a fast linker when the machine has them.
# Neither changes what is built; both are skipped where absent (Windows, a bare toolchain).
option(ZELKO_USE_CCACHE "Compile through ccache when it is installed" ON)
if(ZELKO_USE_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  find_program(ZELKO_CCACHE ccache)
  if(ZELKO_CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${ZELKO_CCACHE})
  endif()
endif()

if(NOT MSVC)
  find_program(ZELKO_MOLD mold)
  find_program(ZELKO_LLD ld.lld)
  if(ZELKO_MOLD)
    add_link_options(-fuse-ld=mold)
  elseif(ZELKO_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()
