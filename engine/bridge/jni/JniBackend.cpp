/*
 * Runs real Java code by starting a JVM inside the game's process. JniBackend::start finds and
 * creates the JVM and fills the cache; this must come first, because the operations read vm and
 * cache without checking them. An operation turns its arguments into Java objects, calls one
 * static method of qp.bridge.Dispatch, turns a pending Java exception into a BridgeError and
 * converts the result back. Calls in the other direction arrive at dispatchToProxy, with a handle
 * that implement() gave to Java.
 */
#include "engine/bridge/jni/JniBackend.h"

#include <dlfcn.h>
#include <jni.h>

#include <cstdlib>

#include <chrono>
#include <mutex>
#include <optional>

namespace qp::bridge {

namespace {

// Null until start() has created the JVM, then kept for the rest of the process. Destructors test
// it before they touch JNI.
JavaVM* vm = nullptr;
std::string startedClassPath;

// Global references and method ids, found once at start.
struct Cache {
  // The classes are held by global references because the local ones from FindClass are tied to a
  // thread and its frame. They also keep the classes loaded, without which the method ids below
  // would stop being valid. Written by fillCache during start and only read afterwards.
  jclass object, boolean, integer, string, runtimeException, dispatch, handler;
  jmethodID booleanValueOf, booleanValue, integerValueOf, intValue;
  jmethodID newObject, callStatic, call, field, staticField, proxy, className, describe;
} cache;

// Detaches a thread that the bridge attached when the thread ends.
struct Detacher {
  ~Detacher() {
    if (vm) vm->DetachCurrentThread();
  }
};

// A JNIEnv belongs to one thread, so it is asked for at each operation and must not be stored or
// handed to another thread.
JNIEnv* env() {
  JNIEnv* e = nullptr;
  jint r = vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_8);
  if (r == JNI_EDETACHED) {
    // Attached as a daemon, so that such a thread does not hold up the end of the JVM.
    if (vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&e), nullptr) != JNI_OK)
      throw BridgeError("a thread could not be attached to the JVM");
    // Constructed when control first passes here, so a thread that was attached already, such as
    // one of Java's own, gets no Detacher and is not detached by the bridge.
    thread_local Detacher detacher;
  } else if (r != JNI_OK) {
    throw BridgeError("no JNI environment on this thread");
  }
  return e;
}

// Local references made by one bridge operation go when it ends (threads the bridge attached
// have no Java frame that would free them).
class LocalFrame {
 public:
  // Reserves room for 16 local references. Frames nest, so className() may open one inside another
  // operation's. What leaves an operation must be copied or made a global reference before its
  // frame is popped.
  explicit LocalFrame(JNIEnv* e) : e_(e) { e_->PushLocalFrame(16); }
  ~LocalFrame() { e_->PopLocalFrame(nullptr); }

 private:
  JNIEnv* e_;
};

// Decodes by hand because JNI's NewStringUTF expects modified UTF-8, which writes NUL and
// characters above U+FFFF differently. Expects well-formed input: continuation bytes are not
// checked.
std::u16string utf16(const std::string& s) {
  std::u16string out;
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    char32_t cp;
    int n;
    // The top bits of the lead byte give the length n, its low bits the start of the code point.
    // For the bytes C3 A9, C3 gives 3 with n = 2, and A9 adds 29 hex: 3 * 64 + 41 = 233, U+00E9.
    if (c < 0x80) cp = c, n = 1;
    else if ((c >> 5) == 6) cp = c & 0x1f, n = 2;
    else if ((c >> 4) == 14) cp = c & 0x0f, n = 3;
    else cp = c & 0x07, n = 4;
    // The bound on i + k keeps a sequence cut off by the end of the string from reading past it.
    for (int k = 1; k < n && i + std::size_t(k) < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + std::size_t(k)]) & 0x3f);
    i += std::size_t(n);
    if (cp >= 0x10000) {
      // Beyond 16 bits a surrogate pair is needed. U+1F600 leaves F600 hex after the subtraction;
      // its upper bits 3D give D83D and its lower ten bits 200 give DE00.
      cp -= 0x10000;
      out.push_back(char16_t(0xd800 + (cp >> 10)));
      out.push_back(char16_t(0xdc00 + (cp & 0x3ff)));
    } else {
      out.push_back(char16_t(cp));
    }
  }
  return out;
}

