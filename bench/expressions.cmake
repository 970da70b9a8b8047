# The expression evaluator: one compile per row (what the calculate actions
# do) against evaluating an already compiled text.
if(TARGET expressions)
  add_executable(expressions_bench ${CMAKE_CURRENT_LIST_DIR}/expressions_bench.cpp)
  target_link_libraries(expressions_bench PRIVATE expressions benchmark::benchmark)
  target_compile_options(expressions_bench PRIVATE -O2)
endif()
