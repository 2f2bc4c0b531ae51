sg_bench(race_frame ${CMAKE_CURRENT_SOURCE_DIR}/race_frame.cpp sg_game)
