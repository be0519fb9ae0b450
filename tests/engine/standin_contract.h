/*
 * Drives a Java SDK through JavaBridge and checks the callbacks that come back. A traits class
 * supplies the backend; the fixture writes settings that decide how the SDK answers, and each test
 * passes in a CallRecorder wrapped by implement(). Callbacks may arrive on another thread, so a
 * test first blocks in waitFor and only then reads names() and args(). The suite is only declared
 * and registered here: a source file that includes it has to instantiate it with its own traits.
 */
#pragma once
// What the SDK stand-ins do, one suite run against both backends (in-process in engine_tests,
// the Java stand-ins in tests/bridge): the agreement, the local account, the quit question, the
// advert's outcomes, the screens shown through a host, the publisher's pages and the cloud
// archives. The JVM's stand-ins keep their state for the whole process, so every test sets the
// settings it relies on and logs out first.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/bridge/JavaBridge.h"

namespace qp::test {

// A listener that writes down every call (from whatever thread) and can be waited on.
class CallRecorder : public bridge::JavaProxy {
 public:
  using Reply = std::function<bridge::JavaValue(const std::string&, const bridge::JavaArgs&)>;
  // Without a reply function each call is answered with a default JavaValue, which is enough for
  // listeners whose result nobody uses.
  explicit CallRecorder(std::string iface, Reply reply = {}) : JavaProxy(std::move(iface)), reply_(std::move(reply)) {}

  bridge::JavaValue invoke(const std::string& method, const bridge::JavaArgs& args) override {
    {
      // The lock covers only the append. The reply below runs without it, because it may call into
      // Java, which can call this same recorder again before returning: the screen host's "choose"
      // can lead to "hide". With the mutex still held, that nested call would deadlock.
      std::lock_guard lock(m_);
      calls_.emplace_back(method, args);
    }
    cv_.notify_all();
    return reply_ ? reply_(method, args) : bridge::JavaValue();
  }
  // True when at least n calls came within the time.
  bool waitFor(std::size_t n, std::chrono::milliseconds within = std::chrono::milliseconds(5000)) {
    // The count runs from the creation of the recorder and not from the last wait, so a call that
    // came before this one is not missed. A listener that has been heard once is waited on next
    // with n = 2.
    std::unique_lock lock(m_);
    return cv_.wait_for(lock, within, [&] { return calls_.size() >= n; });
  }
  std::vector<std::string> names() {
    std::lock_guard lock(m_);
    // Hands out a copy, since another thread may append to the list while the caller is still
    // reading.
    std::vector<std::string> out;
    for (auto& c : calls_) out.push_back(c.first);
    return out;
  }
  // Throws std::out_of_range when there is no call number i yet, so wait for i + 1 calls first.
  // The arguments are copied for the same reason as the names.
  bridge::JavaArgs args(std::size_t i) {
    std::lock_guard lock(m_);
    return calls_.at(i).second;
  }
  std::size_t count() {
    std::lock_guard lock(m_);
    return calls_.size();
  }

