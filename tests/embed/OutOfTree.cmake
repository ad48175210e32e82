# Installs BUILD to WORK/stage, configures SOURCE (the embedding example) on its own in
# WORK/build with only the staged package to find, builds it and runs it headless: it must send
# the title's first message. Fails naming the step that did not work.
#   cmake -DBUILD=... -DSOURCE=... -DWORK=... -DGENERATOR=... [-DCONFIG=...] [-DLAUNCHER=ccache]
#     -P OutOfTree.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/RunStep.cmake)

file(REMOVE_RECURSE ${WORK})
set(stage ${WORK}/stage)
if(CONFIG)
  set(config_args --config ${CONFIG})
endif()
run_step("cmake --install" ${CMAKE_COMMAND} --install ${BUILD} --prefix ${stage} ${config_args})
foreach(wanted include/arcade/engine/host/HostRunner.h include/arcade/games/AppDelegate.h
    lib/cmake/arcade/arcadeConfig.cmake share/arcade/publish)
  if(NOT EXISTS ${stage}/${wanted})
    message(FATAL_ERROR "the install has no ${wanted}")
  endif()
endforeach()

set(configure_args -S ${SOURCE} -B ${WORK}/build -G ${GENERATOR} -DCMAKE_PREFIX_PATH=${stage}
  -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF -DCMAKE_BUILD_TYPE=${CONFIG})
if(LAUNCHER)
  list(APPEND configure_args -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER})
endif()
run_step("configuring the example against the staged package" ${CMAKE_COMMAND} ${configure_args})
run_step("building the example" ${CMAKE_COMMAND} --build ${WORK}/build)
# Nothing of the source tree's or the build's may be in its compile and link lines: only the
# staged headers and libraries.
file(READ ${WORK}/build/build.ninja ninja)
get_filename_component(tree ${SOURCE}/../.. ABSOLUTE)
foreach(outside ${tree}/engine ${tree}/Classes ${BUILD}/engine/ ${BUILD}/Classes/)
  string(FIND "${ninja}" "${outside}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the example was built with ${outside} rather than the staged package")
  endif()
endforeach()
run_step("running the example" ${WORK}/build/embed_example --headless --frames 3 --out ${WORK}/out)
string(FIND "${run_out}" "message {\"calling_method_name\":\"showBanner\"" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the example sent no showBanner:\n${run_out}")
endif()
message(STATUS "built against ${stage} and ran:\n${run_out}")
