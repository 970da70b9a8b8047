# Least-cost solver against GLPK on generated formulas of four sizes.
if(TARGET engine_testing)
  add_executable(engine_bench ${CMAKE_CURRENT_LIST_DIR}/engine_bench.cpp)
  target_include_directories(engine_bench PRIVATE ${CMAKE_SOURCE_DIR}/engine/tests)
  target_link_libraries(engine_bench PRIVATE engine engine_testing benchmark::benchmark)
  target_compile_options(engine_bench PRIVATE -O3)
endif()
