// Parsing of the headless script, and the one-event-per-idle delivery on a test PC.
#include "pc/headless/script.h"

#include <gtest/gtest.h>

#include "pc/headless/headless_backend.h"
#include "support/program_end.h"
#include "support/temp_dir.h"

namespace {

using pc::headless::key_by_name;
using pc::headless::parse_script;

// A key is a character and a scan code, as a DOS program reads it. Keys without a character have
// ch 0, so the reader gets 0 and then the scan code: Up is 0, 72. A digit, a Cyrillic letter and
// '#' carry scan 0 here. Case is ignored in names ("enter", "alt+q"), but a single letter keeps
// its own: "Z" gives 'Z', not 'z'.
TEST(KeyNames, GiveDosCodes) {
  struct Case {
    const char* name;
    uint8_t ch, scan;
  };
  const Case cases[] = {{"Enter", 13, 28},    {"Esc", 27, 1},    {"Space", 32, 57}, {"Tab", 9, 15},
                        {"Backspace", 8, 14}, {"Up", 0, 72},     {"Down", 0, 80},   {"Left", 0, 75},
                        {"Right", 0, 77},     {"Home", 0, 71},   {"End", 0, 79},    {"PgUp", 0, 73},
                        {"PgDn", 0, 81},      {"Insert", 0, 82}, {"Delete", 0, 83}, {"F1", 0, 59},
                        {"F7", 0, 65},        {"F10", 0, 68},    {"F11", 0, 133},   {"F12", 0, 134},
                        {"Alt+F4", 0, 107},   {"Alt+X", 0, 45},  {"alt+q", 0, 16},  {"Ctrl+C", 3, 46},
                        {"enter", 13, 28},    {"a", 'a', 30},    {"Z", 'Z', 44},    {"7", '7', 0},
                        {"ж", 0xA6, 0},       {"Ё", 0xF0, 0},    {"#", '#', 0}};
  // The ASSERT stops the test at a name that is not found, since reading ch or scan from an empty
  // optional is undefined.
  for (const auto& c : cases) {
    const auto k = key_by_name(c.name);
    ASSERT_TRUE(k.has_value()) << c.name;
    EXPECT_EQ(k->ch, c.ch) << c.name;
    EXPECT_EQ(k->scan, c.scan) << c.name;
  }
  // Near misses: F0 and F13 lie just outside F1 to F12, "Alt+" lacks its key, and "€" is one
  // character but has no code page 866 byte.
  for (const char* bad : {"Entr", "F13", "F0", "Alt+", "Alt+1", "ab", "€", ""})
    EXPECT_FALSE(key_by_name(bad).has_value()) << bad;
}

TEST(Script, MistakesNameTheLine) {
  struct Case {
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {"wait 2\n\n# fine\nkey Entr\n", "script line 4: unknown key 'Entr'"},
      {"jump 3", "script line 1: unknown command 'jump'"},
      {"wait x", "script line 1: bad number of ticks 'x'"},
      {"wait -1", "script line 1: bad number of ticks '-1'"},
      {"key", "script line 1: expected 'key NAME'"},
      {"key #", "script line 1: expected 'key NAME' (# starts a comment: write \"#\" for the # key)"},
      {"type Ivan", "script line 1: expected 'type \"TEXT\"'"},
      {"type \"Iv", "script line 1: unterminated quoted text"},
      {"type \"€\"", "script line 1: '€' has no code page 866 character"},
      {"hold a 0", "script line 1: bad number of ticks '0'"},
      {"hold Ent 5", "script line 1: unknown key 'Ent'"},
      {"mouse 1", "script line 1: expected 'mouse X Y'"},
      {"mouse 1 y", "script line 1: bad coordinates '1 y'"},
      {"press up", "script line 1: unknown button 'up'"},
      {"click left 5", "script line 1: expected 'click left|right|middle X Y'"},
      {"shot a.bmp", "script line 1: shot file must end in .png: 'a.bmp'"},
      {"shot ../a.png", "script line 1: shot takes a plain file name, not a path: '../a.png'"},
      {"shot a.png b.png", "script line 1: expected 'shot FILE.png [with-notice]'"},
      {"shot", "script line 1: expected 'shot FILE.png [with-notice]'"},
      {"close now", "script line 1: expected 'close'"},
      {"\"close\"", "script line 1: unknown command 'close'"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(parse_script(c.script, error).has_value()) << c.script;
    EXPECT_EQ(error, c.message);
  }
}

// One script line may become several events, or none. The typed text gives four strokes (a, blank,
// quote, ж), "hold" gives down, wait, up, and "click" gives move, press, wait, release. "wait 0"
// leaves no event, which is why the shot directly follows the release.
TEST(Script, ExpandsIntoSingleIdleEvents) {
  std::string error;
  const auto s = parse_script(
      "wait 3  # a comment\n"
      "type \"a \\\"ж\"\n"
      "hold x 5\n"
      "click right 10 20\n"
      "wait 0\n"
      "shot s.png\n"
      "Close\n"
      "shot t.png With-Notice\n"
      "\n",
      error);
  ASSERT_TRUE(s.has_value()) << error;
  using K = pc::headless::ScriptEvent::Kind;
  std::vector<K> kinds;
  for (const auto& e : s->events) kinds.push_back(e.kind);
  EXPECT_EQ(kinds, (std::vector<K>{K::kWait, K::kStroke, K::kStroke, K::kStroke, K::kStroke, K::kKeyDown,
                                   K::kWait, K::kKeyUp, K::kMouse, K::kPress, K::kWait, K::kRelease, K::kShot,
                                   K::kClose, K::kShot}));
  EXPECT_EQ(s->events[0].ticks, 3u);
  EXPECT_EQ(s->events[3].key.ch, '"');
  EXPECT_EQ(s->events[4].key.ch, 0xA6);
  EXPECT_EQ(s->events[6].ticks, 4u);  // held 5 ticks: the press idle and four more
  // This is the wait inside the click, between its press and release, not the "wait 0" line.
  EXPECT_EQ(s->events[10].ticks, 1u);
  EXPECT_EQ(s->events[12].file, "s.png");
  EXPECT_FALSE(s->events[12].with_notice);
  EXPECT_EQ(s->events[13].line, 7);
  EXPECT_TRUE(s->events[14].with_notice);
  // The blank ninth line does not count: the last line is the last one that gave an event.
  EXPECT_EQ(s->last_line, 8);
  // A quoted # is the key itself.
  const auto hash = parse_script("key \"#\" # the hash key\nhold \"#\" 2\n", error);
  ASSERT_TRUE(hash.has_value()) << error;
  EXPECT_EQ(hash->events[0].key.ch, '#');
  // Event 1 is the key-down that starts the hold.
  EXPECT_EQ(hash->events[1].key.ch, '#');
}

// The script costs six idles: one for the press, one for the release, three for the wait and one
// for the key, hence tick 6 at the end.
TEST(HeadlessPc, DeliversOneEventPerIdleAndOneTickPerIdle) {
  testing_support::TempDir dir;
  auto pc = pc::headless::make_test_pc(dir.path(), "press left\nrelease left\nwait 3\nkey q\n");
  ASSERT_NE(pc, nullptr);
  EXPECT_EQ(pc->ticks(), 0u);
  pc->idle();
  EXPECT_EQ(pc->mouse_buttons(), 1);  // the press alone
  pc->idle();
  EXPECT_EQ(pc->mouse_buttons(), 0);
  // The key must not arrive early, while the wait is still running.
  for (int i = 0; i < 3; ++i) {
    pc->idle();
    EXPECT_FALSE(pc->keypressed());
  }
  pc->idle();
  EXPECT_EQ(pc->ticks(), 6u);
  EXPECT_EQ(pc->readkey(), 'q');
}

// With no script there is nothing to run out, so 1000 idles pass without the halt that the next
// test expects after 92.
TEST(HeadlessPc, WithoutAScriptTimeJustPasses) {
  testing_support::TempDir dir;
  auto pc = pc::headless::make_test_pc(dir.path());
  ASSERT_NE(pc, nullptr);
  for (int i = 0; i < 1000; ++i) pc->idle();
  EXPECT_EQ(pc->ticks(), 1000u);
}

TEST(HeadlessPc, IdlingPastTheGraceAfterTheScriptHalts) {
  testing_support::TempDir dir;
  auto pc = pc::headless::make_test_pc(dir.path(), "key a\n");
  ASSERT_NE(pc, nullptr);
  int idles = 0;
  // The loop has no exit of its own; only the halt inside idle() ends it.
  const auto code = testing_support::exit_code_of([&] {
    for (;;) {
      pc->idle();
      // Counted after idle() returns, so the call that halts is not included: 92 return and the
      // 93rd ends the program.
      ++idles;
    }
  });
  EXPECT_EQ(code, pc::kScriptExhaustedExit);
  EXPECT_EQ(idles, 1 + 91);  // the event, then the default grace of 91 ticks (five seconds)
}

TEST(HeadlessPc, BadScriptGivesNoBackendAndTheMessage) {
  pc::headless::HeadlessOptions o;
  o.script_text = "wait 1\nkey Entr\n";
  std::string error;
  EXPECT_EQ(pc::headless::make_headless_backend(o, error), nullptr);
  EXPECT_EQ(error, "script line 2: unknown key 'Entr'");
  // The text is cleared so that the second attempt has only the file to read from.
  o.script_text.reset();
  o.script_file = "/nonexistent/script.txt";
  EXPECT_EQ(pc::headless::make_headless_backend(o, error), nullptr);
  EXPECT_NE(error.find("cannot read the script /nonexistent/script.txt"), std::string::npos);
}

}  // namespace
