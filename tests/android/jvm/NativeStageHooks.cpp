// Test hooks for the JVM round trip (arcade.bridgetest.NativeStage): a stage with one node
// registered for a reply, stepped from Java.
#include <jni.h>

#include <mutex>
#include <string>
#include <vector>

#include "JniBridge.h"
#include "engine/base/Ref.h"
#include "engine/bridge/Bridge.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/stage/Stage.h"

namespace {

// Lets a Java test drive a one-node stage and read back, as text, what the bridge delivered to
// that node. setUp must come first: it resets the engine's shared Stage and Bridge, attaches the
// JNI sink and registers a handler on the node. Java then sends messages and steps frames, while
// each handler run appends a line to a mutex-guarded string that handled() returns. tearDown
// removes the handler and resets the same singletons.
const char* kGroup = "jvmTestSelectors";

struct Hooks {
  std::mutex lock;
  std::string handled;
};

Hooks& hooks() {
  static Hooks h;
  return h;
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_arcade_bridgetest_NativeStage_setUp(JNIEnv* env, jclass,
                                                                jstring reply) {
  using namespace engine;
  Stage::instance().reset();
  Bridge::instance().reset();
  {
    // Scoped to the clear alone: the handler takes this non-recursive mutex too, so holding it
    // through the step below could deadlock.
    std::lock_guard<std::mutex> g(hooks().lock);
    hooks().handled.clear();
  }
  JniBridge::attach(env);
  Scene* scene = Scene::create();
  Node* node = Node::create();
  node->setTag(7);
  scene->addChild(node);
  Stage::instance().runWithScene(scene);
  Bridge::instance().addHandler(
      JniBridge::toUtf8(env, reply), kGroup, node, [](Node* sender, const ValueMap* data) {
        // One reply with ok=1 gives "sender=7 data=ok=1"; a null sender shows as -1, and null data
        // as "none", distinct from an empty map.
        std::string line = "sender=" + std::to_string(sender ? sender->getTag() : -1) + " data=";
        if (!data) {
          line += "none";
        } else {
          bool first = true;
          for (auto& kv : *data) {
            line += (first ? "" : ",") + kv.first + "=" + kv.second.asString();
            first = false;
          }
        }
        std::lock_guard<std::mutex> g(hooks().lock);
        hooks().handled += line + "\n";
      });
  Stage::instance().step(0);
}

JNIEXPORT void JNICALL Java_arcade_bridgetest_NativeStage_send(JNIEnv* env, jclass, jstring name,
                                                               jobjectArray keysAndValues) {
  std::string n = engine::JniBridge::toUtf8(env, name);
  if (!keysAndValues) {
    engine::Bridge::instance().send(n);
    return;
  }
  std::map<std::string, std::string> params;
  jsize count = env->GetArrayLength(keysAndValues);
  // Takes whole pairs only: with 5 elements, i is 0 then 2, and the last key is dropped. A
  // repeated key keeps its later value.
  for (jsize i = 0; i + 1 < count; i += 2) {
    auto key = static_cast<jstring>(env->GetObjectArrayElement(keysAndValues, i));
    auto value = static_cast<jstring>(env->GetObjectArrayElement(keysAndValues, i + 1));
    params[engine::JniBridge::toUtf8(env, key)] = engine::JniBridge::toUtf8(env, value);
    // Freed per pair, so a long array does not pile up local references until the call returns.
    env->DeleteLocalRef(key);
    env->DeleteLocalRef(value);
  }
  engine::Bridge::instance().send(n, params);
}

JNIEXPORT void JNICALL Java_arcade_bridgetest_NativeStage_step(JNIEnv*, jclass, jint frames) {
  for (jint i = 0; i < frames; ++i) engine::Stage::instance().step(1.0f / 60);
}

JNIEXPORT jstring JNICALL Java_arcade_bridgetest_NativeStage_handled(JNIEnv* env, jclass) {
  // Reading does not clear the text; it grows until the next setUp.
  std::lock_guard<std::mutex> g(hooks().lock);
  return engine::JniBridge::toJava(env, hooks().handled);
}

JNIEXPORT void JNICALL Java_arcade_bridgetest_NativeStage_tearDown(JNIEnv*, jclass) {
  engine::Bridge::instance().removeGroup(kGroup);
  engine::Bridge::instance().reset();
  engine::Stage::instance().reset();
  // Drained last, so that anything the resets leave in the pool goes too.
  engine::AutoreleasePool::instance().drain();
}

}  // extern "C"
