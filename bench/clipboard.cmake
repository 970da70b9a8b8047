# Reading a clipboard of a million lines, against splitting it whole.
if(TARGET app_lib)
  find_package(Qt6 REQUIRED COMPONENTS Widgets Network)
  add_executable(clipboard_bench ${CMAKE_CURRENT_LIST_DIR}/clipboard_bench.cpp)
  target_link_libraries(clipboard_bench PRIVATE app_lib benchmark::benchmark)
  target_compile_options(clipboard_bench PRIVATE -O2)
endif()
