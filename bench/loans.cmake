# The loans overview over 100,000 films of which 5,000 are lent out.
add_executable(fjk_bench_loans ${CMAKE_CURRENT_LIST_DIR}/bench_loans.cpp)
target_link_libraries(fjk_bench_loans PRIVATE fjk_benchsupport fjk_overview)
set_target_properties(fjk_bench_loans PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
