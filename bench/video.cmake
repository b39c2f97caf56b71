# The video editor and the programs and games editor over 100,000 records each.
add_executable(fjk_bench_video ${CMAKE_CURRENT_LIST_DIR}/bench_video.cpp)
target_link_libraries(fjk_bench_video PRIVATE fjk_benchsupport fjk_editors)
set_target_properties(fjk_bench_video PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
