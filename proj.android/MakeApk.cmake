# Packs publish/ (as assets/publish/...) and the manifest into a signed APK with Debian's aapt,
# zipalign and apksigner: media files stored uncompressed (aapt's rule, as Android's packaging
# does), 4-byte aligned, signed with a debug key made here on first use (never kept in the tree).
# Only when publish/ or the manifest changed since the last time.
#   cmake -DBINARY=... -DMANIFEST=... -DFRAMEWORK=framework-res.apk -DAPK=... -DAAPT=...
#         -DZIPALIGN=... -DAPKSIGNER=... -DKEYTOOL=... -P MakeApk.cmake
file(GLOB_RECURSE files RELATIVE ${BINARY} ${BINARY}/publish/*)
list(SORT files)
file(TIMESTAMP ${MANIFEST} t "%s" UTC)
set(listing "${MANIFEST} ${t}\n")
foreach(f ${files})
  file(TIMESTAMP ${BINARY}/${f} t "%s" UTC)
  file(SIZE ${BINARY}/${f} n)
  string(APPEND listing "${f} ${t} ${n}\n")
endforeach()
set(old "")
if(EXISTS ${APK}.list AND EXISTS ${APK})
  file(READ ${APK}.list old)
endif()
if(old STREQUAL listing)
  return()
endif()

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "apk: ${what} failed:\n${out}")
  endif()
endfunction()

set(work ${APK}.work)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work}/assets)
file(CREATE_LINK ${BINARY}/publish ${work}/assets/publish SYMBOLIC)
run("aapt" ${AAPT} package -f -M ${MANIFEST} -I ${FRAMEWORK} -A ${work}/assets
  -F ${work}/unaligned.apk)
run("zipalign" ${ZIPALIGN} -f -p 4 ${work}/unaligned.apk ${work}/aligned.apk)
set(key ${BINARY}/debug.keystore)
if(NOT EXISTS ${key})
  run("keytool" ${KEYTOOL} -genkeypair -keystore ${key} -storepass android -keypass android
    -alias debug -keyalg RSA -keysize 2048 -validity 10000 -dname "CN=Arcade Debug")
endif()
run("apksigner" ${APKSIGNER} sign --ks ${key} --ks-pass pass:android --ks-key-alias debug
  --out ${work}/signed.apk ${work}/aligned.apk)
file(RENAME ${work}/signed.apk ${APK})
file(REMOVE_RECURSE ${work})
file(WRITE ${APK}.list "${listing}")
