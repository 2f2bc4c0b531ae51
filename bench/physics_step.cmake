sg_bench(physics_step ${CMAKE_CURRENT_SOURCE_DIR}/physics_step.cpp sg_game)
