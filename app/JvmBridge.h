#pragma once
// Starts the Java bridge's JVM backend for the game (--bridge jni): an embedded JVM running our
// Java stand-ins from their jar, installed as the process's bridge before the game starts, so
// the publisher services use it instead of the in-process stand-ins.
#include <string>

namespace qp::app {

// The stand-ins' jar: next to the installed content (share/quietpaws/java), else the one this
// build made. Empty when neither is there.
std::string findStandInJar(const std::string& contentDir);

// Empty when the JVM runs and is installed as the bridge; else why not (no JVM backend in this
// build, no jar, no JVM on this machine). `startSeconds` gets how long the JVM took to start.
std::string installJvmBridge(const std::string& contentDir, double& startSeconds);

}  // namespace qp::app