// The string must not be null. Reads the UTF-16 units rather than GetStringUTFChars, whose
// modified UTF-8 would not match what utf16() reads.
std::string utf8(JNIEnv* e, jstring s) {
  const jsize n = e->GetStringLength(s);
  const jchar* chars = e->GetStringChars(s, nullptr);
  std::string out;
  for (jsize i = 0; i < n; ++i) {
    char32_t cp = chars[i];
    // Joins a surrogate pair and steps over its second half: D83D DE00 becomes U+1F600, written
    // below as F0 9F 98 80. The test i + 1 < n keeps a high surrogate in last place from reading
    // past the end.
    if (cp >= 0xd800 && cp < 0xdc00 && i + 1 < n) cp = 0x10000 + ((cp - 0xd800) << 10) + (chars[++i] - 0xdc00);
    if (cp < 0x80) {
      out.push_back(char(cp));
    } else if (cp < 0x800) {
      out.push_back(char(0xc0 | (cp >> 6)));
      out.push_back(char(0x80 | (cp & 0x3f)));
    } else if (cp < 0x10000) {
      out.push_back(char(0xe0 | (cp >> 12)));
      out.push_back(char(0x80 | ((cp >> 6) & 0x3f)));
      out.push_back(char(0x80 | (cp & 0x3f)));
    } else {
      out.push_back(char(0xf0 | (cp >> 18)));
      out.push_back(char(0x80 | ((cp >> 12) & 0x3f)));
      out.push_back(char(0x80 | ((cp >> 6) & 0x3f)));
      out.push_back(char(0x80 | (cp & 0x3f)));
    }
  }
  e->ReleaseStringChars(s, chars);
  return out;
}

jstring jstr(JNIEnv* e, const std::string& s) {
  const std::u16string u = utf16(s);
  // The length is passed explicitly, so a NUL inside the text does not cut it short.
  return e->NewString(reinterpret_cast<const jchar*>(u.data()), jsize(u.size()));
}

// A Java object held by a global reference.
class JniObject : public ObjectHandle {
 public:
  // Takes over the reference, which must be a global one that nobody else deletes.
  explicit JniObject(jobject global) : ref_(global) {}
  ~JniObject() override {
    // The last owner may let go on any thread; env() attaches that thread first if the JVM does
    // not know it.
    if (vm) env()->DeleteGlobalRef(ref_);
  }
  jobject ref() const { return ref_; }
  std::string className() const override {
    JNIEnv* e = env();
    LocalFrame frame(e);
    auto name = static_cast<jstring>(e->CallStaticObjectMethod(cache.dispatch, cache.className, ref_));
    // Used while building error texts, so a failure gives "?" instead of throwing over the error
    // being reported.
    if (e->ExceptionCheck()) {
      e->ExceptionClear();
      return "?";
    }
    return utf8(e, name);
  }

 private:
  jobject ref_;
};

// The text of a pending Java exception, which is cleared; nothing when there is none. (No other
// JNI call may be made while one is pending, so the caller says where only after this.)
std::optional<std::string> takeException(JNIEnv* e) {
  jthrowable t = e->ExceptionOccurred();
  if (!t) return std::nullopt;
  e->ExceptionClear();
  auto text = static_cast<jstring>(e->CallStaticObjectMethod(cache.dispatch, cache.describe, t));
  // Describing the exception can itself throw. That one is cleared as well, so the caller is left
  // with none pending.
  if (e->ExceptionCheck()) {
    e->ExceptionClear();
    return std::string("an exception");
  }
  return text ? utf8(e, text) : std::string("an exception");
}

