# The beat tables kept beside the code (for builds without Python) must be those the beat file
# gives today.
#   cmake -DMADE=... -DKEPT=... -DSOURCE=... -P BeatTablesKept.cmake
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${MADE} ${KEPT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${KEPT} is not what ${SOURCE} gives; make it again with\n"
    "  tools/beats.py code assets/prism/BGM_01.beats Classes/Prism/PrismBeatData.kept.inc")
endif()
