# Event-stream framing and JSON decoding throughput.
zelko_add_bench(sse_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/sse_bench.cpp LIBS zelko_base)