// Boxes the value, since Dispatch takes its arguments as Object. The result is a local reference
// or null.
jobject toJava(JNIEnv* e, const JavaValue& v) {
  if (v.isNull()) return nullptr;
  if (v.isBool()) return e->CallStaticObjectMethod(cache.boolean, cache.booleanValueOf, jboolean(v.asBool()));
  if (v.isInt()) return e->CallStaticObjectMethod(cache.integer, cache.integerValueOf, jint(v.asInt()));
  if (v.isString()) return jstr(e, v.asString());
  JavaObject o = v.asObject();
  // The handle may come from the in-process backend, whose objects the JVM knows nothing of, so
  // the cast decides whether it can be passed.
  auto* j = dynamic_cast<JniObject*>(o.handle().get());
  if (!j) throw BridgeError("an object of another bridge backend (" + o.className() + ") passed to the JVM");
  // A new local reference, so that this branch gives the caller the same kind of reference as the
  // boxing ones.
  return e->NewLocalRef(j->ref());
}

// Boolean, Integer and String come back as plain values. Other types, a Long for example, stay
// Java objects behind a handle.
JavaValue fromJava(JNIEnv* e, jobject o) {
  if (!o) return {};
  if (e->IsInstanceOf(o, cache.boolean)) return bool(e->CallBooleanMethod(o, cache.booleanValue));
  if (e->IsInstanceOf(o, cache.integer)) return int(e->CallIntMethod(o, cache.intValue));
  if (e->IsInstanceOf(o, cache.string)) return utf8(e, static_cast<jstring>(o));
  // The local reference ends with its frame, so the handle needs a global one.
  return JavaObject(std::make_shared<JniObject>(e->NewGlobalRef(o)));
}

jobjectArray toJava(JNIEnv* e, const JavaArgs& args) {
  jobjectArray a = e->NewObjectArray(jsize(args.size()), cache.object, nullptr);
  for (std::size_t i = 0; i < args.size(); ++i) e->SetObjectArrayElement(a, jsize(i), toJava(e, args[i]));
  return a;
}

JavaArgs fromJava(JNIEnv* e, jobjectArray a) {
  JavaArgs out;
  // Java's InvocationHandler receives null, not an empty array, for a method without parameters;
  // that counts as no arguments.
  const jsize n = a ? e->GetArrayLength(a) : 0;
  for (jsize i = 0; i < n; ++i) {
    jobject item = e->GetObjectArrayElement(a, i);
    out.push_back(fromJava(e, item));
    // dispatchToProxy opens no LocalFrame, so the references are released one by one instead of
    // piling up with the arguments.
    e->DeleteLocalRef(item);
  }
  return out;
}

// The returned reference is borrowed from o and valid only while o keeps its handle. A null object
// and a foreign one both throw, with different texts.
jobject ref(const JavaObject& o, const std::string& where) {
  auto* j = dynamic_cast<JniObject*>(o.handle().get());
  if (!j) throw BridgeError(where + ": " + (o ? "an object of another bridge backend" : std::string("a null object")));
  return j->ref();
}

// ---- what Java calls: the methods of listener proxies

jobject JNICALL dispatchToProxy(JNIEnv* e, jclass, jlong handle, jstring method, jobjectArray args) {
  // The handle is the address of the shared_ptr that implement() allocated. It is valid until
  // releaseProxy has run for it.
  auto& proxy = *reinterpret_cast<std::shared_ptr<JavaProxy>*>(handle);
  try {
    JavaValue result = proxy->invoke(utf8(e, method), fromJava(e, args));
    // A LocalFrame here would free the result before Java got it; the JVM drops a native method's
    // local references itself on return.
    return toJava(e, result);
  } catch (const std::exception& ex) {
    // A C++ exception must not unwind through Java frames, so it goes on as a RuntimeException.
    // Java then ignores the returned null.
    e->ThrowNew(cache.runtimeException, ex.what());
    return nullptr;
  }
}

