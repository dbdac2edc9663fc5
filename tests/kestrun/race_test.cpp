// Races driven on the headless PC: the training loop to the finish with its log lines and the
// record in the track file, slower finishes, the ghost, crashes, Esc, Alt+F4, pause, the function
// keys, the cheats, bad tracks and a bus that starts clean after a race that ended reversing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <regex>

#include "formats/track.h"
#include "kestrun/hud/minimap.h"
#include "kestrun/menu/preview.h"
#include "kestrun/race/finish.h"
#include "race_fixture.h"
#include "text/cp866.h"

namespace race_test {
namespace {

using namespace text::literals;

std::string cp(std::string_view s) {
  return std::string(s);
}

// The number in a log line such as "  Финишировал на 95.678 секунде.".
double number_in(const std::string& line) {
  static const std::regex number(R"((-?\d+\.\d{3}))");
  std::smatch m;
  EXPECT_TRUE(std::regex_search(line, m, number)) << line;
  return m.empty() ? -1 : std::stod(m[1]);
}

TEST_F(RaceTest, TrainingLoopToTheFinishLogsTheRaceAndStoresTheRecord) {
  kestrun::take_record(*game, std::nullopt);
  Pilot pilot;
  drive(pilot);
  EXPECT_EQ(race(), std::nullopt);

  const auto lines = log_lines();
  ASSERT_EQ(lines.size(), 5u) << dir.read("Log.txt");
  EXPECT_EQ(lines[0], cp("Игра на training.rc, игрок Tester, автобус ЛАЗ, коробка - автомат."_cp));
  EXPECT_TRUE(std::regex_match(lines[1], std::regex(cp("  Достиг 40 км/ч в \\d+\\.\\d{3} секунд\\."_cp))))
      << lines[1];
  EXPECT_TRUE(std::regex_match(lines[2], std::regex(cp("  Финишировал на \\d+\\.\\d{3} секунде\\."_cp))));
  EXPECT_TRUE(std::regex_match(lines[3], std::regex(cp("  Проехал \\d+ метров\\."_cp))));
  EXPECT_EQ(lines[4], cp("  Новый рекорд!"_cp));
  const double finish = number_in(lines[2]);
  EXPECT_NEAR(finish, game->time, 1e-3);
  EXPECT_GT(number_in(lines[1]), 0);

  // The record as the track reader finds it: the time rounded, the holder, the bus and the run's
  // own positions second by second, each on the loop (within the 24 m road of its centre line).
  const auto preview = kestrun::read_preview(pc->dos(), "training.rc");
  ASSERT_TRUE(preview && preview->record);
  const kestrun::Record& rec = *preview->record;
  EXPECT_EQ(rec.time, static_cast<uint16_t>(std::nearbyint(finish)));
  EXPECT_EQ(rec.name, "Tester");
  EXPECT_EQ(rec.bus, 1);
  ASSERT_EQ(rec.path.size(), rec.time);
  for (std::size_t s = 1; s < rec.time; ++s) {
    EXPECT_EQ(rec.path[s].x, game->koord[s].X1) << s;
    EXPECT_EQ(rec.path[s].y, game->koord[s].Y1) << s;
    const double x = rec.path[s].x / 6.0, y = rec.path[s].y / 6.0;
    EXPECT_TRUE(x > 1925 && x < 2375 && y > 1985 && y < 2315) << s << ": " << x << " " << y;
  }
  // Second 1: about 3 m along the first straight after a standing start.
  EXPECT_GT(rec.path[1].x / 6.0, 2150.0);
  // The geometry is the track's own.
  EXPECT_TRUE(kestrun::equals(pc->dos(), "training.rc", game->track));
  // Back on the menu screen.
  EXPECT_EQ(pc->bios_get_mode(), pc::kModeVga640x480);
}

// A track in the file's own terms: low walls, start, heading byte, finish, colours and "S".
std::vector<uint8_t> track_file(const std::vector<kestrun::Lines>& walls, int16_t sx, int16_t sy,
                                uint8_t heading, kestrun::Lines finish) {
  kestrun::Track t;
  for (const auto& w : walls) t.lin[t.col++] = w;
  t.startx = sx;
  t.starty = sy;
  t.alpha = heading;
  t.tpr = finish;
  t.r = {20, 50, 60, 0};
  t.g = {50, 50, 40, 0};
  t.b = {20, 56, 10, 0};
  return kestrun::encode_track(t);
}

kestrun::Lines low_wall(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
  return {kestrun::with_kind(x1, kestrun::SegmentKind::LowWall), y1, x2, y2};
}

TEST_F(RaceTest, SlowerFinishKeepsTheRecordAndTheRaceShowsItsGhost) {
  kestrun::take_record(*game, std::nullopt);
  Pilot first;
  drive(first);
  // The gap line "Отрыв: ..." at (10, 189) in colour 15: nothing else of that colour is drawn
  // there (the stars stay above row 115, the clock is green and to the right).
  const auto gap_shown = [&] {
    for (int y = 189; y < 197; ++y)
      for (int x = 10; x < 130; ++x)
        if (cg->bGetPixel(x, y) == 15) return true;
    return false;
  };
  int gap_frames = 0;
  auto first_idle = backend->on_idle;
  backend->on_idle = [&](pc::Pc& p) {
    if (cg->is_open() && gap_shown()) ++gap_frames;
    first_idle(p);
  };
  race();
  EXPECT_EQ(gap_frames, 0);  // no record, no gap
  const std::string with_record = dir.read("training.rc");
  const auto preview = kestrun::read_preview(pc->dos(), "training.rc");
  ASSERT_TRUE(preview && preview->record);

  // The menu's preview fills the record state; the next race runs against it, slower.
  kestrun::take_record(*game, preview->record);
  Pilot second;
  second.target_speed = 32;
  drive(second);
  int ghost_frames = 0;
  const auto drive_idle = backend->on_idle;
  backend->on_idle = [&](pc::Pc& p) {
    // The ghost is the only thing drawn in colour Yll (14) on this track.
    if (cg->is_open() && std::ranges::count(cg->frame_span(), game->Yll) > 0) ++ghost_frames;
    if (cg->is_open() && gap_shown()) ++gap_frames;
    drive_idle(p);
  };
  race();
  const auto lines = log_lines();
  // At 32 km/h there is no 40 km/h line, and no "Новый рекорд!" after the distance.
  ASSERT_EQ(lines.size(), 8u) << text::to_utf8(dir.read("Log.txt"));
  EXPECT_GT(number_in(lines[6]), number_in(lines[2]));
  EXPECT_TRUE(lines[7].starts_with(cp("  Проехал"_cp)));
  EXPECT_EQ(dir.read("training.rc"), with_record);
  EXPECT_GT(ghost_frames, 100);
  EXPECT_GT(gap_frames, 1000);
}

TEST_F(RaceTest, FinishScreenShowsTheTimeAndTheRecordOverTheLastFrame) {
  kestrun::take_record(*game, std::nullopt);
  Pilot pilot;
  drive(pilot);
  std::vector<uint8_t> last;
  const auto drive_idle = backend->on_idle;
  backend->on_idle = [&](pc::Pc& p) {
    // The finish screen is what the screen shows while the race waits for Enter.
    if (ended() && last.empty()) {
      auto mem = p.mode13_memory();
      last.assign(mem.begin(), mem.end());
    }
    drive_idle(p);
  };
  race();
  ASSERT_EQ(last.size(), 64000u);
  // The texts in colour 12 lie on rows 70..77, 85..92, 100..107 and 115..122 only, the time line
  // centred: "Ваше время: 01.40" has 17 characters, so it spans columns 92..227.
  const int R = static_cast<int>(std::nearbyint(game->time));
  const std::string time_line = "Ваше время: "_cp.data() + std::string();
  (void)time_line;
  int outside = 0;
  std::array<int, 4> rows_with_text{};
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      if (last[y * 320 + x] != 12) continue;
      bool inside = false;
      const int tops[4] = {70, 85, 100, 115};
      for (int k = 0; k < 4; ++k)
        if (y >= tops[k] && y < tops[k] + 8) {
          inside = true;
          ++rows_with_text[k];
          if (k == 1) {
            EXPECT_GE(x, 160 - 4 * 17);
            EXPECT_LT(x, 160 + 4 * 17);
          }
        }
      if (!inside) ++outside;
    }
  EXPECT_EQ(outside, 0);
  for (int k = 0; k < 4; ++k) EXPECT_GT(rows_with_text[k], 20) << k;
  EXPECT_EQ(R / 60, 1);
  EXPECT_EQ(backend->speaker_now, 0u);
}

TEST_F(RaceTest, CrashShowsTheRedTextsOnTheMenuScreenAndLogsThePosition) {
  Pilot straight;
  straight.line = {{2150, 2000}, {9000, 2000}};  // straight on into the first bend's wall
  drive(straight);
  int after_crash = 0;
  std::vector<uint8_t> menu;
  const auto drive_idle = backend->on_idle;
  backend->on_idle = [&](pc::Pc& p) {
    if (ended()) {
      // Other keys are read and ignored: Esc and 'x' first, Enter last.
      ++after_crash;
      if (after_crash == 1) backend->stroke(p, 27, 1, "Esc");
      if (after_crash == 2) backend->stroke(p, 'x', 45, "x");
      if (after_crash == 3) {
        auto page = p.planar_page(0);
        menu.assign(page.begin(), page.end());
      }
      if (after_crash >= 3) backend->stroke(p, 13, 28, "Enter");
      return;
    }
    drive_idle(p);
  };
  EXPECT_EQ(race(), std::nullopt);
  EXPECT_EQ(after_crash, 3);
  const auto lines = log_lines();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_TRUE(std::regex_match(
      lines[2], std::regex(cp("  Не справился с управлением на \\d+\\.\\d{3} секунде\\."_cp))));
  EXPECT_EQ(lines[3], "  X: " + kestrun::fixed3(game->tekbus.x));
  EXPECT_EQ(lines[4], "  Y: " + kestrun::fixed3(game->tekbus.y));
  EXPECT_TRUE(lines[5].starts_with(cp("  Проехал"_cp)));
  // Crashed into the wall of the first bend, 12 m outside the centre line.
  EXPECT_GT(game->tekbus.x, 2300);
  EXPECT_LT(game->tekbus.x, 2350);

  // Red (4), size 7, top-left corners (150, 240) and (240, 270); nothing else red.
  ASSERT_EQ(menu.size(), 640u * 480u);
  graph->settextstyle(graph::SmallFont, graph::HorizDir, 7);
  const int w1 = graph->textwidth("Вы не справились с управлением!"_cp);
  const int w2 = graph->textwidth("Нажмите ENTER..."_cp);
  int in1 = 0, in2 = 0, outside = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      if (menu[y * 640 + x] != 4) continue;
      if (x >= 150 && x < 150 + w1 && y >= 240 && y < 256)
        ++in1;
      else if (x >= 240 && x < 240 + w2 && y >= 270 && y < 286)
        ++in2;
      else
        ++outside;
    }
  EXPECT_GT(in1, 100);
  EXPECT_GT(in2, 50);
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(pc->bios_get_mode(), pc::kModeVga640x480);
}

