#pragma once
// The native half of the message bridge over JNI.
//
// Messages go to one static Java method taking a single String, by default
// arcade.bridge.AppBridge.onNativeMessage(String); replies come back through the native method
// arcade.bridge.AppBridge.sendReply(String), which queues them on the Bridge.
//
// JNI_OnLoad (defined with this file) keeps the JavaVM. The native init entry of the app calls
// JniBridge::attach(env) once, before it creates the application object; nothing else needs
// doing. Messages may be sent from any thread: threads the JVM does not know are attached.
#include <jni.h>

#include <string>

namespace engine {

class JniBridge {
 public:
  static constexpr const char* kReceiverClass = "arcade/bridge/AppBridge";
  static constexpr const char* kReceiverMethod = "onNativeMessage";

  // Finds the receiver (through env's class loader) and makes it the Bridge's sink. False, and
  // logged, when the class or method is missing.
  static bool attach(JNIEnv* env, const char* className = kReceiverClass,
                     const char* methodName = kReceiverMethod);
  // Hands one envelope to the Java method.
  static void send(const std::string& envelope);

  static void setJavaVM(JavaVM* vm);
  static JavaVM* javaVM();

  // Java strings are UTF-16; these convert exactly (modified UTF-8 is not used).
  static std::string toUtf8(JNIEnv* env, jstring s);
  static jstring toJava(JNIEnv* env, const std::string& utf8);
};

}  // namespace engine
