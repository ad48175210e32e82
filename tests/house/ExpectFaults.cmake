# Runs the include check on the fixture tree: it must fail, naming each fault.
execute_process(COMMAND ${PYTHON} ${CHECK} ${DIR}/module-map.txt ${DIR}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
message("${out}")
if(rc EQUAL 0)
  message(FATAL_ERROR "the include check passed a tree with faults")
endif()
foreach(fault
    "engine/low/Base.cpp:3: low includes engine/high/Top.h (high), which it does not link"
    "engine/low/Base.cpp:4: low includes engine/low/Gone.h, which is not there"
    "folder engine/both is in two libraries: high and low")
  string(FIND "${out}" "${fault}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the include check did not report: ${fault}")
  endif()
endforeach()
