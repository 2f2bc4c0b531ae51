sg_bench(http_poll ${CMAKE_CURRENT_SOURCE_DIR}/http_poll.cpp sg_net PkgConfig::HTTPLIB)
target_include_directories(bench_http_poll PRIVATE ${CMAKE_SOURCE_DIR}/tests)
