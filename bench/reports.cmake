# The contacts list of a large address book printed to PDF through the report dialog.
add_executable(fjk_bench_reports ${CMAKE_CURRENT_LIST_DIR}/bench_reports.cpp)
target_link_libraries(fjk_bench_reports PRIVATE fjk_benchsupport fjk_reports)
set_target_properties(fjk_bench_reports PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
