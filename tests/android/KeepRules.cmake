# A release build's shrinker (ProGuard, which reads R8's rule syntax) on the Java side, with an
# app that calls only the natives: proj.android/proguard-rules.pro must keep the receiver that
# native code calls (JniBridge::kReceiverClass / kReceiverMethod) with its name and signature.
#   cmake -DSOURCE=... -DOUT=... -DJAVAC=... -DJAR=... -DJAVAP=... -DPROGUARD=... -P KeepRules.cmake
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/classes ${OUT}/kept)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/RunStep.cmake)
file(READ ${SOURCE}/proj.android/jni/JniBridge.h header)
string(REGEX MATCH "kReceiverClass = \"([^\"]+)\"" _ "${header}")
string(REPLACE "/" "." receiver "${CMAKE_MATCH_1}")
string(REGEX MATCH "kReceiverMethod = \"([^\"]+)\"" _ "${header}")
set(method "${CMAKE_MATCH_1}")
# The app: it calls nativeInit and nothing else of the library's Java side.
string(ASCII 59 semicolon)
file(WRITE ${OUT}/app.pro
  "-keep class arcade.engine.EngineNatives { public static void nativeInit(...)${semicolon} }\n")
run_step(javac ${JAVAC} --release 8 -d ${OUT}/classes
  ${SOURCE}/proj.android/src/arcade/bridge/AppBridge.java
  ${SOURCE}/proj.android/src/arcade/engine/EngineNatives.java)
run_step(jar ${JAR} cf ${OUT}/in.jar -C ${OUT}/classes .)
run_step(proguard ${PROGUARD} -injars ${OUT}/in.jar -outjars ${OUT}/out.jar -dontoptimize
  -dontobfuscate -dontwarn -dontnote -ignorewarnings
  -include ${OUT}/app.pro -include ${SOURCE}/proj.android/proguard-rules.pro)
run_step(jar ${JAR} xf ${OUT}/out.jar WORKING_DIRECTORY ${OUT}/kept)
execute_process(COMMAND ${JAVAP} -p -cp ${OUT}/kept ${receiver} OUTPUT_VARIABLE kept
  ERROR_VARIABLE kept)
message(STATUS "after shrinking, ${receiver}:\n${kept}")
if(NOT kept MATCHES "public static void ${method}\\(java.lang.String\\);")
  message(FATAL_ERROR "the shrinker removed ${receiver}.${method}(String), which native code calls")
endif()
