# A device executable is a shared object that carries its device file name
# (Kestrum.exe, ...), so the kernel can dlopen it from the device's storage.
function(add_device_module target file_name)
  add_library(${target} MODULE ${ARGN})
  target_link_libraries(${target} PRIVATE kplatform)
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    SUFFIX ""
    OUTPUT_NAME ${file_name}
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  # The device copies a program's file whole when it is installed, when it
  # starts and when the bar makes its autorun copy; compressed, the line
  # tables are a third of their size and debuggers still read them.
  target_link_options(${target} PRIVATE -Wl,--compress-debug-sections=zlib)
  # clang links a sanitizer's runtime into the executable only, so a module's
  # references to it stay open until the module is loaded.
  if(NOT (CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND CMAKE_CXX_FLAGS MATCHES "-fsanitize"))
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()
