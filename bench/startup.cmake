# The minimal SDL program the start-up benchmark measures the game against;
# not named bench_*, so bench.sh does not run it on its own.
add_executable(startup_baseline ${CMAKE_CURRENT_SOURCE_DIR}/startup_baseline.cpp)
target_link_libraries(startup_baseline PRIVATE SDL2::SDL2)
sg_bench(startup ${CMAKE_CURRENT_SOURCE_DIR}/startup.cpp)
add_dependencies(bench_startup sandglide startup_baseline)
target_compile_definitions(bench_startup PRIVATE SG_GAME_PATH="$<TARGET_FILE:sandglide>"
                                                 SG_BASELINE_PATH="$<TARGET_FILE:startup_baseline>")
