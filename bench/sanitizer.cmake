zelko_add_bench(sanitizer_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/sanitizer_bench.cpp LIBS zelko_text)
