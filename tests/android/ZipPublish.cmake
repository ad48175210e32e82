# Zips BINARY/publish into ZIP (entries "publish/..."), only when a file was added, removed or
# changed since the last time (a list of names, times and sizes is kept beside the zip).
#   cmake -DBINARY=... -DZIP=... -P ZipPublish.cmake
file(GLOB_RECURSE files RELATIVE ${BINARY} ${BINARY}/publish/*)
list(SORT files)
set(manifest "")
foreach(f ${files})
  file(TIMESTAMP ${BINARY}/${f} t "%s" UTC)
  file(SIZE ${BINARY}/${f} n)
  string(APPEND manifest "${f} ${t} ${n}\n")
endforeach()
set(old "")
if(EXISTS ${ZIP}.list AND EXISTS ${ZIP})
  file(READ ${ZIP}.list old)
endif()
if(NOT old STREQUAL manifest)
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP}.part --format=zip publish
    WORKING_DIRECTORY ${BINARY} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cannot zip ${BINARY}/publish")
  endif()
  file(RENAME ${ZIP}.part ${ZIP})
  file(WRITE ${ZIP}.list "${manifest}")
endif()
