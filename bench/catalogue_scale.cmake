# The database side of the operations that meet the whole catalogue (the
# solution's nutrient content, opening the file) on files of three sizes,
# each beside its floor in the same run.
if(TARGET database)
  add_executable(catalogue_scale_bench ${CMAKE_CURRENT_LIST_DIR}/catalogue_scale_bench.cpp)
  target_link_libraries(catalogue_scale_bench PRIVATE database benchmark::benchmark)
  target_compile_options(catalogue_scale_bench PRIVATE -O2)
endif()
