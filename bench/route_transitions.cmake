sg_bench(route_transitions ${CMAKE_CURRENT_SOURCE_DIR}/route_transitions.cpp sg_game)