// Gives up Java's share. The game object itself goes only if no other owner is left, and the
// handle must not be used again.
void JNICALL releaseProxy(JNIEnv*, jclass, jlong handle) { delete reinterpret_cast<std::shared_ptr<JavaProxy>*>(handle); }

jclass globalClass(JNIEnv* e, const char* name) {
  jclass c = e->FindClass(name);
  if (!c) {
    // A failed FindClass leaves a Java exception pending, which has to be cleared before further
    // JNI calls such as those of destructors during unwinding.
    e->ExceptionClear();
    throw BridgeError(std::string("the JVM has no class ") + name + " (is the bridge's jar on the class path?)");
  }
  auto g = static_cast<jclass>(e->NewGlobalRef(c));
  e->DeleteLocalRef(c);
  return g;
}

void fillCache(JNIEnv* e) {
  cache.object = globalClass(e, "java/lang/Object");
  cache.boolean = globalClass(e, "java/lang/Boolean");
  cache.integer = globalClass(e, "java/lang/Integer");
  cache.string = globalClass(e, "java/lang/String");
  cache.runtimeException = globalClass(e, "java/lang/RuntimeException");
  cache.dispatch = globalClass(e, "qp/bridge/Dispatch");
  cache.handler = globalClass(e, "qp/bridge/NativeHandler");
  cache.booleanValueOf = e->GetStaticMethodID(cache.boolean, "valueOf", "(Z)Ljava/lang/Boolean;");
  cache.booleanValue = e->GetMethodID(cache.boolean, "booleanValue", "()Z");
  cache.integerValueOf = e->GetStaticMethodID(cache.integer, "valueOf", "(I)Ljava/lang/Integer;");
  cache.intValue = e->GetMethodID(cache.integer, "intValue", "()I");
  const jclass d = cache.dispatch;
  // The signatures must match the jar's Dispatch exactly. Arguments travel as an Object array and
  // results as Object, hence the boxing in toJava and fromJava; the J of proxy is the 64-bit
  // handle.
  cache.newObject = e->GetStaticMethodID(d, "newObject", "(Ljava/lang/String;[Ljava/lang/Object;)Ljava/lang/Object;");
  cache.callStatic = e->GetStaticMethodID(d, "callStatic", "(Ljava/lang/String;Ljava/lang/String;[Ljava/lang/Object;)Ljava/lang/Object;");
  cache.call = e->GetStaticMethodID(d, "call", "(Ljava/lang/Object;Ljava/lang/String;[Ljava/lang/Object;)Ljava/lang/Object;");
  cache.field = e->GetStaticMethodID(d, "field", "(Ljava/lang/Object;Ljava/lang/String;)Ljava/lang/Object;");
  cache.staticField = e->GetStaticMethodID(d, "staticField", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/Object;");
  cache.proxy = e->GetStaticMethodID(d, "proxy", "(Ljava/lang/String;J)Ljava/lang/Object;");
  cache.className = e->GetStaticMethodID(d, "className", "(Ljava/lang/Object;)Ljava/lang/String;");
  cache.describe = e->GetStaticMethodID(d, "describe", "(Ljava/lang/Throwable;)Ljava/lang/String;");
  if (e->ExceptionCheck()) {
    e->ExceptionClear();
    throw BridgeError("qp.bridge.Dispatch lacks a method the bridge calls (an old jar?)");
  }
  JNINativeMethod natives[] = {
      {const_cast<char*>("dispatch"), const_cast<char*>("(JLjava/lang/String;[Ljava/lang/Object;)Ljava/lang/Object;"),
       reinterpret_cast<void*>(&dispatchToProxy)},
      {const_cast<char*>("release"), const_cast<char*>("(J)V"), reinterpret_cast<void*>(&releaseProxy)},
  };
  // The 2 is the number of entries in natives and has to change with it. Registering by address
  // means the functions need no exported Java_ names.
  if (e->RegisterNatives(cache.handler, natives, 2) != 0) {
    e->ExceptionClear();
    throw BridgeError("the bridge's native methods could not be registered on qp.bridge.NativeHandler");
  }
}

// Held through the whole of start(), so two threads cannot both find vm null and each try to
// create a JVM.
std::mutex startMutex;
// Weak, so the backend can go while the JVM stays; a later start() then makes a new backend on the
// same JVM.
std::weak_ptr<JniBackend> started;

}  // namespace

