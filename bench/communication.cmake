# The e-mail message with a 5 MB attachment, and the letter file.
add_executable(fjk_bench_communication ${CMAKE_CURRENT_LIST_DIR}/bench_communication.cpp)
target_link_libraries(fjk_bench_communication PRIVATE fjk_media benchmark::benchmark)
set_target_properties(fjk_bench_communication PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
