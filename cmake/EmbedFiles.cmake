# Pictures and other files a program carries in its own code: each file
# becomes a header "embedded/<symbol>.h" in the target's build folder with
#   inline constexpr unsigned char <symbol>[] = {...};
# made again whenever the file changes. Use it with kp::res::png_image.
set(KP_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedFile.cmake)

function(kp_embed_file target symbol file)
  get_filename_component(input ${file} ABSOLUTE)
  set(header ${CMAKE_CURRENT_BINARY_DIR}/embedded/${symbol}.h)
  add_custom_command(OUTPUT ${header}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${header} -DSYMBOL=${symbol} -P ${KP_EMBED_SCRIPT}
    DEPENDS ${input} ${KP_EMBED_SCRIPT}
    COMMENT "Embedding ${file}"
    VERBATIM)
  target_sources(${target} PRIVATE ${header})
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
endfunction()
