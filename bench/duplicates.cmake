# The duplicates window over 100,000 films.
add_executable(fjk_bench_duplicates ${CMAKE_CURRENT_LIST_DIR}/bench_duplicates.cpp)
target_link_libraries(fjk_bench_duplicates PRIVATE fjk_benchsupport fjk_overview)
set_target_properties(fjk_bench_duplicates PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
