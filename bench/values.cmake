# The values the catalogue windows write many at a time (the values paste,
# the calculation from an expression) on files of three sizes, each beside
# its floor in the same run (the Qt program's library).
if(TARGET app_lib)
  find_package(Qt6 REQUIRED COMPONENTS Widgets)
  add_executable(values_bench ${CMAKE_CURRENT_LIST_DIR}/values_bench.cpp)
  target_link_libraries(values_bench PRIVATE app_lib Qt6::Widgets benchmark::benchmark)
  target_compile_options(values_bench PRIVATE -O2)
endif()
