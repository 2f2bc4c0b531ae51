sg_bench(render_frame ${CMAKE_CURRENT_SOURCE_DIR}/render_frame.cpp sg_game)