 private:
  Reply reply_;
  std::mutex m_;
  std::condition_variable cv_;
  // In order of arrival and guarded by m_. Entries are only ever added, so an index that was valid
  // once stays valid.
  std::vector<std::pair<std::string, bridge::JavaArgs>> calls_;
};

// Traits needs a static make() whose result can be held as a shared pointer to a BridgeBackend;
// nothing else is asked of it here.
template <class Traits>
class StandInContract : public ::testing::Test {
 protected:
  void SetUp() override {
    backend = Traits::make();
    // Test name and process id keep test processes running side by side apart. What a run that was
    // cut short left under the same name is removed before the folder is made again.
    folder = std::filesystem::temp_directory_path() /
             ("qp-standin-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
              std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    set("folder", folder.string());
    // The starting point for each test; one that needs a fixed outcome overwrites its setting
    // before it makes the call. The short advert times set below keep the video tests quick.
    for (const char* k : {"agreement", "login", "quit", "advert"}) set(k, "ask");
    set("advert.load-ms", "10");
    set("advert.seconds", "1");
    set("account", "Player");
    java().callStatic("qp.standin.Screens", "setHost", {nullptr});
    java().call(center(), "logout");
  }
  void TearDown() override {
    // The host refers to a recorder of the test that is ending, so it is taken out before the next
    // test starts.
    java().callStatic("qp.standin.Screens", "setHost", {nullptr});
    std::filesystem::remove_all(folder);
  }
  // Makes a new bridge at each call, all on the one backend, so it can be copied freely, for
  // example into a callback.
  bridge::JavaBridge java() const { return bridge::JavaBridge(backend); }
  void set(const std::string& k, const std::string& v) { java().callStatic("qp.standin.Settings", "set", {k, v}); }
  bridge::JavaObject center() { return java().callStatic("cn.dazad.operate.OperateCenter", "getInstance").asObject(); }
  bridge::JavaObject activity() { return java().currentActivity(); }
  // Shared, because the Java side gets it through implement() while the test goes on reading it.
  // The test keeps its own pointer for as long as it wants to ask what was heard.
  std::shared_ptr<CallRecorder> recorder(const std::string& iface, CallRecorder::Reply reply = {}) {
    return std::make_shared<CallRecorder>(iface, std::move(reply));
  }
  // A screen host that answers every screen with `choice` (none: it lets timed screens run out).
  std::shared_ptr<CallRecorder> host(std::string choice) {
    // The bridge and the choice are captured by value: the callback runs after this method has
    // returned, possibly on another thread, so references to locals would dangle.
    auto j = java();
    auto h = recorder("qp.standin.ScreenHost", [j, choice](const std::string& m, const bridge::JavaArgs& a) {
      // The seventh argument of show is the object that takes the answer. With an empty choice
      // nothing is called, so a screen with a time limit ends by itself.
      if (m == "show" && !choice.empty()) j.call(a.at(6).asObject(), "choose", {choice});
      return bridge::JavaValue();
    });
    // Replaces whatever host was set before, so a test can call this again for a different answer.
    j.callStatic("qp.standin.Screens", "setHost", {j.implement(h)});
    return h;
  }

  std::shared_ptr<bridge::BridgeBackend> backend;
  std::filesystem::path folder;
};
// The types are left open here; the including file names them when it instantiates the suite.
TYPED_TEST_SUITE_P(StandInContract);

TYPED_TEST_P(StandInContract, TheAgreementAnswersWithItsResultCode) {
  struct Case {
    const char* answer;
    int code;
  };
  // The two words stand for fixed codes, 0 and 1, and a number given as text is passed on as the
  // code itself: "160001" arrives as 160001.
  for (Case c : {Case{"agree", 0}, Case{"refuse", 1}, Case{"160001", 160001}}) {
    this->set("agreement", c.answer);
    // A new recorder for each case; with a shared one, the answer of the case before would already
    // satisfy waitFor(1).
    auto r = this->recorder("cn.dazad.operate.OpeResultListener");
    this->java().call(this->center(), "gameProtocol", {this->activity(), bridge::JavaValue(), this->java().implement(r)});
    ASSERT_TRUE(r->waitFor(1)) << c.answer;
    EXPECT_EQ(r->names(), std::vector<std::string>{"onResult"});
    EXPECT_EQ(r->args(0).at(0).asInt(), c.code) << c.answer;
  }
}

TYPED_TEST_P(StandInContract, ALocalAccountLogsInSwitchesAndLogsOut) {
  auto java = this->java();
  auto center = this->center();
  // This listener stays registered after init and hears later account events too. Its calls add up
  // across the test: the first is the end of init, the second the switch, the third the logout.
  // The plain login in between adds none, it is reported to its own listener.
  auto init = this->recorder("cn.dazad.operate.OperateCenter$OnInitGlobalListener");
  java.call(center, "init", {this->activity(), java.implement(init)});
  ASSERT_TRUE(init->waitFor(1));
  EXPECT_EQ(init->names().at(0), "onInitFinished");
  EXPECT_FALSE(init->args(0).at(0).asBool());
  EXPECT_FALSE(java.call(center, "isLogin").asBool());

  this->set("login", "log in");
  this->set("account", "Tester");
  auto login = this->recorder("cn.dazad.operate.OperateCenter$OnLoginFinishedListener");
  java.call(center, "login", {this->activity(), java.implement(login)});
  ASSERT_TRUE(login->waitFor(1));
  bridge::JavaArgs a = login->args(0);
  EXPECT_TRUE(a.at(0).asBool());
  EXPECT_EQ(a.at(1).asInt(), 0);
  EXPECT_EQ(java.call(a.at(2).asObject(), "getName").asString(), "Tester");
  EXPECT_TRUE(java.call(center, "isLogin").asBool());
  // The id is made from the account name: "Tester" becomes "local-tester".
  EXPECT_EQ(java.call(java.call(center, "getCurrentAccount").asObject(), "getUid").asString(), "local-tester");

  auto again = this->recorder("cn.dazad.operate.OperateCenter$OnLoginFinishedListener");
  java.call(center, "switchAccount", {this->activity(), java.implement(again)});
  // A switch is reported twice, to the listener passed in and to the one from init, so both are
  // waited for before anything is read.
  ASSERT_TRUE(again->waitFor(1));
  ASSERT_TRUE(init->waitFor(2));
  EXPECT_EQ(java.call(again->args(0).at(2).asObject(), "getName").asString(), "Tester 2");
  EXPECT_EQ(init->names().at(1), "onSwitchUserAccountFinished");

  // Logout takes no listener of its own, so the one from init is the only place where it can be
  // heard.
  java.call(center, "logout");
  ASSERT_TRUE(init->waitFor(3));
  EXPECT_EQ(init->names().at(2), "onUserAccountLogout");
  EXPECT_FALSE(java.call(center, "isLogin").asBool());

  // A refused login reports its code and no account.
  this->set("login", "24");
  auto refused = this->recorder("cn.dazad.operate.OperateCenter$OnLoginFinishedListener");
  java.call(center, "login", {this->activity(), java.implement(refused)});
  ASSERT_TRUE(refused->waitFor(1));
  EXPECT_FALSE(refused->args(0).at(0).asBool());
  EXPECT_EQ(refused->args(0).at(1).asInt(), 24);
  EXPECT_TRUE(refused->args(0).at(2).isNull());
}

TYPED_TEST_P(StandInContract, TheQuitQuestion) {
  // Staying is an answer as well: the listener is called in both cases and only its argument
  // differs.
  for (auto [answer, quits] : {std::pair{"quit", true}, std::pair{"stay", false}}) {
    this->set("quit", answer);
    auto r = this->recorder("cn.dazad.operate.OperateCenter$OnQuitGameListener");
    this->java().call(this->center(), "shouldQuitGame", {this->activity(), this->java().implement(r)});
    ASSERT_TRUE(r->waitFor(1));
    EXPECT_EQ(r->args(0).at(0).asBool(), quits) << answer;
  }
}

TYPED_TEST_P(StandInContract, AdvertOutcomes) {
  auto java = this->java();
  struct Case {
    const char* setting;
    std::vector<std::string> heard;
  };
  // The lists are complete and in order. Closing early differs from watching to the end only by
  // the missing onVideoAdComplete, so that call, and not onVideoAdClosed, marks a video seen in
  // full.
  const std::vector<Case> cases = {
      {"watched", {"onVideoAdLoaded", "onVideoAdShow", "onVideoAdComplete", "onVideoAdClosed"}},
      {"closed-early", {"onVideoAdLoaded", "onVideoAdShow", "onVideoAdClosed"}},
      {"load-failed", {"onVideoAdFailed"}},
  };
  for (const Case& c : cases) {
    this->set("advert", c.setting);
    auto r = this->recorder("com.durodov.virevuz.listener.OnAuRewardVideoAdListener");
    // Creating the object starts the loading; there is no separate call for it, and the first
    // callback says whether it worked.
    auto video = java.newObject("com.durodov.virevuz.ViRevuzRewardVideo", {this->activity(), "60419", java.implement(r)});
    ASSERT_TRUE(r->waitFor(1)) << c.setting;
    // Show is called only after a successful load. After a failed one the single expected call is
    // already there, and the wait below returns at once.
    if (r->names().front() == "onVideoAdLoaded") {
      EXPECT_TRUE(java.call(video, "isReady").asBool());
      java.call(video, "show");
    }
    ASSERT_TRUE(r->waitFor(c.heard.size())) << c.setting;
    EXPECT_EQ(r->names(), c.heard) << c.setting;
    EXPECT_FALSE(java.call(video, "isReady").asBool()) << "a video is shown once";
  }
  struct Position {
    const char* setting;
    const char* id;
    bool valid;
  };
  // "6041" is a digit short, and "6041x" has the full length but ends in a letter. The last case
  // repeats the id that was accepted first and is refused purely because of the setting.
  for (Position p : {Position{"watched", "60419", true}, Position{"watched", "6041", false},
                     Position{"watched", "6041x", false}, Position{"position-rejected", "60419", false}}) {
    this->set("advert", p.setting);
    EXPECT_EQ(java.callStatic("com.durodov.virevuz.ViRevuzSDK", "isValidPositionID", {p.id}).asBool(), p.valid)
        << p.setting << " " << p.id;
  }
  auto init = this->recorder("com.durodov.virevuz.listener.OnAuInitListener");
  // The last setting of the loop, "position-rejected", is still in force during this call.
  java.callStatic("com.durodov.virevuz.ViRevuzSDK", "init", {this->activity(), "512", java.implement(init)});
  ASSERT_TRUE(init->waitFor(1));
  EXPECT_EQ(init->names().front(), "onFailed");
}

// "ask": the advert is a screen of the host; its close control closes it early, and a screen
// left alone runs to its end. An SDK screen covering the activity tells the lifecycle callbacks.
TYPED_TEST_P(StandInContract, AdvertScreensThroughTheHost) {
  auto java = this->java();
  auto lifecycle = this->recorder("android.app.Application$ActivityLifecycleCallbacks");
  java.call(java.call(this->activity(), "getApplication").asObject(), "registerActivityLifecycleCallbacks",
            {java.implement(lifecycle)});
  // The same advert twice: with "close" it ends without onVideoAdComplete, and with no answer it
  // runs for its one second and reports all four calls.
  for (auto [choice, heard] : {std::pair<std::string, std::vector<std::string>>{"close", {"onVideoAdLoaded", "onVideoAdShow", "onVideoAdClosed"}},
                               std::pair<std::string, std::vector<std::string>>{"", {"onVideoAdLoaded", "onVideoAdShow", "onVideoAdComplete", "onVideoAdClosed"}}}) {
    auto h = this->host(choice);
    auto r = this->recorder("com.durodov.virevuz.listener.OnAuRewardVideoAdListener");
    auto video = java.newObject("com.durodov.virevuz.ViRevuzRewardVideo", {this->activity(), "60419", java.implement(r)});
    ASSERT_TRUE(r->waitFor(1));
    java.call(video, "show");
    ASSERT_TRUE(r->waitFor(heard.size())) << "answer " << choice;
    EXPECT_EQ(r->names(), heard) << "answer " << choice;
    // The hide call is waited for separately, since the advert's listener having heard everything
    // doesn't mean that the host has.
    ASSERT_TRUE(h->waitFor(2));
    EXPECT_EQ(h->names(), (std::vector<std::string>{"show", "hide"}));
    bridge::JavaArgs shown = h->args(0);
    EXPECT_EQ(shown.at(1).asString(), "advert");
    EXPECT_NE(shown.at(2).asString().find("Stand-in"), std::string::npos) << "clearly labelled";
    // The name of the control is the very text the host sends back to choose it, as in the first
    // of the two runs.
    EXPECT_EQ(shown.at(4).asString(), "close");
    EXPECT_EQ(shown.at(5).asInt(), 1);
    // The first argument of show identifies the screen, and hide carries the same one, so a host
    // can tell which screen to take down.
    EXPECT_EQ(h->args(1).at(0).asString(), shown.at(0).asString()) << "the screen shown is the one hidden";
  }
  // The listener was registered once, before both adverts, so its calls add up: eight for two
  // adverts is four each. The third call overall, at index 2, is the activity starting again after
  // the first advert.
  ASSERT_TRUE(lifecycle->waitFor(8));
  EXPECT_EQ(lifecycle->names().at(2), "onActivityStarted");
}

TYPED_TEST_P(StandInContract, PublisherPagesOpenThroughTheHost) {
  auto java = this->java();
  auto h = this->host("");
  auto r = this->recorder("cn.dazad.operate.OpeResultListener");
  java.callStatic("cn.dazad.operate.OperateAction", "support", {"qpForumCatsAndVases_01", java.implement(r)});
  // The question whether a page is supported is answered through the listener, while perform
  // returns its result directly. In both, 0 means yes.
  ASSERT_TRUE(r->waitFor(1));
  EXPECT_EQ(r->args(0).at(0).asInt(), 0);
  EXPECT_EQ(java.callStatic("cn.dazad.operate.OperateAction", "perform", {"qpForumCatsAndVases_01"}).asInt(), 0);
  ASSERT_TRUE(h->waitFor(1));
  EXPECT_EQ(h->names(), std::vector<std::string>{"openUrl"});
  // The key given to perform comes back as the last part of the address, and opening the page is
  // left to the host.
  EXPECT_EQ(h->args(0).at(0).asString(), "https://quietpaws.example/pages/qpForumCatsAndVases_01");
}

TYPED_TEST_P(StandInContract, TheConfigurationBuilder) {
  auto java = this->java();
  auto b = java.newObject("cn.dazad.operate.OperateConfig$Builder", {this->activity()});
  auto style = java.staticField("cn.dazad.operate.OperateConfig$PopLogoStyle", "POPLOGOSTYLE_ONE").asObject();
  auto pos = java.staticField("cn.dazad.operate.OperateConfig$PopWinPosition", "POS_TOP").asObject();
  EXPECT_EQ(java.call(style, "name").asString(), "POPLOGOSTYLE_ONE");
  // Ordinals count from 0 in the order of declaration, so 3 makes this the fourth constant. Code
  // that passes positions as numbers depends on that order.
  EXPECT_EQ(java.call(pos, "ordinal").asInt(), 3);
  auto chained = java.call(b, "setGameKey", {"418203"}).asObject();
  // Compared with Java's own equals, because the bridge hands out handles and this asks whether
  // two of them stand for the same Java object.
  EXPECT_TRUE(java.call(chained, "equals", {b}).asBool()) << "each setter returns the builder";
  java.call(b, "setDebugEnabled", {false});
  java.call(b, "setOrientation", {0});
  java.call(b, "setPopLogoStyle", {style});
  java.call(b, "setPopWinPosition", {pos});
  java.call(b, "compatNotch", {true});
  auto config = java.call(b, "build").asObject();
  EXPECT_EQ(java.field(config, "gameKey").asString(), "418203");
  EXPECT_TRUE(java.field(config, "compatNotch").asBool());
  // Text where the setter takes a number is an error raised by the bridge; it is neither converted
  // nor ignored.
  EXPECT_THROW(java.call(b, "setOrientation", {"portrait"}), bridge::BridgeError);
}

TYPED_TEST_P(StandInContract, CloudArchivesAreSavedListedAndRead) {
  auto java = this->java();
  EXPECT_TRUE(java.callStatic("cn.dazad.operate.CloudArchive", "getCloudArchive").isNull()) << "logged out: no archives";
  // The accepted key is no more than a short body between a BEGIN and an END line. Text without
  // those lines reaches onFailure, so a bad key is reported to the listener and not thrown.
  for (auto [key, ok] : {std::pair{"-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----", true}, std::pair{"not a key", false}}) {
    auto init = this->recorder("cn.dazad.operate.CloudArchive$InitListener");
    java.callStatic("cn.dazad.operate.CloudArchive", "init", {key, java.implement(init)});
    ASSERT_TRUE(init->waitFor(1));
    EXPECT_EQ(init->names().front(), ok ? "onSuccess" : "onFailure");
  }
  this->set("login", "log in");
  auto login = this->recorder("cn.dazad.operate.OperateCenter$OnLoginFinishedListener");
  // Logs in with the account name "Player" from SetUp, which is why the files at the end lie in
  // "local-player".
  java.call(this->center(), "login", {this->activity(), java.implement(login)});
  ASSERT_TRUE(login->waitFor(1));
  auto cloud = java.callStatic("cn.dazad.operate.CloudArchive", "getCloudArchive").asObject();
  ASSERT_TRUE(cloud);

  // Line break, backslash and characters outside ASCII are the ones a text file could mangle, and
  // they must come back unchanged.
  const std::string data = "测试数据1\nsecond line \\ with a backslash";
  // Slot 3 is saved before slot 1 on purpose: the listing further down must give 1 and then 3,
  // which shows that it goes by slot number and not by time of saving.
  for (int slot : {3, 1}) {
    auto archive = java.callStatic("cn.dazad.operate.Archive", "create", {slot, "测试标题" + std::to_string(slot), data});
    auto saved = this->recorder("cn.dazad.operate.CloudArchive$SaveListener");
    java.call(cloud, "save", {archive, java.implement(saved)});
    ASSERT_TRUE(saved->waitFor(1));
    EXPECT_EQ(saved->names().front(), "onSuccess");
  }
  auto got = this->recorder("cn.dazad.operate.CloudArchive$GetListener");
  java.call(cloud, "get", {1, java.implement(got)});
  ASSERT_TRUE(got->waitFor(1));
  ASSERT_EQ(got->names().front(), "onSuccess");
  auto one = got->args(0).at(0).asObject();
  EXPECT_EQ(java.field(one, "index").asInt(), 1);
  EXPECT_EQ(java.field(one, "title").asString(), "测试标题1");
  EXPECT_EQ(java.field(one, "data").asString(), data);
  EXPECT_GT(java.field(one, "updateTime").asInt(), 1700000000);

  // Slot 2 was never written. Reading it is answered through the same listener, by onFailure with
  // code 4, and not with an empty archive.
  auto missing = this->recorder("cn.dazad.operate.CloudArchive$GetListener");
  java.call(cloud, "get", {2, java.implement(missing)});
  ASSERT_TRUE(missing->waitFor(1));
  EXPECT_EQ(missing->names().front(), "onFailure");
  EXPECT_EQ(missing->args(0).at(0).asInt(), 4);

  auto listed = this->recorder("cn.dazad.operate.CloudArchive$ListListener");
  java.call(cloud, "list", {java.implement(listed)});
  ASSERT_TRUE(listed->waitFor(1));
  ASSERT_EQ(listed->names().front(), "onSuccess");
  auto list = listed->args(0).at(0).asObject();
  ASSERT_EQ(java.call(list, "size").asInt(), 2);
  EXPECT_EQ(java.field(java.call(list, "get", {0}).asObject(), "index").asInt(), 1);
  EXPECT_EQ(java.field(java.call(list, "get", {1}).asObject(), "index").asInt(), 3);

  // Written atomically: only the slots themselves are left, in the account's own folder.
  std::vector<std::string> files;
  // Walks all levels but collects regular files only, so the account's folder itself is not
  // listed, while a leftover temporary file would be.
  for (const auto& e : std::filesystem::recursive_directory_iterator(this->folder / "cloud"))
    if (e.is_regular_file()) files.push_back(e.path().lexically_relative(this->folder / "cloud").string());
  // Directory iteration has no fixed order, so the names are sorted before they are compared.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"local-player/slot-1.txt", "local-player/slot-3.txt"}));
}

// The archives' init listener hears of each change of the logged-in account with the archives
// of the account before and after: a login, a switch, a logout; a login as the same account is
// no change.
TYPED_TEST_P(StandInContract, TheArchivesHearOfEveryChangeOfAccount) {
  auto java = this->java();
  auto center = this->center();
  auto init = this->recorder("cn.dazad.operate.CloudArchive$InitListener");
  java.callStatic("cn.dazad.operate.CloudArchive", "init",
                  {"-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----", java.implement(init)});
  ASSERT_TRUE(init->waitFor(1));
  ASSERT_EQ(init->names().front(), "onSuccess");

  this->set("login", "log in");
  this->set("account", "Tester");
  // ASSERT_TRUE returns from the enclosing function, here only the lambda, and that works because
  // the lambda returns nothing. The next lambda returns a string, so it reports trouble through
  // its result instead.
  auto login = [&](const char* how) {
    auto r = this->recorder("cn.dazad.operate.OperateCenter$OnLoginFinishedListener");
    java.call(center, how, {this->activity(), java.implement(r)});
    ASSERT_TRUE(r->waitFor(1)) << how;
  };
  // Where an account's archives are: a save through them lands in that account's folder.
  auto owner = [&](const bridge::JavaValue& cloud) -> std::string {
    // A null value stands for being logged out, and saving through it is impossible, so it gets a
    // name of its own to compare with.
    if (cloud.isNull()) return "none";
    auto saved = this->recorder("cn.dazad.operate.CloudArchive$SaveListener");
    auto archive = java.callStatic("cn.dazad.operate.Archive", "create", {9, "t", "d"});
    java.call(cloud.asObject(), "save", {archive, java.implement(saved)});
    if (!saved->waitFor(1)) return "no answer";
    for (const auto& e : std::filesystem::directory_iterator(this->folder / "cloud"))
      if (std::filesystem::exists(e.path() / "slot-9.txt")) {
        // The test file is deleted once found. If it stayed, the next question could find it in
        // the folder of the account asked about before and give the wrong owner.
        std::filesystem::remove(e.path() / "slot-9.txt");
        return e.path().filename().string();
      }
    return "nowhere";
  };
  struct Step {
    std::function<void()> act;
    const char* before;
    const char* after;
  };
  // Each step starts from the account the step before ended with. The archives of the account
  // being left must still accept a save, as owner() does with the first argument even after the
  // logout.
  const std::vector<Step> steps = {
      {[&] { login("login"); }, "none", "local-tester"},
      {[&] { login("switchAccount"); }, "local-tester", "local-tester-2"},
      {[&] { java.call(center, "logout"); }, "local-tester-2", "none"},
  };
  // Starts at 1 for the onSuccess of init and is raised before each wait: the three steps bring
  // calls 2, 3 and 4, and the login after them is call 5. The index of the newest call is heard -
  // 1.
  std::size_t heard = 1;
  for (const Step& step : steps) {
    step.act();
    ASSERT_TRUE(init->waitFor(++heard)) << "after " << step.after;
    ASSERT_EQ(init->names().at(heard - 1), "onUserChanged");
    bridge::JavaArgs a = init->args(heard - 1);
    EXPECT_EQ(owner(a.at(0)), step.before);
    EXPECT_EQ(owner(a.at(1)), step.after);
  }
  // Logged in as "Tester" again, then the same account once more: one change only.
  login("login");
  ASSERT_TRUE(init->waitFor(++heard));
  login("login");
  // The result is ignored on purpose. This only gives an unwanted sixth call 200 milliseconds to
  // arrive, and the count on the next line must still be 5.
  init->waitFor(heard + 1, std::chrono::milliseconds(200));
  EXPECT_EQ(init->count(), heard);
}

// The game never asks for payments; the stand-in answers every recharge with a failure.
TYPED_TEST_P(StandInContract, ARechargeIsAnsweredAsRefused) {
  auto r = this->recorder("cn.dazad.operate.OperateCenter$OnRechargeFinishedListener");
  // The listener is the last argument and hears one call: false, a code other than 0 and a text
  // that isn't empty.
  this->java().call(this->center(), "recharge", {this->activity(), 600, "mark", "fish", this->java().implement(r)});
  ASSERT_TRUE(r->waitFor(1));
  EXPECT_EQ(r->names(), std::vector<std::string>{"onRechargeFinished"});
  EXPECT_FALSE(r->args(0).at(0).asBool());
  EXPECT_NE(r->args(0).at(1).asInt(), 0);
  EXPECT_FALSE(r->args(0).at(2).asString().empty());
}

// Every TYPED_TEST_P above has to be listed here by name; GoogleTest reports an error for one that
// is left out, so a new test needs an entry too.
REGISTER_TYPED_TEST_SUITE_P(StandInContract, TheAgreementAnswersWithItsResultCode, ALocalAccountLogsInSwitchesAndLogsOut,
                            TheQuitQuestion, AdvertOutcomes, AdvertScreensThroughTheHost,
                            PublisherPagesOpenThroughTheHost, TheConfigurationBuilder,
                            CloudArchivesAreSavedListedAndRead, TheArchivesHearOfEveryChangeOfAccount,
                            ARechargeIsAnsweredAsRefused);

}  // namespace qp::test
