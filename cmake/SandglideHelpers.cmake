# sg_assets_beside_programs(): the programs of the calling folder find the
# shipped assets as an installed game does, in "assets" next to them (a link
# to the source tree's assets).
function(sg_assets_beside_programs)
  if(NOT EXISTS ${CMAKE_CURRENT_BINARY_DIR}/assets)
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/assets ${CMAKE_CURRENT_BINARY_DIR}/assets SYMBOLIC)
  endif()
endfunction()

# sg_library(NAME DEPS...): a static library of every .cpp in the calling folder.
function(sg_library name)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(srcs)
    add_library(sg_${name} STATIC ${srcs})
    target_include_directories(sg_${name} PUBLIC ${SG_SOURCE_ROOT} ${SG_SOURCE_ROOT}/platform)
    target_link_libraries(sg_${name} PUBLIC ${ARGN})
  else()
    add_library(sg_${name} INTERFACE)
    target_include_directories(sg_${name} INTERFACE ${SG_SOURCE_ROOT} ${SG_SOURCE_ROOT}/platform)
    target_link_libraries(sg_${name} INTERFACE ${ARGN})
  endif()
endfunction()

# sg_test(NAME DEPS...): one GoogleTest program of every .cpp in the calling folder.
function(sg_test name)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(test_${name} ${srcs})
  target_include_directories(test_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(test_${name} PRIVATE SG_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  sg_assets_beside_programs()
  target_link_libraries(test_${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# sg_bench(NAME SOURCE DEPS...): one Google Benchmark program.
function(sg_bench name source)
  add_executable(bench_${name} ${source})
  sg_assets_beside_programs()
  # The heap counter is shared with the tests.
  target_include_directories(bench_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(bench_${name} PRIVATE ${ARGN} benchmark::benchmark)
endfunction()

# sg_hot_sources(FILES...): inner loops that every rendered frame runs (the
# tests render thousands of frames) are optimized in Debug builds too; at -O0
# they make the windowed tests several times slower. The sanitizers and the
# line tables stay on.
function(sg_hot_sources)
  set_property(SOURCE ${ARGN} APPEND PROPERTY COMPILE_OPTIONS $<$<CONFIG:Debug>:-O2>)
endfunction()
