# The data layer over an address book of 100,000 contacts.
add_executable(fjk_bench_store ${CMAKE_CURRENT_LIST_DIR}/bench_store.cpp)
target_link_libraries(fjk_bench_store PRIVATE fjk_store benchmark::benchmark)
set_target_properties(fjk_bench_store PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
