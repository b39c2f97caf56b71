# An album read from a folder of 20 tagged music files.
add_executable(fjk_bench_importfolders ${CMAKE_CURRENT_LIST_DIR}/bench_importfolders.cpp)
target_link_libraries(fjk_bench_importfolders PRIVATE fjk_store PkgConfig::TAGLIB benchmark::benchmark)
set_target_properties(fjk_bench_importfolders PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
