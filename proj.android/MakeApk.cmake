# Packs publish/ (as assets/publish/...) and the manifest into a signed APK with Debian's aapt,
# zipalign and apksigner: media files stored uncompressed (aapt's rule, as Android's packaging
# does), 4-byte aligned, signed with a debug key made here on first use (never kept in the tree).
# Only when publish/ or the manifest changed since the last time.
#   cmake -DBINARY=... -DMANIFEST=... -DFRAMEWORK=framework-res.apk -DAPK=... -DAAPT=...
#         -DZIPALIGN=... -DAPKSIGNER=... -DKEYTOOL=... -P MakeApk.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/PublishListing.cmake)
publish_listing(${BINARY} ${APK} listing changed ${MANIFEST})
if(NOT changed)
  return()
endif()

include(${CMAKE_CURRENT_LIST_DIR}/../cmake/RunStep.cmake)

set(work ${APK}.work)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work}/assets)
file(CREATE_LINK ${BINARY}/publish ${work}/assets/publish SYMBOLIC)
run_step("apk: aapt" ${AAPT} package -f -M ${MANIFEST} -I ${FRAMEWORK} -A ${work}/assets
  -F ${work}/unaligned.apk)
run_step("apk: zipalign" ${ZIPALIGN} -f -p 4 ${work}/unaligned.apk ${work}/aligned.apk)
set(key ${BINARY}/debug.keystore)
if(NOT EXISTS ${key})
  run_step("apk: keytool" ${KEYTOOL} -genkeypair -keystore ${key} -storepass android
    -keypass android -alias debug -keyalg RSA -keysize 2048 -validity 10000
    -dname "CN=Arcade Debug")
endif()
run_step("apk: apksigner" ${APKSIGNER} sign --ks ${key} --ks-pass pass:android --ks-key-alias debug
  --out ${work}/signed.apk ${work}/aligned.apk)
file(RENAME ${work}/signed.apk ${APK})
file(REMOVE_RECURSE ${work})
file(WRITE ${APK}.list "${listing}")
