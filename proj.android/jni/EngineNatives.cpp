// The natives of arcade.engine.EngineNatives that the app's view calls; the engine's glue
// (AppGlue) does the work.
#include <jni.h>

#include <vector>

#include "engine/base/Log.h"
#include "engine/host/AppGlue.h"

using engine::AppGlue;

namespace {

// Shared by the four touch natives: it checks the arrays, copies them and hands them on as one
// batch. Entry i of each array describes one touch, so ids {3, 5}, xs {10, 40} and ys {20, 60}
// become {3, 10, 20} and {5, 40, 60}.
void touches(JNIEnv* env, AppGlue::TouchKind kind, jintArray ids, jfloatArray xs, jfloatArray ys) {
  // This comes before GetArrayLength, which must not be given a null array.
  if (!ids || !xs || !ys) {
    ELOG_ERROR("glue", "touches without ids or positions ignored");
    return;
  }
  jsize n = env->GetArrayLength(ids);
  // A mismatch drops the whole batch, since the copies below read n entries from each array and a
  // shorter one would raise a Java exception.
  if (env->GetArrayLength(xs) != n || env->GetArrayLength(ys) != n) {
    ELOG_ERROR("glue", "touches with %d ids but %d x and %d y ignored", (int)n,
               (int)env->GetArrayLength(xs), (int)env->GetArrayLength(ys));
    return;
  }
  std::vector<jint> id(static_cast<size_t>(n));
  std::vector<jfloat> x(static_cast<size_t>(n)), y(static_cast<size_t>(n));
  // The Region calls copy into our own memory, so there is nothing to release afterwards. Empty
  // arrays copy nothing and still pass on an empty batch.
  env->GetIntArrayRegion(ids, 0, n, id.data());
  env->GetFloatArrayRegion(xs, 0, n, x.data());
  env->GetFloatArrayRegion(ys, 0, n, y.data());
  std::vector<AppGlue::TouchPoint> points;
  points.reserve(id.size());
  for (size_t i = 0; i < id.size(); ++i) points.push_back({id[i], x[i], y[i]});
  AppGlue::instance().touches(kind, points);
}

}  // namespace

extern "C" {

// The JVM finds these functions by name, built from the package, class and method, so renaming
// either side alone breaks the link. extern "C" keeps C++ from altering the names.
JNIEXPORT void JNICALL Java_arcade_engine_EngineNatives_nativeSurfaceCreated(JNIEnv*, jclass) {
  AppGlue::instance().surfaceCreated();
}

JNIEXPORT void JNICALL Java_arcade_engine_EngineNatives_nativeSurfaceChanged(JNIEnv*, jclass,
                                                                             jint w, jint h) {
  AppGlue::instance().surfaceChanged(w, h);
}

JNIEXPORT void JNICALL Java_arcade_engine_EngineNatives_nativeDrawFrame(JNIEnv*, jclass) {
  AppGlue::instance().drawFrame();
}

JNIEXPORT void JNICALL Java_arcade_engine_EngineNatives_nativeTouchesBegan(JNIEnv* env, jclass,
                                                                           jintArray ids,
                                                                           jfloatArray xs,
                                                                           jfloatArray ys) {
  touches(env, AppGlue::TouchKind::Began, ids, xs, ys);
}

JNIEXPORT void JNICALL Java_arcade_engine_EngineNatives_nativeTouchesMoved(JNIEnv* env, jclass,
                                                                           jintArray ids,
                                                                           jfloatArray xs,
                                                                           jfloatArray ys) {
  touches(env, AppGlue::TouchKind::Moved, ids, xs, ys);
}

JNIEXPORT void JNICALL Java_arcade_engine_EngineNatives_nativeTouchesEnded(JNIEnv* env, jclass,
                                                                           jintArray ids,
                                                                           jfloatArray xs,
                                                                           jfloatArray ys) {
  touches(env, AppGlue::TouchKind::Ended, ids, xs, ys);
}

JNIEXPORT void JNICALL Java_arcade_engine_EngineNatives_nativeTouchesCancelled(JNIEnv* env, jclass,
                                                                               jintArray ids,
                                                                               jfloatArray xs,
                                                                               jfloatArray ys) {
  // Cancelled stays a kind of its own, so the glue can tell a touch that was taken away from one
  // that was lifted.
  touches(env, AppGlue::TouchKind::Cancelled, ids, xs, ys);
}

JNIEXPORT void JNICALL Java_arcade_engine_EngineNatives_nativePause(JNIEnv*, jclass) {
  AppGlue::instance().pause();
}

JNIEXPORT void JNICALL Java_arcade_engine_EngineNatives_nativeResume(JNIEnv*, jclass) {
  AppGlue::instance().resume();
}

JNIEXPORT void JNICALL Java_arcade_engine_EngineNatives_nativeTrimMemory(JNIEnv*, jclass,
                                                                         jint level) {
  // The level is only logged; trimMemory takes no argument, so every level leads to the same call.
  ELOG("glue", "onTrimMemory(%d)", (int)level);
  AppGlue::instance().trimMemory();
}

}  // extern "C"
