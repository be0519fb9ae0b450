// The privacy page in the game's own web view: made from its template for each press, the
// game's privacy text read inside the game, shown with a fade of 0.4 s.
#include "engine/ui/Graphic.h"
#include "game/services/PrivacyPage.h"
#include "services_fixture.h"

namespace qp::game::test {
namespace {

// Presses a link in a small scene built from text and inspects the web view that appears. The
// address is the text of the pressed object itself, and the template's CanvasGroup carries the
// fade as its alpha. The last test loads no scene and asks the page reader directly which
// addresses it answers.
const char* kPrivacyScene = R"({
  "format": 1,
  "templates": {
    "WebView": {"name": "WebView", "components": [{"type": "RectTransform"}, {"type": "CanvasGroup"}, {"type": "WebView"}],
                "children": [{"name": "Text", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}
  },
  "objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "PrivacyLink", "components": [
        {"type": "RectTransform"}, {"type": "Button"},
        {"type": "Text", "fields": {"text": "https://quietpaws.example/privacy"}},
        {"type": "VepOpenUrl", "fields": {"button": "Canvas/PrivacyLink", "webViewTemplate": "WebView"}}]}
    ]}
  ]
})";

class PrivacyPage : public ServicesTest {
 protected:
  // The content root is set before any press because the page's text is read from that folder.
  void load() {
    SceneManager::of(*world).setContentRoot(QP_GAME_CONTENT_DIR);
    std::string error;
    ASSERT_TRUE(SceneManager::of(*world).loadSceneText(kPrivacyScene, "Privacy", LoadMode::Additive, &error)) << error;
    frame();
  }
  std::vector<WebView*> views() { return world->findComponents<WebView>(); }
};

TEST_F(PrivacyPage, EachPressOpensTheGamesOwnTextWithAFade) {
  load();
  get<Button>("Canvas/PrivacyLink")->onClick.invoke();
  EXPECT_TRUE(logged("==========") && logged("https://quietpaws.example/privacy"));
  frames(2);
  ASSERT_EQ(views().size(), 1u);
  WebView* view = views().front();
  EXPECT_NE(view->shownText().find("Политика конфиденциальности"), std::string::npos);
  auto* group = view->object()->getComponent<CanvasGroup>();
  EXPECT_LT(group->alpha, 0.2f);
  // At 0.02 s a frame the fade takes 20 frames: 2 frames give at most about 0.1, these 10 more
  // about 0.5 to 0.6, and by the last check over 0.5 s have passed.
  frames(int(0.2 / kDt));
  EXPECT_NEAR(group->alpha, 0.5f, 0.1f);
  frames(int(0.3 / kDt));
  EXPECT_EQ(group->alpha, 1.0f);
  get<Button>("Canvas/PrivacyLink")->onClick.invoke();
  frames(2);
  EXPECT_EQ(views().size(), 2u) << "each press makes another web view";
}

TEST_F(PrivacyPage, OnlyTheGamesOwnPagesAreReadFromTheContentFolder) {
  const std::string root = QP_GAME_CONTENT_DIR;
  struct Case {
    const char* address;
    bool own;
  };
  for (Case c : {Case{"https://quietpaws.example/privacy", true}, Case{"https://quietpaws.example/../build", false},
                 Case{"https://quietpaws.example/missing", false}, Case{"https://elsewhere.example/privacy", false}}) {
    // A refusal comes back as page text too, so only its opening words, looked for at position 0,
    // tell it from a real page.
    const std::string text = WebView::pageText(root, c.address);
    EXPECT_EQ(text.rfind("This page is not part of the game: ", 0) != 0, c.own) << c.address << ": " << text;
  }
}

}  // namespace
}  // namespace qp::game::test
