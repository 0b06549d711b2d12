# Writes a shell's completion script as veldor-tool makes it:
#   cmake -DTOOL=veldor-tool -DSHELL_NAME=bash -DOUTPUT=FILE -P WriteCompletion.cmake
execute_process(COMMAND ${TOOL} completion ${SHELL_NAME} OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "veldor-tool completion ${SHELL_NAME} failed: ${status}")
endif()
