# Zips BINARY/publish into ZIP (entries "publish/..."), only when a file was added, removed or
# changed since the last time (a list of names, times and sizes is kept beside the zip).
#   cmake -DBINARY=... -DZIP=... -P ZipPublish.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/PublishListing.cmake)
publish_listing(${BINARY} ${ZIP} listing changed)
if(changed)
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP}.part --format=zip publish
    WORKING_DIRECTORY ${BINARY} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cannot zip ${BINARY}/publish")
  endif()
  file(RENAME ${ZIP}.part ${ZIP})
  file(WRITE ${ZIP}.list "${listing}")
endif()
