# What the window benchmarks share: the quiet dialog seam, the fillers' inserts
# and the window fixture.
add_library(fjk_benchsupport STATIC ${CMAKE_CURRENT_LIST_DIR}/benchsupport.cpp ${CMAKE_CURRENT_LIST_DIR}/benchsupport.h)
target_include_directories(fjk_benchsupport PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(fjk_benchsupport PUBLIC fjk_kit fjk_store benchmark::benchmark)
