# Backups, CSV export and vCard import over 100,000 contacts and 100,000 films.
add_executable(fjk_bench_exchange ${CMAKE_CURRENT_LIST_DIR}/bench_exchange.cpp)
target_link_libraries(fjk_bench_exchange PRIVATE fjk_store benchmark::benchmark)
set_target_properties(fjk_bench_exchange PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
