// The editor's widgets: button frames, caption placement by the text metrics, the control
// prefixes, picture captions (also missing, short and garbage pictures), the press test, and the
// two name fields' keys, caret and finishing rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench.h"
#include "support/program_end.h"
#include "text/cp866.h"
#include "wireframer/buttons.h"

namespace wireframer_test {
namespace {

using wireframer::Button;

struct Box {
  int x1 = 9999, y1 = 9999, x2 = -1, y2 = -1;
  bool empty() const { return x2 < 0; }
};

Box ink(const Bench& b, int colour, int x1 = 0, int y1 = 0, int x2 = 639, int y2 = 349) {
  Box box;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (b.px(x, y) == colour) {
        box.x1 = std::min(box.x1, x);
        box.y1 = std::min(box.y1, y);
        box.x2 = std::max(box.x2, x);
        box.y2 = std::max(box.y2, y);
      }
  return box;
}

void expect_frame(const Bench& b, const Button& butt, int colour) {
  for (int x = butt.x1; x <= butt.x2; ++x) {
    ASSERT_EQ(b.px(x, butt.y1), colour) << x;
    ASSERT_EQ(b.px(x, butt.y2), colour) << x;
  }
  for (int y = butt.y1; y <= butt.y2; ++y) {
    ASSERT_EQ(b.px(butt.x1, y), colour) << y;
    ASSERT_EQ(b.px(butt.x2, y), colour) << y;
  }
}

// What the graphics library draws for `lines` written left-justified and vertically centred at
// their points in `colour`, compared pixel for pixel with the button's inside: the button must
// have put its caption lines exactly there (wherever the font's metrics put the ink).
struct Line {
  std::string_view text;
  int x, y;
};
void expect_lines(const Bench& b, const std::vector<Line>& lines, int colour, const Button& butt) {
  Bench ref;
  ref.graph.settextjustify(graph::LeftText, graph::CenterText);
  ref.graph.setcolor(colour);
  for (const auto& l : lines) ref.graph.outtextxy(l.x, l.y, l.text);
  int ink_pixels = 0;
  for (int y = butt.y1 + 1; y < butt.y2; ++y)
    for (int x = butt.x1 + 1; x < butt.x2; ++x) {
      ASSERT_EQ(b.px(x, y) == colour, ref.px(x, y) == colour) << x << "," << y;
      ink_pixels += ref.px(x, y) == colour;
    }
  EXPECT_GT(ink_pixels, 4 * static_cast<int>(lines.size()));
}

// One line centred on the button: x = ((x1 + x2) - width) div 2, y = (y1 + y2) div 2.
void expect_centred_text(const Bench& b, std::string_view text, int colour, const Button& butt) {
  expect_lines(b, {{text, (butt.x1 + butt.x2 - b.graph.textwidth(text)) / 2, (butt.y1 + butt.y2) / 2}},
               colour, butt);
}

TEST(Showbutton, CaptionIsOneLineCentredInAGreenFrameOnBlack) {
  Bench b;
  b.graph.setfillstyle(graph::SolidFill, graph::Blue);
  b.graph.bar(0, 0, 639, 349);
  const Button exit{std::string("Выйти"_cp), 500, 300, 620, 340};
  wireframer::Showbutton(b.dev, exit);
  expect_frame(b, exit, graph::Green);
  expect_centred_text(b, "Выйти"_cp, graph::White, exit);
  // Inside the frame only black and the white text; outside it the blue stays.
  EXPECT_EQ(b.count(501, 301, 619, 339, graph::Black) + b.count(501, 301, 619, 339, graph::White), 119 * 39);
  EXPECT_EQ(b.px(499, 320), graph::Blue);
  EXPECT_EQ(b.px(621, 320), graph::Blue);
}

TEST(Showbutton, LinesSplitAtAmpersandsArePitchedFourteenApart) {
  Bench b;
  const Button butt{"AB&C&D", 100, 100, 300, 200};
  wireframer::Showbutton(b.dev, butt);
  // Three lines at y = (300 - 2 * 14) div 2 = 136, 150 and 164, each centred across.
  const auto x = [&](std::string_view t) { return (400 - b.graph.textwidth(t)) / 2; };
  expect_lines(b, {{"AB", x("AB"), 136}, {"C", x("C"), 150}, {"D", x("D"), 164}}, graph::White, butt);
}

TEST(Showbutton, ControlPrefixesSetFrameAndTextColour) {
  struct Case {
    std::string caption;
    int frame, text;
  };
  const std::vector<Case> cases = {
      {std::string("\x10\x04"
                   "A"),
       graph::Red, graph::White},
      {std::string("\x0e"
                   "A"),
       graph::Green, graph::Yellow},
      {std::string("\x10\x0e\x04"
                   "A"),
       graph::Yellow, graph::Red},
      {std::string("\x00"
                   "A",
                   2),
       graph::Green, graph::Black},
  };
  for (const auto& c : cases) {
    Bench b;
    const Button butt{c.caption, 200, 100, 260, 140};
    wireframer::Showbutton(b.dev, butt);
    expect_frame(b, butt, c.frame);
    if (c.text != graph::Black) {
      expect_centred_text(b, "A", c.text, butt);
      EXPECT_EQ(ink(b, graph::White, 201, 101, 259, 139).empty(), c.text != graph::White) << c.text;
    } else {
      EXPECT_EQ(b.count(201, 101, 259, 139, graph::Black), 59 * 39);
    }
  }
}

TEST(Showbutton, PictureIsCentredAndBrightColoursFoldWhenAboveTheThreshold) {
  Bench b;
  // 4 x 2: colours 1, 4, 9, 15 / 28 (12 above 15: 28 shr 3 + 2 = 5), 32 (0 mod 16), 255, 0.
  b.dir.write("P.im", std::string("\x04\x02\x01\x04\x09\x0f\x1c\x20\xff\x00", 10));
  const Button butt{"@P.im", 100, 100, 201, 141};
  wireframer::Showbutton(b.dev, butt);
  expect_frame(b, butt, graph::Green);
  // Left (301 - 4) div 2 = 148, top (241 - 2) div 2 = 119; pixels from column 149 and row 120.
  const int row1[] = {1, 4, 9, 15}, row2[] = {5, 0, ((255 >> 3) + 2) & 15, 0};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(b.px(149 + i, 120), row1[i]) << i;
    EXPECT_EQ(b.px(149 + i, 121), row2[i]) << i;
  }
  EXPECT_EQ(b.count(101, 101, 200, 140, graph::Black), 100 * 40 - 6);

