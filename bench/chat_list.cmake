# The message list with a conversation on screen: opening 1,000 messages, and a reply streaming in.
# The scripted server of the tests is compiled in, so the programs build without the test suite.
foreach(name chat_open chat_stream)
  zelko_add_bench(${name}_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/${name}_bench.cpp
            ${CMAKE_CURRENT_LIST_DIR}/stream_reply_fixture.cpp
            ${PROJECT_SOURCE_DIR}/tests/support/scripted_http_server.cpp
            ${PROJECT_SOURCE_DIR}/tests/support/scripted_reply.cpp
    LIBS zelko_chat)
  target_include_directories(${name}_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
endforeach()
