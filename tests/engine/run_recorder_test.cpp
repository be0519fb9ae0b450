// The run recorder and its input track: what is kept (changes only, stamped with the frame they
// came before), the track's round trip through its file form, and the messages for broken tracks.
#include <gtest/gtest.h>

#include "engine/appsupport/Application.h"
#include "engine/core/World.h"
#include "engine/scenario/InputTrack.h"
#include "engine/scenario/RunRecorder.h"
#include "engine/ui/PointerEvents.h"

namespace qp {
namespace {

TEST(RunRecorder, KeepsChangesStampedWithTheFrameTheyCameBefore) {
  Application::global().reset();
  World world;
  PointerEvents pointer(world);
  RunRecorder& recorder = world.extension<RunRecorder>();
  recorder.watchPointer(pointer);
  Input& input = world.input();
  input.setAxis("Horizontal", 1);  // before the run: not kept
  world.frame(0.02);
  recorder.beginRun({});  // guesses the last frame's time for the next
  input.setAxis("Horizontal", 1);  // held already: no change
  world.frame(0.03);  // the guess was wrong: one note of the right time
  input.setButton("Action", true);
  input.setButton("Action", true);  // a repeat
  pointer.pointerDown({100, 200}, 0);
  world.frame(0.03);
  input.setButton("Action", false);
  world.frame(0.04);  // another frame time, noted before the frame that had it
  Application::global().focusChanged(false);

  const Json track = trackEventsToJson(recorder.events());
  const Json expected = Json::parse(R"([
    [0, "frameTime", 0.03], [0, "screen", 1920, 1080], [0, "axis", "Horizontal", 1],
    [1, "button", "Action", 1], [1, "down", 100, 200, 0],
    [2, "frameTime", 0.04], [2, "button", "Action", 0],
    [3, "focus", 0]
  ])");
  EXPECT_EQ(track, expected) << track.dump();
  EXPECT_EQ(recorder.framesRecorded(), 3u);
  recorder.unwatchPointer(pointer);
  Application::global().reset();
}

TEST(InputTrack, EveryKindSurvivesItsFileForm) {
  const Json list = Json::parse(R"([
    [0, "axis", "Vertical", -0.5], [0, "button", "Cancel", 1], [1, "key", 27, 1], [1, "releaseAll"],
    [2, "move", 10.5, 20, 1], [2, "down", 10, 20, 1], [3, "up", 10, 20, 1], [3, "leave", 1],
    [4, "focus", 1], [4, "frameTime", 0.0166667], [5, "screen", 1280, 720]
  ])");
  std::vector<TrackEvent> events;
  std::vector<std::string> errors;
  ASSERT_TRUE(trackEventsFromJson(list, events, errors)) << errors.front();
  EXPECT_EQ(trackEventsToJson(events), list);
}

TEST(InputTrack, ABrokenEntryIsNamedWithWhatItShouldBe) {
  struct Case {
    const char* track;
    const char* message;
  };
  const Case cases[] = {
      {R"([["0", "axis", "Horizontal", 1]])", "entry 1 of the track: expected [frame, kind, values...]"},
      {R"([[3, "axis", "Horizontal", 1], [2, "axis", "Horizontal", 0]])", "entry 2 of the track: frame 2 comes after frame 3"},
      {R"([[0, "jump"]])", "no kind \"jump\" (the kinds: axis, button, key"},
      {R"([[0, "axis", 1]])", "a \"axis\" entry is [frame, \"axis\", axis, value]"},
      {R"([[0, "down", 10, 20]])", "a \"down\" entry is [frame, \"down\", x, y, pointer id]"},
      {R"([[0, "frameTime", 0.5]])", "a frame time is above 0 s and at most 0.2 s"},
      {R"([[0, "screen", 0, 720]])", "a screen is at least 1x1 pixels"},
      {R"({"frame": 0})", "the track must be a list of [frame, kind, values...]"},
  };
  for (const Case& c : cases) {
    std::vector<TrackEvent> events;
    std::vector<std::string> errors;
    EXPECT_FALSE(trackEventsFromJson(Json::parse(c.track), events, errors)) << c.track;
    ASSERT_FALSE(errors.empty()) << c.track;
    EXPECT_NE(errors.front().find(c.message), std::string::npos) << errors.front();
  }
}

}  // namespace
}  // namespace qp
