# Reading other collection programs' files: a Tellico file of 10,000 films with their cast, and hostile files refused.
add_executable(fjk_bench_importprograms ${CMAKE_CURRENT_LIST_DIR}/bench_importprograms.cpp)
target_link_libraries(fjk_bench_importprograms PRIVATE fjk_store PkgConfig::FJK_LIBZIP benchmark::benchmark)
set_target_properties(fjk_bench_importprograms PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
