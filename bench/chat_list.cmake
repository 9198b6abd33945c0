# The conversation on screen: opening 1,000 messages in the message list, and a reply streaming in
# with the whole home screen shown.
# The scripted server of the tests is compiled in, so the programs build without the test suite.
zelko_add_bench(chat_open_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/chat_open_bench.cpp
          ${CMAKE_CURRENT_LIST_DIR}/conversation_fixture.cpp
          ${PROJECT_SOURCE_DIR}/tests/support/scripted_http_server.cpp
          ${PROJECT_SOURCE_DIR}/tests/support/scripted_reply.cpp
  LIBS zelko_chat)
zelko_add_bench(chat_stream_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/chat_stream_bench.cpp
          ${CMAKE_CURRENT_LIST_DIR}/stream_reply_fixture.cpp
          ${PROJECT_SOURCE_DIR}/tests/support/scripted_http_server.cpp
          ${PROJECT_SOURCE_DIR}/tests/support/scripted_reply.cpp
  LIBS zelko_ui)
foreach(name chat_open chat_stream)
  target_include_directories(${name}_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
endforeach()
