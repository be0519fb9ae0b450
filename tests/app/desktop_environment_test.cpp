// What the front end takes from the system around it: where the content is, the preferred
// locales, and controller mappings from files.
#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/ControllerMappings.h"
#include "app/InstallPaths.h"
#include "app/SystemLocales.h"

namespace qp::app {
namespace {

namespace fs = std::filesystem;

TEST(InstallPaths, AnInstalledGameReadsItsOwnContentAndNeverTheSourceTree) {
  const fs::path root = fs::path(::testing::TempDir()) / "qp-install-paths";
  fs::remove_all(root);
  const fs::path source = root / "src/content", build = root / "build/app", prefix = root / "usr";
  for (const fs::path& p : {source, build, prefix / "bin", prefix / "share/quietpaws/content", root / "unpacked/content"})
    fs::create_directories(p);
  const std::string installed = "../share/quietpaws/content";
  struct Case {
    fs::path exeDir;
    std::string found;
  };
  const Case cases[] = {
      {build, source.string()},                                         // run from its build folder
      {prefix / "bin", (prefix / "share/quietpaws/content").string()},  // installed
      {root / "unpacked", (root / "unpacked/content").string()},        // content beside it
      {root / "elsewhere", ""},  // copied away from the build: not the source tree
  };
  for (const auto& c : cases) {
    const ContentSearch s = findContentDir(c.exeDir.string(), installed, build.string(), source.string());
    EXPECT_EQ(s.found, c.found) << c.exeDir;
  }
  // Where it looked is there for the message.
  const ContentSearch lost = findContentDir((root / "elsewhere").string(), installed, build.string(), source.string());
  EXPECT_EQ(lost.looked, (std::vector<std::string>{(root / "elsewhere/content").string(), (root / "share/quietpaws/content").string()}));
  // An installed game whose content was removed does not fall back either.
  fs::remove_all(prefix / "share");
  EXPECT_EQ(findContentDir((prefix / "bin").string(), installed, build.string(), source.string()).found, "");
  fs::remove_all(root);
}

TEST(SystemLocales, SdlsListBecomesLocaleNamesInOrder) {
  const SDL_Locale list[] = {{"uk", "UA"}, {"ru", nullptr}, {"C", nullptr}, {"en", "GB"}, {nullptr, nullptr}};
  EXPECT_EQ(localeNames(list), (std::vector<std::string>{"uk_UA", "ru", "en_GB"}));
  EXPECT_TRUE(localeNames(nullptr).empty());
  // From the environment, as a Linux desktop sets it.
  ::setenv("LANGUAGE", "uk_UA:ru", 1);
  const std::vector<std::string> system = systemPreferredLocales();
  ::unsetenv("LANGUAGE");
  ASSERT_GE(system.size(), 2u);
  EXPECT_EQ(system[0], "uk_UA");
  EXPECT_EQ(system[1], "ru");
}

TEST(ControllerMappings, EachLineIsAddedOrReportedWithItsPlace) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  const fs::path file = fs::path(::testing::TempDir()) / "qp-gamecontrollerdb.txt";
  std::ofstream(file) << "# pads for the tests\n"
                         "\n"
                         "03000000de2800000112000001000000,Test Pad One,a:b0,b:b1,leftx:a0,lefty:a1,platform:Linux,\n"
                         "this is not a mapping\r\n"
                         "  03000000de2800000113000001000000,Test Pad Two,a:b1,b:b0,platform:Linux,\n";
  const MappingsRead read = addControllerMappings(file.string(), true);
  EXPECT_EQ(read.added, 2);
  ASSERT_EQ(read.problems.size(), 1u);
  EXPECT_THAT(read.problems[0], ::testing::StartsWith(file.string() + ":4: not a controller mapping"));
  SDL_JoystickGUID guid = SDL_JoystickGetGUIDFromString("03000000de2800000112000001000000");
  char* mapping = SDL_GameControllerMappingForGUID(guid);
  ASSERT_TRUE(mapping);
  EXPECT_THAT(mapping, ::testing::HasSubstr("Test Pad One"));
  SDL_free(mapping);

  // The settings folder's file may be absent; a file the player named must be there.
  EXPECT_TRUE(addControllerMappings("/nonexistent/gamecontrollerdb.txt", false).problems.empty());
  const MappingsRead named = addControllerMappings("/nonexistent/pads.txt", true);
  ASSERT_EQ(named.problems.size(), 1u);
  EXPECT_THAT(named.problems[0], ::testing::HasSubstr("/nonexistent/pads.txt: cannot open"));
  fs::remove(file);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

}  // namespace
}  // namespace qp::app
