/*
 * Translates between the SDK's Java cloud archive classes and C++ values. Requests go out through
 * Init, List, Save and Get, each with a listener wrapped as a Java object; the answer returns by
 * method name to that listener's onCall, which converts the arguments and calls the matching
 * virtual method. A CloudArchive holds just the Java reference, while an Archive also holds a copy
 * of the slot's fields.
 */
#include "game/services/sdk/CloudArchive.h"

namespace qp::game::cn::dazad::operate {

using bridge::JavaArgs;
using bridge::JavaBridge;
using bridge::JavaValue;

namespace {
std::string text(const JavaValue& v) { return v.isNull() ? std::string() : v.asString(); }
// Turns a value that is no object into nothing, so either side of onUserChanged may be absent.
std::optional<CloudArchive> cloudOf(const JavaValue& v) {
  if (!v.isObject()) return std::nullopt;
  return CloudArchive(v.asObject());
}
}  // namespace

// By the time the body runs, o has been moved from, so the fields are read through the member. A
// null title or data becomes an empty text.
Archive::Archive(bridge::JavaObject o) : JavaObject(std::move(o)) {
  JavaBridge java = JavaBridge::current();
  Index = java.field(JavaObject, "index").asInt();
  Title = text(java.field(JavaObject, "title"));
  UpdateTime = java.field(JavaObject, "updateTime").asInt();
  Data = text(java.field(JavaObject, "data"));
}

Archive Archive::Create(int index, const std::string& title, const std::string& data) {
  return Archive(JavaBridge::current().callStatic("cn.dazad.operate.Archive", "create", {index, title, data}).asObject());
}

CloudArchive::InitListener::InitListener(MainThreadQueue::Poster post)
    : MainThreadProxy("cn.dazad.operate.CloudArchive$InitListener", std::move(post)) {}
void CloudArchive::InitListener::onCall(const std::string& m, const JavaArgs& a) {
  if (m == "onSuccess") OnSuccess();
  else if (m == "onFailure") OnFailure(a.at(0).asInt(), text(a.at(1)));
  else if (m == "onUserChanged") OnUserChanged(cloudOf(a.at(0)), cloudOf(a.at(1)));
}

CloudArchive::ListListener::ListListener(MainThreadQueue::Poster post)
    : MainThreadProxy("cn.dazad.operate.CloudArchive$ListListener", std::move(post)) {}
void CloudArchive::ListListener::onCall(const std::string& m, const JavaArgs& a) {
  if (m == "onFailure") {
    OnFailure(a.at(0).asInt(), text(a.at(1)));
    return;
  }
  // Calls with names not known here are ignored, in this listener as in the others.
  if (m != "onSuccess") return;
  JavaBridge java = JavaBridge::current();
  bridge::JavaObject list = a.at(0).asObject();
  std::vector<Archive> archives;
  // A null list counts as empty and still reports success. Each element costs one call for the
  // object and four field reads: three slots take 1 + 3 + 12 = 16 trips over the bridge.
  const int size = list ? java.call(list, "size").asInt() : 0;
  for (int i = 0; i < size; ++i) archives.emplace_back(java.call(list, "get", {i}).asObject());
  OnSuccess(std::move(archives));
}

CloudArchive::GetListener::GetListener(MainThreadQueue::Poster post)
    : MainThreadProxy("cn.dazad.operate.CloudArchive$GetListener", std::move(post)) {}
void CloudArchive::GetListener::onCall(const std::string& m, const JavaArgs& a) {
  if (m == "onSuccess") OnSuccess(Archive(a.at(0).asObject()));
  else if (m == "onFailure") OnFailure(a.at(0).asInt(), text(a.at(1)));
}

CloudArchive::SaveListener::SaveListener(MainThreadQueue::Poster post)
    : MainThreadProxy("cn.dazad.operate.CloudArchive$SaveListener", std::move(post)) {}
void CloudArchive::SaveListener::onCall(const std::string& m, const JavaArgs& a) {
  if (m == "onSuccess") OnSuccess();
  else if (m == "onFailure") OnFailure(a.at(0).asInt(), text(a.at(1)));
}

void CloudArchive::Init(const std::string& publicKey, std::shared_ptr<InitListener> l) {
  JavaBridge java = JavaBridge::current();
  java.callStatic(kClass, "init", {publicKey, java.implement(std::move(l))});
}

std::optional<CloudArchive> CloudArchive::GetCloudArchive() { return cloudOf(JavaBridge::current().callStatic(kClass, "getCloudArchive")); }

void CloudArchive::List(std::shared_ptr<ListListener> l) {
  JavaBridge java = JavaBridge::current();
  java.call(JavaObject, "list", {java.implement(std::move(l))});
}

// Sends the Java object behind the archive. Changes made to the C++ copies, such as Title or Data,
// do not reach it; new content goes in through Archive::Create.
void CloudArchive::Save(const Archive& archive, std::shared_ptr<SaveListener> l) {
  JavaBridge java = JavaBridge::current();
  java.call(JavaObject, "save", {archive.GetJavaObject(), java.implement(std::move(l))});
}

void CloudArchive::Get(int index, std::shared_ptr<GetListener> l) {
  JavaBridge java = JavaBridge::current();
  java.call(JavaObject, "get", {index, java.implement(std::move(l))});
}

}  // namespace qp::game::cn::dazad::operate