TEST_F(RaceTest, EscEndsTheRaceBackOnTheMenuScreen) {
  Pilot pilot;
  drive(pilot, [&] { return game->time > 5; });
  // Esc instead of Enter once the time has come.
  const auto drive_idle = backend->on_idle;
  backend->on_idle = [&](pc::Pc& p) {
    if (game->time > 5) {
      backend->stroke(p, 27, 1, "Esc");
      return;
    }
    drive_idle(p);
  };
  EXPECT_EQ(race(), std::nullopt);
  const auto lines = log_lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], cp("  Вышел на "_cp) + kestrun::seconds_text(game->time) + cp(" секунде."_cp));
  EXPECT_EQ(lines[2], cp("  Проехал "_cp) + kestrun::metres_text(game->tekbus.Length) + cp(" метров."_cp));
  EXPECT_NEAR(game->time, 5.0, 0.17);  // the Esc is read a frame later, which still moves
  EXPECT_EQ(pc->bios_get_mode(), pc::kModeVga640x480);
  EXPECT_FALSE(cg->is_open());
}

TEST_F(RaceTest, AltF4EndsTheProgramAndSavesTheName) {
  game->nick = "Иван"_cp.data();
  game->nick = std::string("Иван"_cp);
  Pilot pilot;
  drive(pilot);
  const auto drive_idle = backend->on_idle;
  backend->on_idle = [&](pc::Pc& p) {
    if (game->time > 3) {
      backend->stroke(p, 0, 107, "Alt+F4");
      return;
    }
    drive_idle(p);
  };
  EXPECT_EQ(race(), 0);
  EXPECT_EQ(dir.read("Name.txt"), cp("Иван"_cp));
  const auto lines = log_lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1],
            cp("  Вышел из программы на "_cp) + kestrun::seconds_text(game->time) + cp(" секунде."_cp));
  EXPECT_TRUE(lines[2].starts_with(cp("  Проехал"_cp)));
}

