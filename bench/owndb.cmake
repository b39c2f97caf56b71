# The own database's build over 100,000 records.
add_executable(fjk_bench_owndb ${CMAKE_CURRENT_LIST_DIR}/bench_owndb.cpp)
target_link_libraries(fjk_bench_owndb PRIVATE fjk_owndb benchmark::benchmark)
set_target_properties(fjk_bench_owndb PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
