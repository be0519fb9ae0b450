// The cloud archives' stand-in: numbered slots of the logged-in account, kept in the data
// folder's own sub-folder <folder>/cloud/<uid>/slot-<index>.txt and written atomically (a new
// file renamed over the old). Listing, saving and reading answer from the SDK's own thread.
// A slot file holds the index, the update time, then the title and the data with backslashes
// and line breaks escaped, one per line. The listener of the last successful init hears of
// every change of the logged-in account, with the archives of the account before and after.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "engine/bridge/inprocess/StandInSdks.h"

namespace qp::bridge {

namespace {

namespace fs = std::filesystem;

// A slot file is read line by line, so a title or data text has to stay on one line. Backslashes
// are doubled as well; otherwise a backslash followed by the letter n in the text would come back
// as a line break.
std::string escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else out += c;
  }
  return out;
}

std::string unescape(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // The condition moves i on to the character after the backslash before either branch runs. An
    // n gives a line break and another character stands for itself, so two backslashes and an n
    // give one backslash and an n. A lone backslash at the end is kept.
    if (s[i] == '\\' && i + 1 < s.size()) out += s[++i] == 'n' ? '\n' : s[i];
    else out += s[i];
  }
  return out;
}

class Archive : public InProcessObject {
 public:
  Archive(int index, const std::string& title, int updateTime, const std::string& data)
      : InProcessObject("cn.dazad.operate.Archive") {
    setField("index", index);
    setField("title", title);
    setField("updateTime", updateTime);
    setField("data", data);
  }
};

// Null when the file is missing, has fewer than four lines or holds a number that std::stoi
// rejects. The order of the lines must match writeSlot: index, time, title, data.
JavaObject readSlot(const fs::path& file) {
  std::ifstream in(file);
  std::string index, time, title, data;
  if (!std::getline(in, index) || !std::getline(in, time) || !std::getline(in, title) || !std::getline(in, data))
    return {};
  try {
    return wrap(std::make_shared<Archive>(std::stoi(index), unescape(title), std::stoi(time), unescape(data)));
  } catch (const std::exception&) {
    // Null instead of an exception lets a listing pass over one damaged slot and go on.
    return {};
  }
}

// An empty text when written, else why not.
std::string writeSlot(const fs::path& file, const JavaObject& archive) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  if (ec) return "the folder " + file.parent_path().string() + " cannot be made: " + ec.message();
  // The temporary name, such as slot-3.txt.tmp, has the extension .tmp, so a listing does not take
  // it for a slot.
  const fs::path tmp = file.string() + ".tmp";
  {
    std::ofstream out(tmp, std::ios::trunc);
    out << unwrap(archive, "an archive")->field("index").asInt() << '\n'
        << unwrap(archive, "an archive")->field("updateTime").asInt() << '\n'
        << escape(unwrap(archive, "an archive")->field("title").asString()) << '\n'
        << escape(unwrap(archive, "an archive")->field("data").asString()) << '\n';
    // Flushing brings out a write error while the stream can still be checked; the end of the
    // block then closes the file before the rename.
    out.flush();
    if (!out) return "the file " + tmp.string() + " cannot be written";
  }
  // Reached only after a complete write, so an earlier failure leaves the old slot as it was.
  fs::rename(tmp, file, ec);
  if (ec) return "the file " + file.string() + " cannot be replaced: " + ec.message();
  return {};
}