TEST_F(RaceTest, AltF4WhileTheRaceWaitsForAKeyEndsTheProgramWithTheNameSaved) {
  // The window's close request arrives as Alt+F4: before the start, at the finish, after a crash.
  enum class When { kStart, kFinish, kCrash };
  for (const When when : {When::kStart, When::kFinish, When::kCrash}) {
    std::filesystem::remove(dir.path() / "Name.txt");
    game->nick = "Closer";
    Pilot pilot;
    if (when == When::kCrash) pilot.line = {{2150, 2000}, {9000, 2000}};
    drive(pilot);
    const auto drive_idle = backend->on_idle;
    backend->on_idle = [&, when](pc::Pc& p) {
      if (when == When::kStart || ended()) {
        backend->stroke(p, 0, 107, "Alt+F4");
        return;
      }
      drive_idle(p);
    };
    EXPECT_EQ(race(), 0);
    EXPECT_EQ(dir.read("Name.txt"), "Closer");
    EXPECT_EQ(pc->bios_get_mode(), pc::kModeText80);
    EXPECT_FALSE(cg->is_open());
    EXPECT_FALSE(graph->is_open());
  }
}

TEST_F(RaceTest, PauseStopsTheClockUntilTheNextKeyAndEscStillWorks) {
  Pilot pilot;
  drive(pilot);
  const auto drive_idle = backend->on_idle;
  int phase = 0, paused_idles = 0;
  double frozen = 0;
  long double frozen_x = 0;
  backend->on_idle = [&](pc::Pc& p) {
    if (phase == 0 && game->time > 4) {
      if (backend->stroke(p, ' ', 57, "Space")) phase = 1;
      return;
    }
    if (phase == 1) {
      // The space is read at the next frame; from then on nothing moves.
      if (++paused_idles == 3) {
        frozen = game->time;
        frozen_x = game->tekbus.x;
      }
      if (paused_idles > 3) {
        EXPECT_EQ(game->time, frozen);
        EXPECT_EQ(game->tekbus.x, frozen_x);
      }
      if (paused_idles == 40) {
        // F1 ends the pause and cycles the minimap in the same frame.
        backend->stroke(p, 0, 59, "F1");
        phase = 2;
      }
      return;
    }
    if (phase == 2) {
      EXPECT_EQ(game->ismap, 0);
      phase = 3;
      return;
    }
    if (phase == 3) {
      EXPECT_EQ(game->ismap, 1);
      EXPECT_GT(game->time, frozen);
      backend->stroke(p, ' ', 57, "Space");
      phase = 4;
      return;
    }
    if (phase == 4) {
      phase = 5;
      return;
    }
    if (phase == 5) {
      // Paused again: Esc still ends the race.
      frozen = game->time;
      backend->stroke(p, 27, 1, "Esc");
      phase = 6;
      return;
    }
    if (phase == 6) return;
    drive_idle(p);
  };
  EXPECT_EQ(race(), std::nullopt);
  // A key ends the pause, Esc too: its frame still moves the bus once before the race ends.
  EXPECT_NEAR(game->time, frozen + kestrun::kFrameSeconds, 1e-9);
  const auto lines = log_lines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_TRUE(lines[lines.size() - 2].starts_with(cp("  Вышел на"_cp)));
}

