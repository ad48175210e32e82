# The link check on this build's libraries with module maps that have the faults it must find:
# the core linking the platform it does not use and the bridge linking audio (one map), and the
# renderer no longer linking the platform it reads files through (another).
#   cmake -DPYTHON=... -DCHECK=link_check.py -DMAP=module-map.txt -DARCHIVES=... -DOUT=... -P
function(expect_faults map name)
  file(WRITE ${OUT}/${name} "${map}")
  execute_process(COMMAND ${PYTHON} ${CHECK} ${OUT}/${name} ${ARCHIVES}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  message("${name}:\n${out}")
  if(rc EQUAL 0)
    message(FATAL_ERROR "the link check passed ${name}, a map with faults")
  endif()
  foreach(fault ${ARGN})
    string(FIND "${out}" "${fault}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "the link check did not report on ${name}: ${fault}")
    endif()
  endforeach()
endfunction()

file(READ ${MAP} map)
set(map "\n${map}")
string(REGEX REPLACE "(\nengine_core [^\n]* links engine_base)\n" "\\1 engine_platform\n" unused
  "${map}")
string(REGEX REPLACE "(\nengine_bridge [^\n]* links engine_core)" "\\1 engine_audio" unused
  "${unused}")
expect_faults("${unused}" unused-edges.txt "engine_core links engine_platform but uses nothing of it"
  "engine_bridge links engine_audio but uses nothing of it")
string(REGEX REPLACE "(\nengine_render [^\n]* links engine_core) engine_platform" "\\1" missing
  "${map}")
expect_faults("${missing}" missing-edge.txt "engine_render uses engine::FileSystem::")
