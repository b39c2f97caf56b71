# The real program started into an editor over 100,000 records: the CPU time
# and the peak memory of its process until the editor is on screen.
add_executable(fjk_bench_start ${CMAKE_CURRENT_LIST_DIR}/bench_start.cpp)
target_link_libraries(fjk_bench_start PRIVATE fjk_benchsupport)
target_compile_definitions(fjk_bench_start PRIVATE FJK_PROGRAM="$<TARGET_FILE:FJKISTE>")
add_dependencies(fjk_bench_start FJKISTE)
set_target_properties(fjk_bench_start PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