TEST_F(RaceTest, FunctionKeysToggleTheirSettingsAndF7DumpsTheFrame) {
  struct Case {
    uint8_t scan;
    std::function<void()> check;
  };
  const kestrun::Game before = *game;
  std::vector<uint8_t> shown;
  const std::vector<Case> cases = {
      {59, [&] { EXPECT_EQ(game->ismap, 1); }},
      {59, [&] { EXPECT_EQ(game->ismap, 2); }},
      {59, [&] { EXPECT_EQ(game->ismap, 0); }},
      {60, [&] { EXPECT_EQ(game->ispribor, !before.ispribor); }},
      {61, [&] { EXPECT_EQ(game->issound, !before.issound); }},
      {62, [&] { EXPECT_EQ(game->isob, !before.isob); }},
      {63,
       [&] {
         EXPECT_EQ(game->rassto, 2);
         EXPECT_EQ(game->timer, 39);  // set to 40, lowered in the same frame
       }},
      {63, [&] { EXPECT_EQ(game->rassto, 3); }},
      {63, [&] { EXPECT_EQ(game->rassto, 0); }},
      {63, [&] { EXPECT_EQ(game->rassto, 1); }},
      {64, [&] { EXPECT_EQ(game->IsStars, !before.IsStars); }},
      {65,
       [&] {
         auto mem = cg->frame_span();
         shown.assign(mem.begin(), mem.end());
       }},
  };
  std::size_t next = 0;
  int wait = 0;
  bool pressed = false;
  backend->on_idle = [&](pc::Pc& p) {
    if (!started) {
      started = backend->stroke(p, ' ', 57, "Space");
      return;
    }
    if (backend->now < 30) return;  // the count-in
    if (next == cases.size()) {
      backend->stroke(p, 27, 1, "Esc");
      return;
    }
    if (!pressed) {
      pressed = backend->stroke(p, 0, cases[next].scan, "F");
      wait = 0;
      return;
    }
    // The key is read in the next frame and acted on after that frame's idle.
    if (++wait == 2) {
      cases[next].check();
      ++next;
      pressed = false;
    }
  };
  race();
  ASSERT_TRUE(dir.exists("Scrshot.txt"));
  const std::string dump = dir.read("Scrshot.txt");
  std::vector<std::string> rows;
  std::size_t start = 0;
  for (std::size_t end; (end = dump.find("\r\n", start)) != std::string::npos; start = end + 2)
    rows.push_back(dump.substr(start, end - start));
  EXPECT_EQ(start, dump.size());
  ASSERT_EQ(rows.size(), 320u);
  EXPECT_EQ(rows[0], "319 199");
  ASSERT_EQ(shown.size(), 64000u);
  for (int x = 0; x < 319; ++x) {
    std::string expected;
    for (int y = 0; y < 199; ++y) expected += std::to_string(shown[y * 320 + x]) + " ";
    ASSERT_EQ(rows[x + 1], expected) << "column " << x;
  }
}

