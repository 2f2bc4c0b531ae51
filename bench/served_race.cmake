# The headless race as ./run plays it, against the bundled project server.
sg_bench(served_race ${CMAKE_CURRENT_SOURCE_DIR}/served_race.cpp nlohmann_json::nlohmann_json)
add_dependencies(bench_served_race sandglide project-server)
target_compile_definitions(bench_served_race PRIVATE SG_GAME_PATH="$<TARGET_FILE:sandglide>"
                                                     SG_SERVER_PATH="$<TARGET_FILE:project-server>")
