zelko_add_bench(markdown_bench SOURCES markdown_bench.cpp LIBS zelko_markdown)
target_compile_definitions(markdown_bench PRIVATE ZELKO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")

# Not a benchmark: renders the sample reply into PNG files to look at (see its main()).
add_executable(markdown_shots markdown_shots.cpp)
target_link_libraries(markdown_shots PRIVATE zelko_markdown zelko_warnings)
target_compile_definitions(markdown_shots PRIVATE ZELKO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