TEST_F(RaceTest, ScreenshotReplacesTheOldFileWholeOrNotAtAll) {
  dir.write("Scrshot.txt", "old");
  cg->bInitGraph();
  std::ranges::fill(cg->frame_span(), uint8_t{7});
  EXPECT_TRUE(kestrun::write_screenshot(pc->dos(), *cg));
  const std::string dump = dir.read("Scrshot.txt");
  EXPECT_TRUE(dump.starts_with("319 199\r\n7 7 7 "));
  EXPECT_EQ(dump.size(), 9 + 319 * (199 * 2 + 2));
  // A directory in the file's place: nothing written, nothing left behind.
  std::filesystem::remove(dir.path() / "Scrshot.txt");
  std::filesystem::create_directory(dir.path() / "Scrshot.txt");
  EXPECT_FALSE(kestrun::write_screenshot(pc->dos(), *cg));
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "Scrshot.txt"));
}

// Each cheat flag blocks the record of a finish that would set one.
class CheatTest : public RaceTest, public ::testing::WithParamInterface<int> {};

TEST_P(CheatTest, BlocksTheRecord) {
  bool* flags[] = {&game->cheetmosh, &game->cheetper, &game->cheetcar, &game->cheetund};
  *flags[GetParam()] = true;
  kestrun::take_record(*game, std::nullopt);
  const std::string before = dir.read("training.rc");
  Pilot pilot;
  drive(pilot);
  race();
  const auto lines = log_lines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_TRUE(lines[lines.size() - 2].starts_with(cp("  Финишировал"_cp)))
      << text::to_utf8(dir.read("Log.txt"));
  EXPECT_EQ(std::ranges::count(lines, cp("  Новый рекорд!"_cp)), 0);
  EXPECT_EQ(dir.read("training.rc"), before);
}
INSTANTIATE_TEST_SUITE_P(EachFlag, CheatTest, ::testing::Values(0, 1, 2, 3));

TEST_F(RaceTest, CheatCarDrivesModelFiveButTheLogNamesTheChosenBus) {
  game->cheetcar = true;
  game->busnum = 3;
  Pilot pilot;
  drive(pilot, [&] { return game->time > 2; });
  race();
  EXPECT_EQ(log_lines()[0], cp("Игра на training.rc, игрок Tester, автобус Икарус, коробка - автомат."_cp));
  EXPECT_EQ(game->busnum, 5);
  EXPECT_EQ(game->tekbus.colper, 3);  // the Scania's gearbox
  // The flag switched off, the next race still drives model 5 and may set a record: stored with
  // the bus "unknown" (0), since a record naming bus 5 would be refused when read.
  game->cheetcar = false;
  kestrun::take_record(*game, std::nullopt);
  Pilot again;
  drive(again);
  race();
  EXPECT_EQ(game->tekbus.colper, 3);
  const auto preview = kestrun::read_preview(pc->dos(), "training.rc");
  ASSERT_TRUE(preview && preview->record);
  EXPECT_EQ(preview->record->bus, 0);
}

TEST_F(RaceTest, WallsDoNotStopTheBusWithCheetperButTheFieldEdgeDoes) {
  dir.write("edge.rc", track_file({low_wall(90, 4990, 90, 5010)}, 200, 5000, 128, {9000, 9000, 9010, 9010}));
  game->name = "edge.rc";
  game->cheetper = true;
  Pilot west;
  west.line = {{200, 5000}, {-5000, 5000}};
  drive(west);
  race();
  const auto lines = log_lines();
  ASSERT_EQ(lines.size(), 6u) << text::to_utf8(dir.read("Log.txt"));
  EXPECT_TRUE(lines[2].starts_with(cp("  Не справился с управлением"_cp)));
  // Through the wall at x = 90, out of the field at x < 0.
  EXPECT_LT(game->tekbus.x, 0);
  EXPECT_GT(game->tekbus.x, -1);
}

TEST_F(RaceTest, CheetundStopsTheBusAtAWallInsteadOfEndingTheRace) {
  dir.write("wall.rc",
            track_file({low_wall(5030, 4990, 5030, 5010)}, 5000, 5000, 0, {9000, 9000, 9010, 9010}));
  game->name = "wall.rc";
  game->cheetund = true;
  Pilot east;
  east.line = {{5000, 5000}, {9000, 5000}};
  int stopped_frames = 0;
  drive(east, [&] { return stopped_frames > 30; });
  const auto drive_idle = backend->on_idle;
  backend->on_idle = [&](pc::Pc& p) {
    if (game->taran) ++stopped_frames;
    if (stopped_frames > 30) {
      backend->stroke(p, 27, 1, "Esc");
      return;
    }
    drive_idle(p);
  };
  race();
  const auto lines = log_lines();
  ASSERT_EQ(lines.size(), 3u) << text::to_utf8(dir.read("Log.txt"));
  EXPECT_TRUE(lines[1].starts_with(cp("  Вышел на"_cp)));
  // Held at the wall: it never got past 1 m before it.
  EXPECT_LT(game->tekbus.x, 5030);
  EXPECT_GT(game->tekbus.x, 5028.5);
}

