# The real service is started through the test support's launcher, so the benchmark builds without the
# test suite; it needs ZELKO_SERVER_BIN to point at zelko-server when it runs.
zelko_add_bench(startup_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/startup_bench.cpp ${PROJECT_SOURCE_DIR}/tests/support/local_service.cpp
  LIBS zelko_core)
target_include_directories(startup_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
