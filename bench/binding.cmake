# A 60 x 40 formula solved through the engine binding (load from the working
# copy, solve, write back) against the engine alone on the same formula.
if(TARGET database AND TARGET engine_testing)
  add_executable(binding_bench ${CMAKE_CURRENT_LIST_DIR}/binding_bench.cpp)
  target_link_libraries(binding_bench PRIVATE database engine_testing benchmark::benchmark)
  target_compile_options(binding_bench PRIVATE -O2)
endif()