TEST_F(RaceTest, TracksThatDoNotLoadReturnSilentlyToTheMenu) {
  std::vector<uint8_t> too_many = track_file({}, 100, 100, 0, {1, 1, 2, 2});
  too_many[0] = 0xB9;  // 3001 segments
  too_many[1] = 0x0B;
  dir.write("many.rc", too_many);
  std::filesystem::create_directory(dir.path() / "folder.rc");
  dir.write("short.rc", std::string("\x01\x00\x10", 3));
  for (const char* name : {"missing.rc", "many.rc", "folder.rc", "short.rc", ""}) {
    game->name = name;
    backend->on_idle = [&](pc::Pc&) { ADD_FAILURE() << "the race waited for input on " << name; };
    EXPECT_EQ(race(), std::nullopt) << name;
    EXPECT_EQ(pc->bios_get_mode(), pc::kModeVga640x480) << name;
    EXPECT_TRUE(graph->is_open()) << name;
    EXPECT_FALSE(dir.exists("Log.txt")) << name;
  }
}

TEST_F(RaceTest, ABusThatCrashedWhileReversingStartsTheNextRaceStanding) {
  // A wall 1 m behind the start: backing up at 1 km/h reaches it in the second frame, in a frame
  // whose brake key has asked for reverse.
  dir.write("back.rc",
            track_file({low_wall(4999, 4990, 4999, 5010)}, 5000, 5000, 0, {9000, 9000, 9010, 9010}));
  game->name = "back.rc";
  game->zaderzkom = 0;
  backend->on_idle = [&](pc::Pc& p) {
    if (!started) {
      started = backend->stroke(p, ' ', 57, "Space");
      return;
    }
    backend->stroke(p, game->taran ? 13 : 'd', game->taran ? 28 : 32, "d");
  };
  race();
  ASSERT_EQ(log_lines().size(), 5u);
  EXPECT_TRUE(game->tekbus.back);  // left set by the crashing frame

  // The next race with no key: the bus stays on its start.
  started = false;
  int frames = 0;
  backend->on_idle = [&](pc::Pc& p) {
    if (!started) {
      started = backend->stroke(p, ' ', 57, "Space");
      return;
    }
    if (++frames > 60) backend->stroke(p, game->taran ? 13 : 27, 1, "Esc");
  };
  race();
  const auto lines = log_lines();
  ASSERT_EQ(lines.size(), 8u) << text::to_utf8(dir.read("Log.txt"));
  EXPECT_TRUE(lines[6].starts_with(cp("  Вышел на"_cp)));
  EXPECT_EQ(game->tekbus.x, 5000);
  EXPECT_EQ(game->tekbus.Length, 0);
}

TEST_F(RaceTest, TheGapOfANewRaceStartsFromTheRecordsFirstSecond) {
  // The second nearest to the bus, left by a race on another track against a longer record: the
  // set-up starts the gap from second 0, so no second of that record is ever shown here.
  kestrun::take_record(*game, std::nullopt);
  game->MinSekond = 1234;
  std::optional<uint16_t> at_the_space_wait;
  backend->on_idle = [&](pc::Pc& p) {
    if (!started) {
      at_the_space_wait = game->MinSekond;
      started = backend->stroke(p, ' ', 57, "Space");
      return;
    }
    backend->stroke(p, game->taran ? 13 : 27, 1, "Esc");
  };
  race();
  ASSERT_TRUE(at_the_space_wait);
  EXPECT_EQ(*at_the_space_wait, 0);
}

TEST_F(RaceTest, ACyrillicLayoutDrivesByThePlaceOfTheKeys) {
  // The E key of a Russian keyboard types "у" (CP866 E3h) with the E key's scan code 18.
  Pilot pilot;
  pilot.gas_ch = 0xE3;
  pilot.gas_scan = 18;
  drive(pilot);
  race();
  const auto lines = log_lines();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_TRUE(lines[2].starts_with(cp("  Финишировал"_cp)));
}

TEST(RaceLetter, LatinLettersAsTypedOtherCharactersByTheirKey) {
  struct Case {
    uint8_t ch, scan, expected;
  };
  const Case cases[] = {
      {'e', 18, 'e'},  {'E', 18, 'E'},  {0xE3, 18, 'e'},                    // у on the E key
      {0xA2, 32, 'd'},                                                      // в on the D key
      {0xE4, 30, 'a'}, {0xEF, 44, 'z'}, {0xAF, 34, 'g'},  {0xA8, 48, 'b'},  // ф я п и
      {'3', 4, '3'},   {'"', 4, '3'},                      // a layout whose digit row is shifted
      {'e', 32, 'e'},                                      // Dvorak's E on the D key stays E
      {'q', 30, 'q'},                                      // AZERTY's Q on the A key stays Q
      {0xE3, 0, 0xE3}, {0, 18, 0},                         // no place known; an extended key
      {' ', 57, ' '},  {27, 1, 27},     {0x9E, 52, 0x9E},  // space, Esc, "Ю" on the full stop key
  };
  for (const Case& c : cases)
    EXPECT_EQ(kestrun::race_letter(c.ch, c.scan), c.expected) << int(c.ch) << " " << int(c.scan);
}