  // "?" dims: 1..3 stay, 4..7 turn green (2), 8..15 cyan (3).
  b.clear();
  b.dir.write("D.im", std::string("\x05\x01\x02\x03\x05\x07\x0c", 7));
  wireframer::Showbutton(b.dev, Button{"?@D.im", 100, 100, 201, 141});
  // Left (301 - 5) div 2 = 148, top (241 - 1) div 2 = 120.
  const int dim[] = {2, 3, 2, 2, 3};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(b.px(149 + i, 121), dim[i]) << i;
}

TEST(Showbutton, MissingShortAndGarbagePicturesNeverCrash) {
  Bench b;
  // Missing, and a directory under the name: a red "?" in the middle.
  std::filesystem::create_directory(b.dir.path() / "DIR.im");
  for (const char* name : {"@NONE.im", "@DIR.im", "@"}) {
    b.clear();
    const Button butt{name, 100, 100, 200, 140};
    wireframer::Showbutton(b.dev, butt);
    const Box q = ink(b, graph::Red, 101, 101, 199, 139);
    ASSERT_FALSE(q.empty()) << name;
    EXPECT_LE(q.x1, 150);
    EXPECT_GE(q.x2, 150 - 1);
    EXPECT_LE(q.y1, 120);
    EXPECT_GE(q.y2, 119);
  }
  // Cut short: 3 x 2 with one cell; the missing five read as 26, drawn as 26 shr 3 + 2 = 5.
  // Left (301 - 3) div 2 = 149, top (241 - 2) div 2 = 119.
  b.clear();
  b.dir.write("S.im", std::string("\x03\x02\x09", 3));
  wireframer::Showbutton(b.dev, Button{"@S.im", 100, 100, 201, 141});
  EXPECT_EQ(b.px(150, 120), 9);
  EXPECT_EQ(b.count(150, 120, 152, 121, 5), 5);
  // 255 x 255 from a few bytes, on a button in the corner: clipped at the screen's edges.
  b.clear();
  b.dir.write("G.im", std::string("\xff\xff\x01\x02", 4));
  wireframer::Showbutton(b.dev, Button{"@G.im", 0, 0, 10, 10});
  wireframer::Showbutton(b.dev, Button{"@G.im", 600, 330, 639, 349});
  // The first: left and top (10 - 255) div 2 = -122, so (0, 0) is a missing cell (26, drawn 5).
  EXPECT_EQ(b.px(0, 0), 5);
  // The second: left (1239 - 255) div 2 = 492, top 212; its first cells are the file's 1 and 2.
  EXPECT_EQ(b.px(493, 213), 1);
  EXPECT_EQ(b.px(494, 213), 2);
  EXPECT_EQ(b.px(495, 213), 5);
  EXPECT_EQ(b.px(639, 349), 5);
}

TEST(Buttonpressed, CornersInAnyOrderAndBordersInside) {
  Bench b;
  const Button fwd{"", 500, 300, 620, 340}, rev{"", 620, 340, 500, 300};
  struct Case {
    int x, y;
    bool left, inside;
  };
  const Case cases[] = {{500, 300, true, true},  {620, 340, true, true},  {560, 320, true, true},
                        {499, 320, true, false}, {621, 320, true, false}, {560, 299, true, false},
                        {560, 341, true, false}, {560, 320, false, false}};
  for (const auto& c : cases) {
    b.pc->host_mouse_absolute(c.x, c.y);
    b.pc->host_mouse_buttons(c.left ? 1 : 2);
    EXPECT_EQ(wireframer::Buttonpressed(b.dev, fwd), c.inside) << c.x << "," << c.y;
    EXPECT_EQ(wireframer::Buttonpressed(b.dev, rev), c.inside) << c.x << "," << c.y;
  }
}

// A name field run on its own with a script: the text when it finished, nullopt when it never did.
struct Field {
  bool file_name;  // readname, else read1name
  std::string start, script, result;
  bool finishes = true;
  bool press_first = false;  // the left button is already down when the field opens
};

std::optional<std::string> run_field(const Field& f, Bench& b) {
  std::string st = f.start;
  if (f.press_first) b.pc->host_mouse_buttons(1);
  const auto ended = testing_support::exit_code_of([&] {
    if (f.file_name)
      wireframer::readname(b.dev, 20, 100, st);
    else
      wireframer::read1name(b.dev, 20, 100, st);
  });
  if (ended) return std::nullopt;
  return st;
}

TEST(NameFields, KeysCaretAndFinishing) {
  const std::string hold = "press left\nwait 6\n";
  const std::vector<Field> cases = {
      // readname: only letters, digits and "_", eight at most, never finished empty.
      {true, "", "key Enter\nwait 2\n" + hold + "release left\ntype \"A\"\nkey Enter", "A"},
      {true, "", "type \"ABCDEFGHIJ\"\nkey Enter", "ABCDEFGH"},
      {true, "", "type \"a b.ж-_9Z\"\nkey Enter", "ab_9Z"},
      {true, "AB", "key F1\nkey Home\nkey Ctrl+A\nkey Esc\nkey Enter", "AB"},
      {true, "", "key Enter\nkey Backspace\nkey Delete", "", false},
      {true, "CAR", hold, "CAR"},
      // read1name: any character from 32, fifteen at most, also finished empty.
      {false, "", "key Enter", ""},
      {false, "", "type \"Дом 1 ё!\"\nkey Enter", std::string("Дом 1 ё!"_cp)},
      {false, "", "type \"0123456789abcdefgh\"\nkey Enter", "0123456789abcde"},
      {false, "", hold, ""},
      // The caret: at the start Backspace and Left do nothing, at the end Delete and Right.
      {false, "AB", "key Left\nkey Left\nkey Left\nkey Backspace\ntype \"X\"\nkey Enter", "XAB"},
      {false, "AB", "key Right\nkey Delete\ntype \"C\"\nkey Enter", "ABC"},
      {false, "AC", "key Left\ntype \"B\"\nkey Enter", "ABC"},
      {false, "ABC", "key Left\nkey Left\nkey Delete\nkey Enter", "AC"},
      {false, "ABC", "key Left\nkey Backspace\nkey Enter", "AC"},
      // A short press does not finish; a press held on from before the field opened (the click
      // that opened it) counts like any other and finishes it after five passes, before the key.
      {false, "A", "press left\nwait 2\nrelease left\ntype \"B\"\nkey Enter", "AB"},
      {false, "A", "wait 10\ntype \"B\"\nkey Enter", "A", true, true},
      {false, "A", "wait 10\nrelease left\nwait 1\n" + hold, "A", true, true},
      {false, "A", "wait 3\nrelease left\ntype \"B\"\nkey Enter", "AB", true, true},
      // readname counts it too, but finishes only once a character is there: at the first one.
      {true, "", "wait 10\ntype \"CD\"\nkey Enter", "C", true, true},
  };
  for (const auto& f : cases) {
    Bench b(f.script);
    const auto got = run_field(f, b);
    SCOPED_TRACE(f.script);
    ASSERT_EQ(got.has_value(), f.finishes);
    if (got) {
      EXPECT_EQ(*got, f.result);
    }
  }
}

TEST(NameFields, TextAndCaretAreDrawnAndEnterWipesThem) {
  // Finished by the mouse: the text stays in white at (20, 102) and the yellow caret after it.
  {
    Bench b("press left\nwait 6\n");
    std::string st = "ABC";
    wireframer::read1name(b.dev, 20, 100, st);
    const int w = b.graph.textwidth("ABC");
    // The text as the library writes it at (20, 102), left-justified and vertically centred.
    Bench ref;
    ref.graph.settextjustify(graph::LeftText, graph::CenterText);
    ref.graph.outtextxy(20, 102, "ABC");
    for (int y = 80; y <= 120; ++y)
      for (int x = 0; x <= 60; ++x)
        if (x != 20 + w - 1) {
          ASSERT_EQ(b.px(x, y) == graph::White, ref.px(x, y) == graph::White) << x << "," << y;
        }
    for (int y = 100; y <= 107; ++y) EXPECT_EQ(b.px(20 + w - 1, y), graph::Yellow) << y;
    EXPECT_EQ(b.count(0, 0, 639, 349, graph::Yellow), 8);
    // The caret moved left sits after "AB".
  }
  {
    Bench b("key Left\nwait 2\npress left\nwait 6\n");
    std::string st = "ABC";
    wireframer::read1name(b.dev, 20, 100, st);
    const int w2 = b.graph.textwidth("AB");
    for (int y = 100; y <= 107; ++y) EXPECT_EQ(b.px(20 + w2 - 1, y), graph::Yellow) << y;
    EXPECT_EQ(b.count(0, 0, 639, 349, graph::Yellow), 8);
  }
  // Finished by Enter: the field has just been wiped and is not drawn again.
  {
    Bench b("wait 2\nkey Enter");
    std::string st = "ABC";
    wireframer::read1name(b.dev, 20, 100, st);
    EXPECT_EQ(b.count(0, 0, 639, 349, graph::White), 0);
    EXPECT_EQ(b.count(0, 0, 639, 349, graph::Yellow), 0);
  }
}

}  // namespace
}  // namespace wireframer_test
