package qp.bridge;

import java.lang.ref.Cleaner;
import java.lang.reflect.Constructor;
import java.lang.reflect.Field;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.lang.reflect.Proxy;

/**
 * What the C++ side of the bridge calls: objects made, methods called and fields read by name,
 * the method picked by the number and kinds of the arguments (booleans and ints arrive boxed),
 * and listener proxies whose methods call back into C++.
 */
public final class Dispatch {
  private static final Cleaner CLEANER = Cleaner.create();

  private Dispatch() {}

  public static Object newObject(String className, Object[] args) throws Throwable {
    Class<?> c = Class.forName(className);
    for (Constructor<?> k : c.getConstructors()) {
      if (fits(k.getParameterTypes(), args)) {
        try {
          return k.newInstance(args);
        } catch (InvocationTargetException e) {
          throw e.getCause();
        }
      }
    }
    throw new NoSuchMethodException("new " + className + " takes no " + kinds(args));
  }

  public static Object callStatic(String className, String name, Object[] args) throws Throwable {
    Class<?> c = Class.forName(className);
    return invoke(find(c, name, args, true, className), null, args);
  }

  public static Object call(Object target, String name, Object[] args) throws Throwable {
    return invoke(find(target.getClass(), name, args, false, target.getClass().getName()), target, args);
  }

  public static Object field(Object target, String name) throws Throwable {
    try {
      return target.getClass().getField(name).get(target);
    } catch (NoSuchFieldException e) {
      throw new NoSuchFieldException(target.getClass().getName() + " has no field " + name);
    }
  }

  public static Object staticField(String className, String name) throws Throwable {
    Field f;
    try {
      f = Class.forName(className).getField(name);
    } catch (NoSuchFieldException e) {
      throw new NoSuchFieldException(className + " has no static field " + name);
    }
    if (!Modifier.isStatic(f.getModifiers())) throw new NoSuchFieldException(className + "." + name + " is not static");
    return f.get(null);
  }

  public static Object proxy(String interfaceName, long handle) throws Throwable {
    Class<?> i = Class.forName(interfaceName);
    Object p = Proxy.newProxyInstance(Dispatch.class.getClassLoader(), new Class<?>[] {i}, new NativeHandler(handle));
    // The C++ side's share of the listener goes when Java lets go of the proxy.
    CLEANER.register(p, () -> NativeHandler.release(handle));
    return p;
  }

  public static String className(Object o) {
    if (Proxy.isProxyClass(o.getClass())) return o.getClass().getInterfaces()[0].getName();
    return o.getClass().getName();
  }

  public static String describe(Throwable t) {
    String m = t.getMessage();
    return m != null ? m + " (" + t.getClass().getName() + ")" : t.getClass().getName();
  }

  private static Object invoke(Method m, Object target, Object[] args) throws Throwable {
    try {
      return m.invoke(target, args);
    } catch (InvocationTargetException e) {
      throw e.getCause();
    }
  }

  private static Method find(Class<?> c, String name, Object[] args, boolean wantStatic, String owner)
      throws NoSuchMethodException {
    boolean nameFound = false;
    for (Method m : c.getMethods()) {
      if (!m.getName().equals(name) || Modifier.isStatic(m.getModifiers()) != wantStatic) continue;
      nameFound = true;
      if (fits(m.getParameterTypes(), args)) {
        if (!Modifier.isPublic(m.getDeclaringClass().getModifiers())) m.setAccessible(true);
        return m;
      }
    }
    if (nameFound) throw new NoSuchMethodException(owner + "." + name + " takes no " + kinds(args));
    throw new NoSuchMethodException(owner + " has no " + (wantStatic ? "static method " : "method ") + name);
  }

  private static boolean fits(Class<?>[] params, Object[] args) {
    if (params.length != args.length) return false;
    for (int i = 0; i < params.length; ++i) {
      Class<?> p = params[i];
      Object a = args[i];
      if (p == boolean.class) {
        if (!(a instanceof Boolean)) return false;
      } else if (p == int.class) {
        if (!(a instanceof Integer)) return false;
      } else if (p.isPrimitive()) {
        return false;
      } else if (a != null && !p.isInstance(a)) {
        return false;
      }
    }
    return true;
  }

  private static String kinds(Object[] args) {
    StringBuilder b = new StringBuilder("(");
    for (int i = 0; i < args.length; ++i) {
      if (i > 0) b.append(", ");
      b.append(args[i] == null ? "null" : args[i].getClass().getSimpleName());
    }
    return b.append(")").toString();
  }
}