// A path sample is the position times 6, rounded, kept inside its word: a bus a little outside the
// field in the tick it leaves it must not wrap round to the far side of the map and the ghost.
TEST(PathSamples, PositionsAreSixthsKeptInsideTheirWord) {
  struct Case {
    long double metres;
    uint16_t sixths;
  };
  const Case cases[] = {
      {0, 0},
      {100, 600},
      {1.25L, 8},
      {9999, 59994},
      {10922.4L, 65534},
      {10922.5L, 65535},
      {12000, 65535},
      {-0.01L, 0},
      {-1, 0},
      {-5000, 0},
      {std::numeric_limits<long double>::infinity(), 65535},
      {-std::numeric_limits<long double>::infinity(), 0},
      {std::numeric_limits<long double>::quiet_NaN(), 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(kestrun::to_sixths(c.metres), c.sixths) << static_cast<double>(c.metres);
}

TEST_F(RaceTest, EngineSoundFollowsTheRevsAndFallsSilentAtTheFinish) {
  game->issound = true;
  Pilot pilot;
  drive(pilot);
  race();
  // Every frame silences the speaker and sounds revs / 3 Hz; up to 2300 rpm that is 766 Hz at
  // most, and 18 Hz or less gives no tone at all.
  unsigned highest = 0;
  for (const unsigned hz : backend->speaker_log) {
    EXPECT_TRUE(hz == 0 || hz > 18) << hz;
    highest = std::max(highest, hz);
  }
  EXPECT_GT(highest, 500u);
  EXPECT_LE(highest, 2500u / 3);
  EXPECT_EQ(backend->speaker_log.back(), 0u);
}

TEST_F(RaceTest, CommandHoldKeepsAKeyActingForZaderzkomFrames) {
  for (const uint8_t hold : {0, 1, 3}) {
    game->zaderzkom = hold;
    int idles = 0;
    started = false;
    backend->on_idle = [&](pc::Pc& p) {
      if (!started) {
        started = backend->stroke(p, ' ', 57, "Space");
        return;
      }
      ++idles;
      if (idles == 25) backend->stroke(p, 'e', 18, "e");
      if (idles == 65) backend->stroke(p, 27, 1, "Esc");
    };
    race();
    // The same bus given the throttle for n frames and then left to coast to a stop.
    const auto distance = [](int n) {
      kestrun::bus ref;
      ref.init(2150, 2000, 0, 1, true);
      for (int k = 0; k < 60; ++k) {
        ref.checkstup();
        ref.move(k < n ? 1 : 0, false);
      }
      return double(ref.Length);
    };
    EXPECT_EQ(game->tekbus.speed, 0);
    EXPECT_NEAR(double(game->tekbus.Length), distance(1 + hold), 1e-12) << int(hold);
    EXPECT_GT(std::abs(distance(2 + hold) - distance(1 + hold)), 1e-3);
  }
}

TEST_F(RaceTest, HeldLeftButtonTurnsTheWheelToFullLockAndItSelfCentres) {
  std::vector<int> seen;
  backend->on_idle = [&](pc::Pc& p) {
    if (!started) {
      started = backend->stroke(p, ' ', 57, "Space");
      return;
    }
    if (backend->now < 25) return;
    seen.push_back(game->mx);
    if (backend->now == 25) backend->buttons(p, 1);
    if (backend->now == 40) backend->buttons(p, 0);
    if (backend->now == 55) backend->stroke(p, 27, 1, "Esc");
  };
  race();
  // The idle comes before the frame's steering: seen[k] is the wheel after k pressed frames.
  const std::vector<int> pressed = {10, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0, 0, 0, 0, 0};
  const std::vector<int> released = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 10, 10, 10};
  ASSERT_GE(seen.size(), 30u);
  EXPECT_EQ(std::vector<int>(seen.begin(), seen.begin() + 15), pressed);
  EXPECT_EQ(std::vector<int>(seen.begin() + 15, seen.begin() + 30), released);
}

TEST_F(RaceTest, GearKeysByCharacterOrPlaceAndOnlyUpToTheGearCount) {
  game->autostup = false;  // the manual gearbox of model 1, four gears
  struct Step {
    uint8_t ch, scan;
    int gear;
  };
  const Step steps[] = {{'a', 30, 2}, {0xE4, 30, 3} /* ф on the A key */,
                        {'Z', 44, 2}, {0xEF, 44, 1} /* я */,
                        {'G', 34, 2}, {'b', 48, 1},
                        {'4', 5, 4},  {'5', 6, 4} /* no fifth gear */,
                        {'1', 2, 1},  {0xA8, 48, 1} /* и on the B key: already in first */};
  std::size_t next = 0;
  int wait = 0;
  backend->on_idle = [&](pc::Pc& p) {
    if (!started) {
      started = backend->stroke(p, ' ', 57, "Space");
      return;
    }
    if (backend->now < 25) return;
    if (next == std::size(steps)) {
      backend->stroke(p, 27, 1, "Esc");
      return;
    }
    if (wait == 0) backend->stroke(p, steps[next].ch, steps[next].scan, "k");
    if (++wait == 3) {
      EXPECT_EQ(game->tekbus.tekstup, steps[next].gear) << next;
      ++next;
      wait = 0;
    }
  };
  race();
  EXPECT_EQ(next, std::size(steps));
}

TEST_F(RaceTest, TheClockStopsAtTwoThousandSecondsAndTheLastSampleKeepsBeingWritten) {
  game->rassto = 0;  // nothing to draw: a quick 36400 frames
  backend->on_idle = [&](pc::Pc& p) {
    if (!started) {
      started = backend->stroke(p, ' ', 57, "Space");
      return;
    }
    if (game->time >= 2000 && ++frames_at_cap > 20) backend->stroke(p, 27, 1, "Esc");
  };
  race();
  EXPECT_EQ(game->time, 2000);
  EXPECT_EQ(log_lines()[1], cp("  Вышел на 2000.000 секунде."_cp));
  EXPECT_EQ(game->koord[2000].X1, 2150 * 6);
  EXPECT_EQ(game->koord[2000].Y1, 2000 * 6);
}

TEST_F(RaceTest, NoDisplaySettingBreaksTheView) {
  // Extreme wall heights, a bright background, falling stars, mono: a few seconds on the town.
  struct Settings {
    uint8_t He;
    bool back, fall;
    uint8_t sky;
  };
  for (const Settings s : {Settings{0, false, true, 1}, Settings{255, true, true, 4},
                           Settings{1, true, false, 2}, Settings{128, false, true, 3}}) {
    game->He = s.He;
    game->GrBack = s.back;
    game->BlR = game->BlG = game->BlB = 63;
    game->GrStarFall = s.fall;
    game->Mono = true;
    game->ScC = s.sky;
    game->rassto = 3;
    game->name = "town.rc";
    Pilot pilot;
    pilot.line = {{0, 0}, {1, 1}};  // wherever: it only has to drive
    drive(pilot, [&] { return game->time > 3; });
    EXPECT_EQ(race(), std::nullopt) << int(s.He);
    EXPECT_FALSE(log_lines().empty());
  }
}

TEST_F(RaceTest, OverrunSquaresOnePerTickRightToLeftNoneFromFortyTicks) {
  cg->bInitGraph();
  for (const int latency : {0, 1, 3, 39, 40, 255}) {
    std::ranges::fill(cg->frame_span(), uint8_t{0});
    kestrun::draw_overrun(*cg, static_cast<uint8_t>(latency));
    const int squares = latency < 40 ? latency : 0;
    // Square i is the outline from (317 - 5i, 1) to (320 - 5i, 4): 12 pixels, its inside clear.
    EXPECT_EQ(std::ranges::count(cg->frame_span(), uint8_t{4}), 12 * squares) << latency;
    for (int i = 1; i <= squares; ++i) {
      EXPECT_EQ(cg->bGetPixel(317 - 5 * i, 1), 4);
      EXPECT_EQ(cg->bGetPixel(320 - 5 * i, 4), 4);
      EXPECT_EQ(cg->bGetPixel(318 - 5 * i, 2), 0);
    }
  }
}

TEST(Near, CloserThanOneMetreToTheSegment) {
  struct Case {
    double x, y, x1, y1, x2, y2;
    bool near;
  };
  const Case cases[] = {
      {5, 1.0, 0, 0, 10, 0, false},   {5, 0.999, 0, 0, 10, 0, true},    // beside the middle
      {-1.0, 0, 0, 0, 10, 0, false},  {-0.999, 0, 0, 0, 10, 0, true},   // before the first end
      {10.7, 0.7, 0, 0, 10, 0, true}, {10.8, 0.8, 0, 0, 10, 0, false},  // beyond the second end
      {3, 3.5, 3, 3, 3, 3, true},     {3, 4, 3, 3, 3, 3, false},        // a segment of zero length
      {1, 1, 0, 0, 2, 2, true},                                         // on a diagonal
  };
  for (const Case& c : cases)
    EXPECT_EQ(kestrun::_near(c.x, c.y, c.x1, c.y1, c.x2, c.y2), c.near) << c.x << " " << c.y;
}

TEST(Finish, InsideTheRectangleBoundariesIncludedCornersInAnyOrder) {
  const kestrun::Lines tpr{2040, 2014, 2034, 1986};
  EXPECT_TRUE(kestrun::in_finish(tpr, 2034, 1986));
  EXPECT_TRUE(kestrun::in_finish(tpr, 2040, 2014));
  EXPECT_TRUE(kestrun::in_finish(tpr, 2037, 2000));
  EXPECT_FALSE(kestrun::in_finish(tpr, 2033.999, 2000));
  EXPECT_FALSE(kestrun::in_finish(tpr, 2037, 2014.001));
}

}  // namespace
}  // namespace race_test
