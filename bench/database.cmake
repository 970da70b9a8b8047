# Database operations on a file of realistic size: building it, copying a
# group, copying a formula, building and saving a working copy.
if(TARGET database)
  add_executable(database_bench ${CMAKE_CURRENT_LIST_DIR}/database_bench.cpp)
  target_link_libraries(database_bench PRIVATE database benchmark::benchmark)
  target_compile_options(database_bench PRIVATE -O2)
endif()
