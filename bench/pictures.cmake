# The picture editor: a large picture as thumbnail, a group of 500 pictures opened.
add_executable(fjk_bench_pictures ${CMAKE_CURRENT_LIST_DIR}/bench_pictures.cpp)
target_link_libraries(fjk_bench_pictures PRIVATE fjk_benchsupport fjk_editors fjk_media)
set_target_properties(fjk_bench_pictures PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
