# Writes a formatted and an unformatted C++ file beside a copy of the style, runs the format
# check on both and fails unless it fails naming the unformatted one alone.
#   cmake -DCHECK=tools/format_check.sh -DSTYLE=.clang-format -DDIR=<scratch folder> -P FormatFaults.cmake
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR})
configure_file(${STYLE} ${DIR}/.clang-format COPYONLY)
file(WRITE ${DIR}/Kept.cpp "int add(int a, int b) { return a + b; }\n")
file(WRITE ${DIR}/Crooked.cpp "int  add( int a,int b ) {return a+b;}\n")
execute_process(COMMAND bash ${CHECK} ${DIR}/Kept.cpp ${DIR}/Crooked.cpp
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(rc EQUAL 0)
  message(FATAL_ERROR "the check passed an unformatted file:\n${out}")
endif()
if(NOT out MATCHES "Crooked\\.cpp" OR out MATCHES "Kept\\.cpp")
  message(FATAL_ERROR "the check must name Crooked.cpp and only it:\n${out}")
endif()
execute_process(COMMAND bash ${CHECK} ${DIR}/Kept.cpp RESULT_VARIABLE rc OUTPUT_VARIABLE out
  ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the check refused a formatted file:\n${out}")
endif()
