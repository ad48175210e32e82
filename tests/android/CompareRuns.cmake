# Runs the arcade host headless twice on one input script, with FIRST and then SECOND as extra
# options (EXTRA: more script lines for the second run only), and fails unless every screenshot
# in SHOTS is byte-identical between the two.
#   cmake -DARCADE=... -DOUT=dir -DSCRIPT=file -DSHOTS=a.png;b.png -DFIRST=... -DSECOND=...
#         [-DEXTRA=file] [-DSECOND_LOG=regex] -P CompareRuns.cmake
# SECOND_LOG: what the second run's log must show (that it read the archive it was given, say:
# a host that cannot use its --assets falls back to the folder, which would compare equal).
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
file(READ ${SCRIPT} script)
set(second_script ${SCRIPT})
if(EXTRA)
  file(READ ${EXTRA} extra)
  set(second_script ${OUT}/second-input.txt)
  file(WRITE ${second_script} "${script}\n${extra}")
endif()

foreach(run first second)
  if(run STREQUAL "first")
    set(input ${SCRIPT})
    set(opts ${FIRST})
  else()
    set(input ${second_script})
    set(opts ${SECOND})
  endif()
  execute_process(COMMAND ${ARCADE} --headless --clock 1700000000000 --input ${input}
      --out ${OUT}/${run} --data-dir ${OUT}/${run}/data ${opts}
    RESULT_VARIABLE rc OUTPUT_VARIABLE log ERROR_VARIABLE log)
  file(WRITE ${OUT}/${run}.log "${log}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the ${run} run failed (${rc}):\n${log}")
  endif()
endforeach()

if(SECOND_LOG)
  file(READ ${OUT}/second.log log)
  if(NOT log MATCHES "${SECOND_LOG}")
    message(FATAL_ERROR "the second run's log (${OUT}/second.log) does not show \"${SECOND_LOG}\":\n${log}")
  endif()
endif()

foreach(shot ${SHOTS})
  foreach(run first second)
    if(NOT EXISTS ${OUT}/${run}/${shot})
      message(FATAL_ERROR "the ${run} run wrote no ${shot}; its log is ${OUT}/${run}.log")
    endif()
  endforeach()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/first/${shot}
    ${OUT}/second/${shot} RESULT_VARIABLE differ)
  if(differ)
    message(FATAL_ERROR "${shot} differs between the runs: ${OUT}/first/${shot} ${OUT}/second/${shot}")
  endif()
  message(STATUS "${shot}: identical")
endforeach()
