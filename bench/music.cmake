# Showing one album of the music editor with its songs and soloists.
add_executable(fjk_bench_music ${CMAKE_CURRENT_LIST_DIR}/bench_music.cpp)
target_link_libraries(fjk_bench_music PRIVATE fjk_benchsupport fjk_editors)
set_target_properties(fjk_bench_music PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
