# The sidebar with 10,000 conversations in 200 folders: rebuild, a search keystroke, opening the drawer.
zelko_add_bench(sidebar_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/sidebar_bench.cpp LIBS zelko_core)
target_link_libraries(sidebar_bench PRIVATE Qt6::Test)
