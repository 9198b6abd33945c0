# Hostile replies (one long word, bidi controls, huge tables, runs of markup …) at 256 K and 1 M
# characters: time to the first screen of the reply in the chat, to its whole layout, and the growth.
zelko_add_bench(hostile_reply_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/hostile_reply_bench.cpp LIBS zelko_chat)
