// The cloud archives through the game's wrappers and the sample component: saved, read and
// listed asynchronously, with the outcomes on the main thread.
#include <filesystem>

#include "game/services/CloudArchiveSample.h"
#include "game/services/sdk/CloudArchive.h"
#include "services_fixture.h"

namespace qp::game::test {
namespace {

namespace fs = std::filesystem;
namespace op = cn::dazad::operate;

class Cloud : public ServicesTest {
 protected:
  Cloud() {
    // The process id keeps test runs going on at the same time out of each other's archives.
    folder = fs::temp_directory_path() / ("qp-cloud-" + std::to_string(::getpid()));
    // Clears what an interrupted run with the same process id may have left, since an old slot 1
    // would spoil the check for a missing archive.
    fs::remove_all(folder);
    setting("folder", folder.string());
    setting("login", "log in");
    Log::global().setEnabled(true);
  }
  ~Cloud() override { fs::remove_all(folder); }
  bool loggedLine(const std::string& l) { return logged("CloudArchive: " + l); }
  fs::path folder;
};

TEST_F(Cloud, TheSampleSavesReadsAndListsSlotOne) {
  auto* sample = world->createObject("Sample")->addComponent<CloudArchiveSample>();
  ASSERT_TRUE(runUntil([&] { return loggedLine("init success"); }));
  sample->DoList();
  // Checked without a frame in between: with no account the sample says so inside DoList().
  EXPECT_TRUE(loggedLine("no account is logged in"));

  op::OperateCenter::GetInstance().Login(std::make_shared<UserLoginListener>(world->mainThread().poster()));
  ASSERT_TRUE(runUntil([] { return op::OperateCenter::GetInstance().IsLogin(); }));
  sample->DoGet();
  // Reading before the first save must fail, which also proves that the archive read later comes
  // from DoSave().
  ASSERT_TRUE(runUntil([&] { return loggedLine("get failure 4: no archive in slot 1"); }));
  sample->DoSave();
  ASSERT_TRUE(runUntil([&] { return loggedLine("saved"); }));
  EXPECT_TRUE(fs::exists(folder / "cloud" / "local-player" / "slot-1.txt"));
  sample->DoGet();
  // The update time differs from run to run, so the line is matched by its start and by its data,
  // leaving out the time between them.
  ASSERT_TRUE(runUntil([&] {
    for (const auto& l : logLines)
      if (l.rfind("CloudArchive: index: 1, title: 测试标题1, updateTime: ", 0) == 0 && l.find(", data: 测试数据1") != std::string::npos)
        return true;
    return false;
  }));
  sample->DoList();
  ASSERT_TRUE(runUntil([&] { return loggedLine("1 archive(s)"); }));
}

// The account changing under the sample reaches it on the main thread, with the new account's
// archives after a login and none after a logout.
TEST_F(Cloud, TheSampleHearsTheAccountChange) {
  world->createObject("Sample")->addComponent<CloudArchiveSample>();
  ASSERT_TRUE(runUntil([&] { return loggedLine("init success"); }));
  op::OperateCenter::GetInstance().Login(std::make_shared<UserLoginListener>(world->mainThread().poster()));
  ASSERT_TRUE(runUntil([&] { return loggedLine("the account changed; archives of the new account"); }));
  // Has to stand before the logout: the log keeps its lines, so afterwards this text would be
  // found.
  EXPECT_FALSE(loggedLine("the account changed; no account"));
  op::OperateCenter::GetInstance().Logout();
  ASSERT_TRUE(runUntil([&] { return loggedLine("the account changed; no account"); }));
}

TEST_F(Cloud, TheWrappersCopyTheArchivesFields) {
  op::OperateCenter::GetInstance().Login(std::make_shared<UserLoginListener>(world->mainThread().poster()));
  ASSERT_TRUE(runUntil([] { return op::OperateCenter::GetInstance().IsLogin(); }));
  // The line break in the data checks that text of several lines survives saving and listing.
  op::Archive a = op::Archive::Create(7, "title", "line one\nline two");
  EXPECT_EQ(a.Index, 7);
  EXPECT_EQ(a.Title, "title");
  EXPECT_EQ(a.Data, "line one\nline two");
  auto cloud = op::CloudArchive::GetCloudArchive();
  ASSERT_TRUE(cloud);
  struct Saved : op::CloudArchive::SaveListener {
    using SaveListener::SaveListener;
    // Has no value of its own, so it must be set before the listener is handed to Save().
    bool* done;
    void OnSuccess() override { *done = true; }
    // A failure is not recorded. It shows as saved staying false until runUntil gives up.
    void OnFailure(int, const std::string&) override {}
  };
  bool saved = false;
  auto s = std::make_shared<Saved>(world->mainThread().poster());
  s->done = &saved;
  cloud->Save(a, s);
  ASSERT_TRUE(runUntil([&] { return saved; }));
  struct Listed : op::CloudArchive::ListListener {
    using ListListener::ListListener;
    std::vector<op::Archive>* out;
    void OnSuccess(std::vector<op::Archive> v) override { *out = std::move(v); }
    void OnFailure(int, const std::string&) override {}
  };
  std::vector<op::Archive> listed;
  auto l = std::make_shared<Listed>(world->mainThread().poster());
  l->out = &listed;
  cloud->List(l);
  // An empty list looks the same as no answer yet, so this works only because an archive was saved
  // before.
  ASSERT_TRUE(runUntil([&] { return !listed.empty(); }));
  EXPECT_EQ(listed.front().Index, 7);
  EXPECT_EQ(listed.front().Data, "line one\nline two");
  // The time set by Create() comes back unchanged, so saving does not stamp the archive anew.
  EXPECT_EQ(listed.front().UpdateTime, a.UpdateTime);
}

}  // namespace
}  // namespace qp::game::test
