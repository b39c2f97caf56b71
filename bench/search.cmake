# The contacts search over a large address book, through the real window.
add_executable(fjk_bench_search ${CMAKE_CURRENT_LIST_DIR}/bench_search.cpp)
target_link_libraries(fjk_bench_search PRIVATE fjk_benchsupport fjk_search fjk_editors)
set_target_properties(fjk_bench_search PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
