#include "app/JvmBridge.h"

#include <filesystem>
#include <system_error>

#include "engine/bridge/JavaBridge.h"
#ifdef QP_HAVE_JNI
#include "engine/bridge/jni/JniBackend.h"
#endif

namespace qp::app {

std::string findStandInJar(const std::string& contentDir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // For share/quietpaws/content this gives share/quietpaws/java/qp-standins.jar.
  const fs::path installed = fs::path(contentDir).parent_path() / "java" / "qp-standins.jar";
  if (!contentDir.empty() && fs::is_regular_file(installed, ec)) return installed.string();
#ifdef QP_STANDIN_JAR
  if (fs::is_regular_file(QP_STANDIN_JAR, ec)) return QP_STANDIN_JAR;
#endif
  return {};
}

std::string installJvmBridge(const std::string& contentDir, double& startSeconds) {
#ifdef QP_HAVE_JNI
  const std::string jar = findStandInJar(contentDir);
  if (jar.empty())
    return "the Java stand-ins' jar (qp-standins.jar) is neither beside the content folder " + contentDir +
           " nor in this build";
  try {
    auto backend = bridge::JniBackend::start({jar});
    // Reached only once the JVM has started: without a jar, or when the start throws, startSeconds
    // keeps the caller's value and no bridge is installed.
    startSeconds = backend->startSeconds();
    bridge::JavaBridge::install(backend);
    return {};
  } catch (const bridge::BridgeError& e) {
    return std::string("the JVM backend cannot start: ") + e.what();
  }
#else
  (void)contentDir;
  startSeconds = 0;
  return "this build has no JVM backend (no JDK was found when it was built)";
#endif
}

}  // namespace qp::app
