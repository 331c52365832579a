include_guard(GLOBAL)
# velunar_install_gzipped(SOURCE DESTINATION): installs SOURCE as SOURCE's name plus .gz
# in DESTINATION, compressed as Debian wants its manual pages and changelogs: gzip -9n,
# with neither the file's name nor a time stamp inside, so every build makes the same bytes.
function(velunar_install_gzipped source destination)
  get_filename_component(name ${source} NAME)
  set(gzipped ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz)
  add_custom_command(
    OUTPUT ${gzipped}
    COMMAND sh -c "gzip -9nc \"$1\" >\"$2\"" sh ${source} ${gzipped}
    DEPENDS ${source}
    VERBATIM)
  string(MAKE_C_IDENTIFIER "velunar_gzip_${name}" target)
  add_custom_target(${target} ALL DEPENDS ${gzipped})
  install(FILES ${gzipped} DESTINATION ${destination})
endfunction()
