// The native entry the app's Java side calls once when it brings up the library.
#include <jni.h>

#include "AppDelegate.h"
#include "JniBridge.h"
#include "engine/base/Log.h"

extern "C" JNIEXPORT void JNICALL Java_arcade_bridge_AppBridge_nativeInit(JNIEnv* env, jobject) {
  ELOG_DEBUG("main", "Java_arcade_bridge_AppBridge_nativeInit");
  engine::JniBridge::attach(env);
  // Lives until the process ends; AppDelegate::instance() finds it.
  new AppDelegate();
}
