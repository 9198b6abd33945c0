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

# Precompiled headers: Qt, QCoro and the JSON library dominate the compile time of nearly every
# file, so one header set is compiled once and reused by every client library, test and benchmark.
# Reuse needs identical compile options, which holds because every client target takes the same
# warnings and Qt settings; a mismatch is reported by -Winvalid-pch and fails the build.
option(ZELKO_USE_PCH "Reuse one precompiled header across the client targets" ON)
function(zelko_define_pch)
  if(NOT ZELKO_USE_PCH)
    return()
  endif()
  add_library(zelko_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch/zelko_pch.cpp)
  target_link_libraries(zelko_pch PRIVATE Qt6::Widgets Qt6::Network QCoro6::Core QCoro6::Network
                                          nlohmann_json::nlohmann_json zelko_warnings)
  target_precompile_headers(zelko_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/zelko_pch.h)
endfunction()

# Qt's test library as the client's tests use it. Qt6::Test defines the test's own folders per
# target, which would give every test program a different precompiled header; the client's tests
# never look files up through those folders, so one value serves them all.
function(zelko_define_test_library)
  add_library(zelko_qt_test INTERFACE)
  target_link_libraries(zelko_qt_test INTERFACE "$<TARGET_LINKER_FILE:Qt6::Test>" Qt6::Widgets Qt6::Network)
  target_include_directories(zelko_qt_test INTERFACE $<TARGET_PROPERTY:Qt6::Test,INTERFACE_INCLUDE_DIRECTORIES>)
  target_compile_definitions(zelko_qt_test INTERFACE QT_TESTLIB_LIB QT_TESTCASE_BUILDDIR="${PROJECT_BINARY_DIR}"
                                                     QT_TESTCASE_SOURCEDIR="${PROJECT_SOURCE_DIR}")
  if(ZELKO_USE_PCH)
    add_library(zelko_test_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch/zelko_pch.cpp)
    target_link_libraries(zelko_test_pch PRIVATE zelko_qt_test QCoro6::Core QCoro6::Network
                                                 nlohmann_json::nlohmann_json zelko_warnings)
    target_precompile_headers(zelko_test_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/zelko_pch.h <QSignalSpy> <QTest>)
  endif()
endfunction()

function(zelko_use_pch target)
  if(ZELKO_USE_PCH)
    target_precompile_headers(${target} REUSE_FROM zelko_pch)
  endif()
endfunction()

# For the tests and the libraries that serve only them.
function(zelko_use_test_pch target)
  if(ZELKO_USE_PCH)
    target_precompile_headers(${target} REUSE_FROM zelko_test_pch)
  endif()
endfunction()
