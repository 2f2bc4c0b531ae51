add_executable(bench_video_playback ${CMAKE_CURRENT_SOURCE_DIR}/video_playback.cpp
  ${CMAKE_SOURCE_DIR}/tools/project-server/sample/sample_art.cpp
  ${CMAKE_SOURCE_DIR}/tools/project-server/sample/sample_clip.cpp)
target_include_directories(bench_video_playback PRIVATE ${CMAKE_SOURCE_DIR}/tools/project-server ${CMAKE_SOURCE_DIR}/tests)
target_compile_definitions(bench_video_playback PRIVATE SG_SAMPLE_ADS="${CMAKE_SOURCE_DIR}/tools/project-server/data/ads")
# The sample encoder calls FFmpeg itself; the player opens it at run time.
target_link_libraries(bench_video_playback PRIVATE sg_video PkgConfig::FFMPEG benchmark::benchmark)
