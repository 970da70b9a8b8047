# Opening a large catalogue file (10 000 x 500, about 320 MB), beside
# SQLite's full check of the same file; run on demand, its file takes
# minutes to build.
if(TARGET database)
  add_executable(catalogue_open_bench ${CMAKE_CURRENT_LIST_DIR}/catalogue_open_bench.cpp)
  target_link_libraries(catalogue_open_bench PRIVATE database benchmark::benchmark)
  target_compile_options(catalogue_open_bench PRIVATE -O2)
endif()
