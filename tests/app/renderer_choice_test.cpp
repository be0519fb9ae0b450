// Which renderer the window gets: the graphics card's only where the machine has one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/RendererChoice.h"

namespace qp::app {
namespace {

namespace fs = std::filesystem;

// A stand-in for /dev holding the given device nodes (as plain files).
fs::path fakeDev(const std::vector<std::string>& nodes) {
  static int made = 0;
  const fs::path dev = fs::path(testing::TempDir()) / ("qp-fake-dev-" + std::to_string(++made));
  fs::remove_all(dev);
  fs::create_directories(dev);
  for (const std::string& n : nodes) {
    fs::create_directories((dev / n).parent_path());
    std::ofstream(dev / n) << "";
  }
  return dev;
}

TEST(RendererChoice, AGraphicsDeviceIsADrmNodeOrTheNvidiaOne) {
  struct Case {
    std::vector<std::string> nodes;
    bool device;
  };
  const Case cases[] = {
      {{}, false},
      {{"dri/by-path/none"}, false},  // an empty dri folder's links, no card
      {{"nvidiactl"}, false},         // the control node alone is no card
      {{"dri/card0"}, true},
      {{"dri/renderD128"}, true},
      {{"nvidia0"}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(hasGraphicsDevice(fakeDev(c.nodes)), c.device) << c.nodes.size();
  EXPECT_FALSE(hasGraphicsDevice(fs::path(testing::TempDir()) / "no-such-dev"));
}

TEST(RendererChoice, AutoTakesTheCardUnlessOpenGlDrawsInSoftware) {
  struct Case {
    RendererKind asked;
    bool device;
    const char* alwaysSoftware;
    RendererKind made;
  };
  using K = RendererKind;
  const Case cases[] = {
      {K::Auto, true, nullptr, K::Gpu},
      {K::Auto, false, nullptr, K::Software},
      {K::Auto, true, "1", K::Software},
      {K::Auto, true, "true", K::Software},
      {K::Auto, true, "0", K::Gpu},
      {K::Auto, true, "", K::Gpu},
      {K::Gpu, false, nullptr, K::Gpu},  // asked for: tried, with drawing in memory if it fails
      {K::Software, true, nullptr, K::Software},
  };
  for (const Case& c : cases)
    EXPECT_EQ(chooseRenderer(c.asked, c.device, c.alwaysSoftware), c.made)
        << rendererKindName(c.asked) << " " << c.device << " " << (c.alwaysSoftware ? c.alwaysSoftware : "unset");
}

TEST(RendererChoice, NamesReadBack) {
  for (RendererKind k : {RendererKind::Auto, RendererKind::Gpu, RendererKind::Software})
    EXPECT_EQ(parseRendererKind(rendererKindName(k)), k);
  EXPECT_EQ(parseRendererKind("GPU"), std::nullopt);
}

}  // namespace
}  // namespace qp::app
