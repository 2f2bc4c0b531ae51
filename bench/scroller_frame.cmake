sg_bench(scroller_frame ${CMAKE_CURRENT_SOURCE_DIR}/scroller_frame.cpp sg_menus sg_race sg_input sg_core)
