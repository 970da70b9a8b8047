# Building and writing a report-sized Excel 97-2003 workbook.
if(TARGET reports)
  add_executable(reports_bench ${CMAKE_CURRENT_LIST_DIR}/reports_bench.cpp)
  target_link_libraries(reports_bench PRIVATE reports benchmark::benchmark)
  target_compile_options(reports_bench PRIVATE -O2)
endif()