namespace {

// The JVM is opened when the backend first starts rather than linked, so a game built with this
// backend still runs on a machine without a JDK and needs one only when this backend is chosen.
// Places: $JAVA_HOME's, the JDK's the build found, then the loader's own search.
using CreateJavaVm = jint (*)(JavaVM**, void**, void*);
CreateJavaVm openJvm(std::string& looked) {
  std::vector<std::string> places;
  // An unset or empty JAVA_HOME is skipped. With /opt/jdk the place is
  // /opt/jdk/lib/server/libjvm.so.
  if (const char* home = std::getenv("JAVA_HOME"); home && *home) places.push_back(std::string(home) + "/lib/server/libjvm.so");
#ifdef QP_JVM_LIBRARY
  places.emplace_back(QP_JVM_LIBRARY);
#endif
  places.emplace_back("libjvm.so");
  for (const std::string& place : places) {
    // Collected for the error text of start(), so that it names the places tried.
    looked += (looked.empty() ? "" : ", ") + place;
    // A library that opens but lacks the symbol is passed over for the next place. The one that is
    // used stays open, since the JVM's code runs from it.
    if (void* lib = dlopen(place.c_str(), RTLD_NOW | RTLD_GLOBAL))
      if (void* f = dlsym(lib, "JNI_CreateJavaVM")) return reinterpret_cast<CreateJavaVm>(f);
  }
  return nullptr;
}

}  // namespace

std::shared_ptr<JniBackend> JniBackend::start(const std::vector<std::string>& classPath) {
  std::string path;
  for (const auto& p : classPath) path += (path.empty() ? "" : ":") + p;
  std::lock_guard lock(startMutex);
  if (vm) {
    // A running JVM keeps its class path, so a different one is refused. The joined texts are
    // compared: the same entries in another order count as different.
    if (path != startedClassPath)
      throw BridgeError("the JVM runs already with the class path " + startedClassPath + ", not " + path);
    struct Shared : JniBackend {
      // The argument is the start time in seconds; it is 0 here because the JVM was running
      // already.
      Shared() : JniBackend(0) {}
    };
    if (auto b = started.lock()) return std::shared_ptr<JniBackend>(b, b.get());
    auto b = std::make_shared<Shared>();
    started = b;
    return b;
  }
  const auto t0 = std::chrono::steady_clock::now();
  std::string classPathOption = "-Djava.class.path=" + path;
  // -Xrs: the JVM leaves the process's signals (Ctrl-C, quit) to the game.
  std::vector<std::string> options = {classPathOption, "-Xrs", "-XX:+UseSerialGC", "-Xmx128m", "-XX:TieredStopAtLevel=1"};
  std::vector<JavaVMOption> jvmOptions;
  // The options borrow the strings' memory, so the vector of strings must stay unchanged until
  // create has returned.
  for (auto& o : options) jvmOptions.push_back({o.data(), nullptr});
  JavaVMInitArgs args{};
  args.version = JNI_VERSION_1_8;
  args.nOptions = jint(jvmOptions.size());
  args.options = jvmOptions.data();
  // An option the JVM does not know makes the start fail instead of being ignored.
  args.ignoreUnrecognized = JNI_FALSE;
  JNIEnv* e = nullptr;
  std::string looked;
  CreateJavaVm create = openJvm(looked);
  if (!create) throw BridgeError("no JVM to start: libjvm.so was not found (looked in " + looked +
                                 "); install a JDK (default-jdk-headless) or set JAVA_HOME");
  if (create(&vm, reinterpret_cast<void**>(&e), &args) != JNI_OK) {
    // Back to null, so that a later start() tries again instead of taking the JVM for running.
    vm = nullptr;
    throw BridgeError("the JVM could not be started (class path " + path + ")");
  }
  startedClassPath = path;
  fillCache(e);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  struct Made : JniBackend {
    explicit Made(double s) : JniBackend(s) {}
  };
  auto b = std::make_shared<Made>(seconds);
  started = b;
  return b;
}

