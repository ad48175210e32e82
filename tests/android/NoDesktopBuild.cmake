# Configures SOURCE in BUILD with ARCADE_DESKTOP, ARCADE_TESTS and ARCADE_ASSETS off and
# Python out of reach, checks that no asset tool was looked for, builds games_jni alone and fails
# if nm finds an SDL symbol in it (or it needs an SDL library), or if it exports more than its
# JNI entry points or is not aligned for 16 KB pages (CheckJniLibrary.cmake).
#   cmake -DSOURCE=... -DBUILD=... -P NoDesktopBuild.cmake
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BUILD} -G Ninja
    -DARCADE_DESKTOP=OFF -DARCADE_TESTS=OFF -DARCADE_ASSETS=OFF
    -DCMAKE_DISABLE_FIND_PACKAGE_Python3=ON -DCMAKE_BUILD_TYPE=
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "configure with the desktop parts off failed:\n${out}")
endif()
file(STRINGS ${BUILD}/CMakeCache.txt tools REGEX "^(RSVG_CONVERT|SOX|LAME|Python3_EXECUTABLE)[:=]")
if(tools)
  message(FATAL_ERROR "configuring with ARCADE_ASSETS off looked for asset tools:\n${tools}")
endif()
include(ProcessorCount)
ProcessorCount(cores)
if(cores GREATER 8 OR cores EQUAL 0)
  set(cores 8)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target games_jni -j ${cores}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "games_jni does not build with the desktop parts off:\n${out}")
endif()
file(GLOB lib ${BUILD}/proj.android/libgames_jni.so)
if(NOT lib)
  message(FATAL_ERROR "no libgames_jni.so in ${BUILD}/proj.android")
endif()
execute_process(COMMAND nm -C ${lib} OUTPUT_FILE ${BUILD}/games_jni.nm RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm cannot read ${lib}")
endif()
execute_process(COMMAND grep -c "" ${BUILD}/games_jni.nm OUTPUT_VARIABLE count
  OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND grep -E "SDL|Mix_" ${BUILD}/games_jni.nm OUTPUT_VARIABLE sdl)
execute_process(COMMAND readelf -d ${lib} OUTPUT_VARIABLE dynamic)
string(REGEX MATCHALL "NEEDED[^\n]*" needed "${dynamic}")
message(STATUS "nm -C ${lib}: ${count} symbols")
foreach(n ${needed})
  message(STATUS "  ${n}")
endforeach()
if(sdl)
  message(FATAL_ERROR "SDL symbols in games_jni:\n${sdl}")
endif()
if(needed MATCHES "SDL")
  message(FATAL_ERROR "games_jni needs an SDL library")
endif()
message(STATUS "nm -C ${lib} | grep -E 'SDL|Mix_': nothing")
execute_process(COMMAND ${CMAKE_COMMAND} -DLIB=${lib} -P ${CMAKE_CURRENT_LIST_DIR}/CheckJniLibrary.cmake
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "libgames_jni.so is not what an app ships")
endif()
