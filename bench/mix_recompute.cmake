# The mix window's recompute on a large catalogue, beside the one grouped
# query that gives the same sums.
if(TARGET database)
  add_executable(mix_recompute_bench ${CMAKE_CURRENT_LIST_DIR}/mix_recompute_bench.cpp)
  target_link_libraries(mix_recompute_bench PRIVATE database benchmark::benchmark)
  target_compile_options(mix_recompute_bench PRIVATE -O2)
endif()
