# Run by CPack on the staged files before it packs them (CPACK_PRE_BUILD_SCRIPTS): drops
# the compilers' version notes (.comment) from the programs, as Debian's own packages do;
# CPack's strip keeps them.
file(GLOB programs "${CPACK_TEMPORARY_DIRECTORY}/usr/bin/*")
foreach(program IN LISTS programs)
  execute_process(COMMAND "${CPACK_VELUNAR_OBJCOPY}" --remove-section=.comment "${program}"
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