// The methods read their arguments on the caller's thread, where a wrong kind throws at once, and
// post the file work to the SDK's thread. The posted steps carry their own copies of the folder
// and the handles, so they do not need this object to live on.
class CloudArchive : public InProcessObject {
 public:
  CloudArchive(std::shared_ptr<StandInSdkState> s, fs::path folder) : InProcessObject("cn.dazad.operate.CloudArchive") {
    WorkerThread& sdk = s->operateThread;
    method("list", 1, [&sdk, folder](const JavaArgs& a) {
      JavaObject listener = a[0].asObject();
      sdk.post([listener, folder] {
        std::vector<std::pair<int, JavaObject>> found;
        std::error_code ec;
        // With an error code, a folder that does not exist yet gives an empty list instead of an
        // exception.
        for (const auto& entry : fs::directory_iterator(folder, ec))
          if (entry.path().extension() == ".txt")
            if (JavaObject archive = readSlot(entry.path()))
              found.emplace_back(unwrap(archive, "an archive")->field("index").asInt(), archive);
        // Directory order is unspecified. Sorting by the number puts slot 2 before slot 10, which
        // sorting by file name would not.
        std::sort(found.begin(), found.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        std::vector<JavaValue> items;
        for (auto& f : found) items.emplace_back(f.second);
        callObject(listener, "onSuccess", {wrap(makeList(std::move(items)))});
      });
      return JavaValue();
    });
    method("save", 2, [&sdk, folder](const JavaArgs& a) {
      JavaObject archive = a[0].asObject(), listener = a[1].asObject();
      if (!archive) throw BridgeError("the archive is null");
      sdk.post([archive, listener, folder] {
        // The archive's own index picks the file: index 3 goes to slot-3.txt and replaces what was
        // there.
        const int index = unwrap(archive, "an archive")->field("index").asInt();
        std::string problem = writeSlot(folder / ("slot-" + std::to_string(index) + ".txt"), archive);
        if (problem.empty()) callObject(listener, "onSuccess");
        else callObject(listener, "onFailure", {2, problem});
      });
      return JavaValue();
    });
    method("get", 2, [&sdk, folder](const JavaArgs& a) {
      const int index = a[0].asInt();
      JavaObject listener = a[1].asObject();
      sdk.post([index, listener, folder] {
        // A missing slot and an unreadable one look the same to the listener: both end in
        // onFailure with code 4.
        JavaObject archive = readSlot(folder / ("slot-" + std::to_string(index) + ".txt"));
        if (archive) callObject(listener, "onSuccess", {archive});
        else callObject(listener, "onFailure", {4, "no archive in slot " + std::to_string(index)});
      });
      return JavaValue();
    });
  }
};

// The archives of an account; null for none or without the stand-ins' folder.
JavaObject cloudOf(const std::shared_ptr<StandInSdkState>& s, const JavaObject& user) {
  const std::string folder = s->platform->setting("folder", "");
  if (!user || folder.empty()) return {};
  // The uid names the sub-folder, which keeps the slots of accounts with different uids apart.
  const fs::path dir = fs::path(folder) / "cloud" / callObject(user, "getUid").asString();
  return wrap(std::make_shared<CloudArchive>(s, dir));
}

// Shared by init, which sets the listener, and the account watcher, which reads it.
struct InitListener {
  std::mutex m;
  JavaObject listener;  // under m
};

}  // namespace

void defineCloudStandIn(InProcessBackend& backend, std::shared_ptr<StandInSdkState> s) {
  InProcessBackend* b = &backend;
  auto told = std::make_shared<InitListener>();
  // Called on the operations SDK's thread, where the listeners are called too.
  s->watchAccount([weak = std::weak_ptr<StandInSdkState>(s), told](const JavaObject& before, const JavaObject& after) {
    // The watcher is handed to the state itself, so it refers to it weakly; a stored strong
    // pointer would keep the state from being freed.
    auto state = weak.lock();
    JavaObject listener;
    {
      // The handle is copied under the lock and called outside it, so a slow listener does not
      // hold up an init.
      std::lock_guard lock(told->m);
      listener = told->listener;
    }
    if (state && listener) callObject(listener, "onUserChanged", {cloudOf(state, before), cloudOf(state, after)});
  });
  backend.define("cn.dazad.operate.CloudArchive",
                 InProcessClass()
                     .staticMethod("init", 2,
                                   [s, told](const JavaArgs& a) {
                                     const std::string key = a[0].asString();
                                     JavaObject listener = a[1].asObject();
                                     s->operateThread.post([key, listener, told] {
                                       // rfind from position 0 is a prefix test: only the PEM
                                       // header is looked at, not the key's body. A failed init
                                       // leaves the earlier listener in place.
                                       if (key.rfind("-----BEGIN PUBLIC KEY-----", 0) == 0) {
                                         {
                                           // Stored before onSuccess, so an account change that
                                           // follows already finds the listener.
                                           std::lock_guard lock(told->m);
                                           told->listener = listener;
                                         }
                                         callObject(listener, "onSuccess");
                                       } else {
                                         callObject(listener, "onFailure", {1, "the public key is not a PEM public key"});
                                       }
                                     });
                                     return JavaValue();
                                   })
                     .staticMethod("getCloudArchive", 0, [s, b](const JavaArgs&) {
                       // Going through getInstance makes sure the kept account has been restored.
                       // The account is asked for on each call, so the result belongs to whoever
                       // is logged in now and is null after a logout.
                       JavaObject center = b->callStatic("cn.dazad.operate.OperateCenter", "getInstance", {}).asObject();
                       return JavaValue(cloudOf(s, callObject(center, "getCurrentAccount").asObject()));
                     }));
  backend.define("cn.dazad.operate.Archive", InProcessClass().staticMethod("create", 3, [](const JavaArgs& a) {
    // Seconds, because the field is an int and milliseconds since the epoch would not fit. The
    // archive exists in memory only until save writes it.
    const int now = int(std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
    return JavaValue(wrap(std::make_shared<Archive>(a[0].asInt(), a[1].asString(), now, a[2].asString())));
  }));
}

}  // namespace qp::bridge
