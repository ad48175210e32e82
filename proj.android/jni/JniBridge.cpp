/*
 * Carries text envelopes between the engine's Bridge and a static Java method. JNI_OnLoad stores
 * the VM, attach finds the Java receiver and installs send as the Bridge's sink, and sendReply
 * passes Java's text to Bridge::receive. The VM, class and method sit in one record behind a
 * mutex, as sends may come from different threads. An envelope sent before a receiver is attached
 * is logged and dropped.
 */
#include "JniBridge.h"

#include <mutex>
#include <vector>

#include "engine/base/Log.h"
#include "engine/bridge/Bridge.h"
#include "engine/runtime/Runtime.h"

namespace engine {

namespace {
const char* kTag = "jni";

struct Receiver {
  std::mutex lock;
  JavaVM* vm = nullptr;
  jclass cls = nullptr;  // global reference
  jmethodID method = nullptr;
};

Receiver& receiver() {
  static Receiver r;
  return r;
}

// AttachCurrentThread's first parameter: JNIEnv** in Android's jni.h, void** in the JDK's.
struct EnvOut {
  JNIEnv** env;
  operator JNIEnv**() const { return env; }
  operator void**() const { return reinterpret_cast<void**>(env); }
};

// The env of this thread, attaching it when the JVM does not know it yet.
JNIEnv* currentEnv(JavaVM* vm) {
  JNIEnv* env = nullptr;
  // A JNIEnv belongs to one thread, so it is asked for on each call and not stored.
  jint rc = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
  if (rc == JNI_EDETACHED) {
    if (vm->AttachCurrentThread(EnvOut{&env}, nullptr) != JNI_OK) return nullptr;
    // Attached threads stay attached; detach when the thread ends.
    static thread_local struct Detacher {
      JavaVM* vm;
      ~Detacher() {
        if (vm) vm->DetachCurrentThread();
      }
    } detacher{nullptr};
    detacher.vm = vm;
  } else if (rc != JNI_OK) {
    return nullptr;
  }
  return env;
}
}  // namespace

void JniBridge::setJavaVM(JavaVM* vm) {
  std::lock_guard<std::mutex> g(receiver().lock);
  receiver().vm = vm;
}

JavaVM* JniBridge::javaVM() {
  std::lock_guard<std::mutex> g(receiver().lock);
  return receiver().vm;
}

bool JniBridge::attach(JNIEnv* env, const char* className, const char* methodName) {
  // Done before the lock below is taken: javaVM and setJavaVM lock the same mutex, which is not
  // recursive.
  if (!javaVM()) {
    JavaVM* vm = nullptr;
    if (env->GetJavaVM(&vm) == JNI_OK) setJavaVM(vm);
  }
  // FindClass uses the calling code's class loader. On a natively attached thread that is the
  // system loader, which does not know the app's classes, so the class is looked up here and kept
  // for send.
  jclass local = env->FindClass(className);
  if (!local) {
    env->ExceptionClear();
    ELOG_ERROR(kTag, "bridge receiver class %s not found", className);
    return false;
  }
  jmethodID method = env->GetStaticMethodID(local, methodName, "(Ljava/lang/String;)V");
  if (!method) {
    env->ExceptionClear();
    env->DeleteLocalRef(local);
    ELOG_ERROR(kTag, "bridge receiver %s.%s(String) not found", className, methodName);
    return false;
  }
  {
    Receiver& r = receiver();
    std::lock_guard<std::mutex> g(r.lock);
    if (r.cls) env->DeleteGlobalRef(r.cls);
    // A local reference is valid only on this thread and during this call. The global one works on
    // other threads and keeps the class loaded, which the method ID depends on.
    r.cls = static_cast<jclass>(env->NewGlobalRef(local));
    r.method = method;
  }
  env->DeleteLocalRef(local);
  Bridge::instance().setSink([](const std::string& envelope) { JniBridge::send(envelope); });
  return true;
}

void JniBridge::send(const std::string& envelope) {
  JavaVM* vm;
  jclass cls;
  jmethodID method;
  {
    Receiver& r = receiver();
    // The fields are copied out so that the lock is not held while Java runs; a receiver calling
    // back into attach would otherwise deadlock.
    std::lock_guard<std::mutex> g(r.lock);
    vm = r.vm;
    cls = r.cls;
    method = r.method;
  }
  if (!vm || !cls) {
    ELOG_ERROR(kTag, "no Java receiver; not sent: %s", envelope.c_str());
    return;
  }
  JNIEnv* env = currentEnv(vm);
  if (!env) {
    ELOG_ERROR(kTag, "cannot reach the JVM from this thread; not sent: %s", envelope.c_str());
    return;
  }
  jstring text = toJava(env, envelope);
  env->CallStaticVoidMethod(cls, method, text);
  if (env->ExceptionCheck()) {
    ELOG_ERROR(kTag, "the Java receiver threw on: %s", envelope.c_str());
    env->ExceptionDescribe();
    // A pending exception must be cleared before further ordinary JNI calls on this thread.
    env->ExceptionClear();
  }
  // A natively attached thread does not return to Java, so its local references would pile up
  // without this.
  env->DeleteLocalRef(text);
}

// Converts from UTF-16 by hand because JNI's own UTF calls use modified UTF-8, which writes
// characters above 0xFFFF differently. Null gives an empty string.
std::string JniBridge::toUtf8(JNIEnv* env, jstring s) {
  if (!s) return std::string();
  jsize n = env->GetStringLength(s);
  std::vector<jchar> units(static_cast<size_t>(n));
  env->GetStringRegion(s, 0, n, units.data());
  std::string out;
  out.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    uint32_t c = units[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;  // a lone surrogate has no UTF-8 form
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

jstring JniBridge::toJava(JNIEnv* env, const std::string& utf8) {
  std::vector<jchar> units;
  units.reserve(utf8.size());
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  size_t n = utf8.size();
  for (size_t i = 0; i < n;) {
    uint32_t c = p[i];
    size_t len = c < 0x80           ? 1
                 : (c >> 5) == 0x6  ? 2
                 : (c >> 4) == 0xE  ? 3
                 : (c >> 3) == 0x1E ? 4
                                    : 0;
    // A length of 0 marks a byte that cannot start a sequence. The bounds test comes before the
    // loop, so a sequence cut off at the end is not read past.
    bool ok = len > 0 && i + len <= n;
    for (size_t k = 1; ok && k < len; ++k) ok = (p[i + k] & 0xC0) == 0x80;
    if (!ok) {
      units.push_back(0xFFFD);
      // Skips one byte only, so the text after a bad byte survives: E2 82 41 becomes two
      // replacement characters and then A.
      ++i;
      continue;
    }
    if (len == 2) c = ((c & 0x1F) << 6) | (p[i + 1] & 0x3F);
    if (len == 3) c = ((c & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F);
    if (len == 4)
      c = ((c & 0x07) << 18) | ((p[i + 1] & 0x3F) << 12) | ((p[i + 2] & 0x3F) << 6) |
          (p[i + 3] & 0x3F);
    i += len;
    if (c >= 0x10000) {
      c -= 0x10000;
      // 0x1F600 less 0x10000 is 0xF600; its upper bits give D83D and its lower ten give DE00.
      units.push_back(static_cast<jchar>(0xD800 + (c >> 10)));
      units.push_back(static_cast<jchar>(0xDC00 + (c & 0x3FF)));
    } else {
      units.push_back(static_cast<jchar>(c));
    }
  }
  return env->NewString(units.data(), static_cast<jsize>(units.size()));
}

}  // namespace engine

extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
  engine::JniBridge::setJavaVM(vm);
  // The library's runtime, made as it loads and never ended: the GL thread may still draw while
  // the process exits, and nothing it uses is destroyed under it. Starting over is ending this
  // one on the GL thread once its frames have stopped, and making a new one.
  if (!engine::Runtime::find()) new engine::Runtime();
  return JNI_VERSION_1_6;
}

extern "C" JNIEXPORT void JNICALL Java_arcade_bridge_AppBridge_sendReply(JNIEnv* env, jclass,
                                                                         jstring envelope) {
  // Runs on the Java thread that called, so Bridge::receive is entered on that thread.
  engine::Bridge::instance().receive(engine::JniBridge::toUtf8(env, envelope));
}
