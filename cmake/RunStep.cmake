# For scripts run with cmake -P: run_step(WHAT COMMAND [ARGS...]) runs the command (its
# arguments may end with execute_process's own, e.g. WORKING_DIRECTORY) and stops the script,
# naming WHAT with what the command printed, when it fails. What it printed (out and err) is
# left in run_out.
function(run_step what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed:\n${out}")
  endif()
  set(run_out "${out}" PARENT_SCOPE)
endfunction()
