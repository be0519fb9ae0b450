// The peer house (bench/peer_house) run on the engine against the peer scenario's reference:
// the layout its random streams draw, the event trace of a small house line for line, and the
// totals of the benchmark house with 0, 10 and 100 residents and of the empty baseline. The
// totals are also taken with other broadphase cells, which must not change any event, and with
// the stays heard through the breakables' stay callbacks instead of counted from the pairs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "bench/peer_house/MoveToward.h"
#include "bench/peer_house/PeerHouse.h"

namespace qp::peerhouse {
namespace {

std::vector<std::string> readLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

// The first line where the two traces part, with a few lines of each around it.
std::string firstDifference(const std::vector<std::string>& ours, const std::vector<std::string>& theirs) {
  std::size_t i = 0;
  while (i < ours.size() && i < theirs.size() && ours[i] == theirs[i]) ++i;
  if (i == ours.size() && i == theirs.size()) return "";
  auto around = [i](const std::vector<std::string>& lines) {
    std::string out;
    const std::size_t from = i >= 2 ? i - 2 : 0;
    for (std::size_t k = from; k < std::min(lines.size(), i + 3); ++k)
      out += (k == i ? "  > " : "    ") + lines[k] + "\n";
    return out.empty() ? std::string("    (ends here)\n") : out;
  };
  return "traces part at line " + std::to_string(i + 1) + " (ours " + std::to_string(ours.size()) +
         " lines, the peer's " + std::to_string(theirs.size()) + ")\nours:\n" + around(ours) + "the peer's:\n" +
         around(theirs);
}

HouseParams params(int rooms, int residents, int perRoom, int steps, bool cat, bool heard = false) {
  HouseParams p;
  p.staysHeard = heard;
  p.rooms = rooms;
  p.residents = residents;
  p.breakablesPerRoom = perRoom;
  p.steps = steps;
  p.cat = cat;
  return p;
}

TEST(PeerHouseLayout, DrawsThePeersValues) {
  Xorshift32 residents(kResidentSeed);
  EXPECT_EQ(residents.next(), 0x510c4619u);
  EXPECT_EQ(residents.next(), 0xe02e553eu);
  EXPECT_EQ(residents.next(), 0x7bb98f3au);

  const std::vector<Vec2> breakables = breakableCenters(16, 8);
  ASSERT_EQ(breakables.size(), 128u);
  EXPECT_EQ(breakables[0], Vec2(4.26513671875f, 2.3925323486328125f));
  EXPECT_EQ(breakables[1], Vec2(8.5098876953125f, 1.90203857421875f));
  EXPECT_EQ(breakables[2], Vec2(7.60009765625f, 0.5178070068359375f));

  const Route route = residentRoutes(1, 16).at(0);
  EXPECT_EQ(route[0], Vec2(98.005615234375f, 1.9582290649414062f));
  EXPECT_EQ(route[1], Vec2(58.1937255859375f, 3.1868667602539062f));
  EXPECT_EQ(route[2], Vec2(8.9056396484375f, 2.3981399536132812f));
  EXPECT_EQ(route[3], Vec2(81.8291015625f, 3.18255615234375f));
}

// A resident's step with every float operation rounded on its own: the stores to volatile keep
// this build from fusing any multiply with an add.
Vec2 stepRoundingEachOperation(Vec2 v, Vec2 t, float delta) {
  volatile float dx = t.x - v.x, dy = t.y - v.y;
  volatile float xx = dx * dx, yy = dy * dy;
  volatile float sum = xx + yy;
  const float len = std::sqrt(float(sum));
  if (len <= delta || double(len) < 1e-5) return t;
  volatile float sx = dx / len * delta, sy = dy / len * delta;
  return {v.x + sx, v.y + sy};
}

// The residents walk with no fused multiply-add: the steps of the first hundred along their
// first legs equal the operation-by-operation ones, in many of which a fused add would differ.
TEST(PeerHouseLayout, ResidentsStepWithoutFusedMultiplyAdd) {
  int fusedWouldDiffer = 0;
  for (const Route& route : residentRoutes(100, 16)) {
    Vec2 pos = route[0];
    for (int step = 0; step < 200; ++step) {
      const Vec2 next = moveToward(pos, route[1], Resident::kStride);
      ASSERT_EQ(next, stepRoundingEachOperation(pos, route[1], Resident::kStride));
      const float dx = route[1].x - pos.x, dy = route[1].y - pos.y, len = std::sqrt(dx * dx + dy * dy);
      fusedWouldDiffer += next.x != std::fma(dx / len, Resident::kStride, pos.x);
      pos = next;
    }
  }
  EXPECT_GT(fusedWouldDiffer, 100) << "the steps checked do not tell fused from unfused";
}

// Counted from the pairs, or heard through the breakables' stay callbacks: the same trace.
class PeerHouseTrace : public ::testing::TestWithParam<bool> {};

TEST_P(PeerHouseTrace, SmallHouseReplaysThePeersTraceLineForLine) {
  PeerHouse house(params(4, 10, 4, 1000, true, GetParam()), /*keepTrace=*/true);
  house.run();
  const std::vector<std::string> theirs =
      readLines(std::string(QP_TEST_FIXTURES) + "/peer-house/trace_R4_N10_M4_F1000.txt");
  ASSERT_EQ(theirs.size(), 1262u) << "the fixture trace is missing or cut short";
  const std::vector<std::string> ours = house.log().traceLines();
  EXPECT_EQ(firstDifference(ours, theirs), "");

  const HouseTotals expected{102, 101, 3879, 30, 29, 653};
  EXPECT_EQ(house.totals(), expected) << describe(house.totals());
  EXPECT_EQ(house.stepsRun(), 1000u);
  EXPECT_EQ(house.totals().enter - house.totals().exit, house.staysNow());
}

INSTANTIATE_TEST_SUITE_P(Stays, PeerHouseTrace, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Heard" : "Counted"; });

struct TotalsCase {
  const char* name;
  int residents;
  int perRoom;
  bool cat;
  float cellSize;
  HouseTotals expected;
  bool heard = false;
};
void PrintTo(const TotalsCase& c, std::ostream* os) { *os << c.name; }

class PeerHouseTotals : public ::testing::TestWithParam<TotalsCase> {};

TEST_P(PeerHouseTotals, MatchThePeersTable) {
  const TotalsCase& c = GetParam();
  PeerHouse house(params(16, c.residents, c.perRoom, 3000, c.cat, c.heard), false, c.cellSize);
  house.run();
  EXPECT_EQ(house.totals(), c.expected) << "ours:     " << describe(house.totals())
                                        << "\nexpected: " << describe(c.expected);
  EXPECT_EQ(house.stepsRun(), 3000u);
  // What entered and never left is what overlaps after the last step.
  EXPECT_EQ(house.totals().enter - house.totals().exit, house.staysNow());
  EXPECT_EQ(house.log().lastStays(), house.staysNow());
}

constexpr HouseTotals kTen{657, 646, 25007, 118, 117, 2205};
constexpr HouseTotals kHundred{7084, 6989, 271683, 1154, 1143, 2835};

INSTANTIATE_TEST_SUITE_P(BenchmarkHouse, PeerHouseTotals,
                         ::testing::Values(TotalsCase{"Empty", 0, 0, false, 2, {}},
                                           TotalsCase{"NoResidents", 0, 8, true, 2, {0, 0, 0, 0, 0, 2052}},
                                           TotalsCase{"Residents10", 10, 8, true, 2, kTen},
                                           TotalsCase{"Residents100", 100, 8, true, 2, kHundred},
                                           // Boxes spread over many small cells, and few large ones.
                                           TotalsCase{"Residents100SmallCells", 100, 8, true, 0.5f, kHundred},
                                           TotalsCase{"Residents100LargeCells", 100, 8, true, 8, kHundred},
                                           // The stays heard by the doors' and breakables' callbacks.
                                           TotalsCase{"EmptyHeard", 0, 0, false, 2, {}, true},
                                           TotalsCase{"Residents10Heard", 10, 8, true, 2, kTen, true},
                                           TotalsCase{"Residents100Heard", 100, 8, true, 2, kHundred, true}),
                         [](const ::testing::TestParamInfo<TotalsCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qp::peerhouse