JavaObject JniBackend::newObject(const std::string& className, const JavaArgs& args) {
  JNIEnv* e = env();
  LocalFrame frame(e);
  jobject o = e->CallStaticObjectMethod(cache.dispatch, cache.newObject, jstr(e, className), toJava(e, args));
  // Checked before o is used, because the result means nothing while an exception is pending.
  if (auto m = takeException(e)) throw BridgeError("new " + className + ": " + *m);
  return fromJava(e, o).asObject();
}

JavaValue JniBackend::callStatic(const std::string& className, const std::string& method, const JavaArgs& args) {
  JNIEnv* e = env();
  LocalFrame frame(e);
  jobject r = e->CallStaticObjectMethod(cache.dispatch, cache.callStatic, jstr(e, className), jstr(e, method), toJava(e, args));
  if (auto m = takeException(e)) throw BridgeError(className + "." + method + ": " + *m);
  return fromJava(e, r);
}

JavaValue JniBackend::call(const JavaObject& target, const std::string& method, const JavaArgs& args) {
  JNIEnv* e = env();
  LocalFrame frame(e);
  // Resolved first, so a null or foreign target throws before anything is converted or called.
  jobject t = ref(target, "calling " + method);
  jobject r = e->CallStaticObjectMethod(cache.dispatch, cache.call, t, jstr(e, method), toJava(e, args));
  // className() calls into Java again, which is allowed here because takeException has cleared the
  // exception.
  if (auto m = takeException(e)) throw BridgeError(target.className() + "." + method + ": " + *m);
  return fromJava(e, r);
}

JavaValue JniBackend::field(const JavaObject& target, const std::string& name) {
  JNIEnv* e = env();
  LocalFrame frame(e);
  jobject r = e->CallStaticObjectMethod(cache.dispatch, cache.field, ref(target, "reading field " + name), jstr(e, name));
  if (auto m = takeException(e)) throw BridgeError("field " + name + ": " + *m);
  return fromJava(e, r);
}

JavaValue JniBackend::staticField(const std::string& className, const std::string& name) {
  JNIEnv* e = env();
  LocalFrame frame(e);
  jobject r = e->CallStaticObjectMethod(cache.dispatch, cache.staticField, jstr(e, className), jstr(e, name));
  if (auto m = takeException(e)) throw BridgeError(className + "." + name + ": " + *m);
  return fromJava(e, r);
}

JavaObject JniBackend::implement(std::shared_ptr<JavaProxy> proxy) {
  JNIEnv* e = env();
  LocalFrame frame(e);
  // Read before proxy is moved into the handle below, which leaves it empty.
  const std::string iface = proxy->interfaceName();
  // Java's proxy owns one share of the game object; NativeHandler.release lets it go.
  auto* handle = new std::shared_ptr<JavaProxy>(std::move(proxy));
  jobject p = e->CallStaticObjectMethod(cache.dispatch, cache.proxy, jstr(e, iface), jlong(reinterpret_cast<std::intptr_t>(handle)));
  if (auto m = takeException(e)) {
    // No Java proxy came into being to release the handle, so the share is given back here.
    delete handle;
    throw BridgeError("implementing " + iface + ": " + *m);
  }
  return fromJava(e, p).asObject();
}

}  // namespace qp::bridge
