# Opening a 1,000-message conversation end to end against the real local service, on the home screen.
if(TARGET zelko-server)
  find_package(SQLite3 REQUIRED)
  zelko_add_bench(chat_open_service_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/chat_open_service_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/conversation_fixture.cpp
    LIBS zelko_ui SQLite::SQLite3)
  target_compile_definitions(chat_open_service_bench PRIVATE ZELKO_SERVER_BINARY="$<TARGET_FILE:zelko-server>")
  add_dependencies(chat_open_service_bench zelko-server)
endif()
