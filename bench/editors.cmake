# The contacts editor over an address book of 100,000 contacts.
add_executable(fjk_bench_editors ${CMAKE_CURRENT_LIST_DIR}/bench_editors.cpp)
target_link_libraries(fjk_bench_editors PRIVATE fjk_benchsupport fjk_editors)
set_target_properties(fjk_bench_editors PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
