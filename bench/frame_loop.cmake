sg_bench(frame_loop ${CMAKE_CURRENT_SOURCE_DIR}/frame_loop.cpp sg_core)
