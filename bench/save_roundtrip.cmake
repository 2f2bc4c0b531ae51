sg_bench(save_roundtrip ${CMAKE_CURRENT_SOURCE_DIR}/save_roundtrip.cpp sg_framework sg_menus sg_mediation)
