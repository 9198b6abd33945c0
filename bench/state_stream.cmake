# The scripted server of the tests is compiled in, so the benchmark builds without the test suite.
zelko_add_bench(state_stream_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/state_stream_bench.cpp
          ${CMAKE_CURRENT_LIST_DIR}/stream_reply_fixture.cpp
          ${PROJECT_SOURCE_DIR}/tests/support/scripted_http_server.cpp
          ${PROJECT_SOURCE_DIR}/tests/support/scripted_reply.cpp
  LIBS zelko_state)
target_include_directories(state_stream_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
