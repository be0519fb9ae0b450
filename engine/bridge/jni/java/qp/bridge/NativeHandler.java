package qp.bridge;

import java.lang.reflect.InvocationHandler;
import java.lang.reflect.Method;

/** The methods of a listener proxy: each call goes to the C++ object behind `handle`. */
final class NativeHandler implements InvocationHandler {
  private final long handle;

  NativeHandler(long handle) {
    this.handle = handle;
  }

  @Override
  public Object invoke(Object proxy, Method method, Object[] args) {
    if (method.getDeclaringClass() == Object.class) {
      switch (method.getName()) {
        case "equals":
          return proxy == args[0];
        case "hashCode":
          return System.identityHashCode(proxy);
        default:
          return Dispatch.className(proxy) + "@" + Integer.toHexString(System.identityHashCode(proxy));
      }
    }
    return dispatch(handle, method.getName(), args == null ? new Object[0] : args);
  }

  static native Object dispatch(long handle, String method, Object[] args);

  static native void release(long handle);
}
