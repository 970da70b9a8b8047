# Names checked against a large catalogue: adding one ingredient to 1 000
# and to 10 000, beside the same insert with the exact-name check alone.
if(TARGET database)
  add_executable(names_bench ${CMAKE_CURRENT_LIST_DIR}/names_bench.cpp)
  target_link_libraries(names_bench PRIVATE database benchmark::benchmark)
  target_compile_options(names_bench PRIVATE -O2)
endif()
