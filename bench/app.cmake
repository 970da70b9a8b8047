# The grids' clipboard copy on large selections (the Qt program's library).
if(TARGET app_lib)
  find_package(Qt6 REQUIRED COMPONENTS Widgets)
  add_executable(grid_copy_bench ${CMAKE_CURRENT_LIST_DIR}/grid_copy_bench.cpp)
  target_link_libraries(grid_copy_bench PRIVATE app_lib Qt6::Widgets benchmark::benchmark)
endif()
