# Runs PROGRAM with ARGS ('|' between the arguments) and checks its exit code against
# EXPECT_CODE and its output (standard output and error together) against the regular
# expression EXPECT_OUTPUT.
string(REPLACE "|" ";" arg_list "${ARGS}")
execute_process(COMMAND ${PROGRAM} ${arg_list} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(all "${out}${err}")
if(NOT "${code}" STREQUAL "${EXPECT_CODE}")
  message(FATAL_ERROR "exit code ${code}, expected ${EXPECT_CODE}; output:\n${all}")
endif()
if(NOT "${all}" MATCHES "${EXPECT_OUTPUT}")
  message(FATAL_ERROR "the output does not match \"${EXPECT_OUTPUT}\":\n${all}")
endif()
message(STATUS "exit code ${code} as expected; output:\n${all}")
