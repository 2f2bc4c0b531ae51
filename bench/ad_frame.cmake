sg_bench(ad_frame ${CMAKE_CURRENT_SOURCE_DIR}/ad_frame.cpp sg_mediation sg_services sg_ui sg_input sg_core)
