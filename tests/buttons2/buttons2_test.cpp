// The start menu's controls on a headless PC: captions placed by the line rule, colour prefixes,
// picture captions from .im files (good, missing, short and garbage), the hit tests, groups, the
// line editor's keys, caret and endings, and Upstring.
#include "kestrun/menu/buttons2.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "pc/headless/headless_backend.h"
#include "support/temp_dir.h"
#include "text/cp866.h"

namespace {

using namespace text::literals;
using kestrun::buttgroup;
using kestrun::Button;

struct Pixel {
  int x, y;
  bool operator<(const Pixel& o) const { return y != o.y ? y < o.y : x < o.x; }
  bool operator==(const Pixel&) const = default;
};

class Buttons2Test : public ::testing::Test {
 protected:
  void start(std::optional<std::string> script = std::nullopt) {
    pc_ = pc::headless::make_test_pc(dir_.path(), std::move(script));
    ASSERT_NE(pc_, nullptr);
    graph_ = std::make_unique<graph::Graph>(*pc_);
    mouse_ = std::make_unique<mouse::Mouse>(*pc_);
    graph_->initgraph(graph::VgaHi);
    w_.emplace(kestrun::Widgets{*pc_, *graph_, *mouse_});
  }
  void SetUp() override { start(); }

  int at(int x, int y) const {
    return pc_->planar_page(0)[static_cast<size_t>(y) * 640 + static_cast<size_t>(x)];
  }
  // Pixels of one colour (or every non-zero one with -1).
  std::set<Pixel> pixels(int colour = -1) const {
    std::set<Pixel> out;
    const auto mem = pc_->planar_page(0);
    for (size_t i = 0; i < mem.size(); ++i)
      if (colour < 0 ? mem[i] != 0 : mem[i] == colour) out.insert({int(i % 640), int(i / 640)});
    return out;
  }
  void fill_screen(int colour) {
    graph_->setfillstyle(graph::SolidFill, colour);
    graph_->bar(0, 0, 639, 479);
  }
  // What the graphics library draws for `s` at (x, y), left and vertically centred, size 4.
  std::set<Pixel> text_at(int x, int y, std::string_view s) {
    graph_->cleardevice();
    graph_->settextstyle(graph::SmallFont, graph::HorizDir, 4);
    graph_->settextjustify(graph::LeftText, graph::CenterText);
    graph_->setcolor(15);
    graph_->outtextxy(x, y, s);
    auto out = pixels(15);
    graph_->cleardevice();
    return out;
  }
  // The outline of a rectangle, inclusive corners.
  static std::set<Pixel> outline(int x1, int y1, int x2, int y2) {
    std::set<Pixel> out;
    for (int x = x1; x <= x2; ++x) out.insert({x, y1}), out.insert({x, y2});
    for (int y = y1; y <= y2; ++y) out.insert({x1, y}), out.insert({x2, y});
    return out;
  }
  void mouse_at(int x, int y, bool left) {
    pc_->host_mouse_absolute(x, y);
    pc_->host_mouse_buttons(left ? 1 : 0);
  }
  void write_picture(const std::string& name, int W, int H, const std::vector<uint8_t>& cells) {
    std::vector<unsigned char> bytes = {static_cast<unsigned char>(W), static_cast<unsigned char>(H)};
    bytes.insert(bytes.end(), cells.begin(), cells.end());
    dir_.write(name, bytes);
  }

  testing_support::TempDir dir_;
  std::unique_ptr<pc::Pc> pc_;
  std::unique_ptr<graph::Graph> graph_;
  std::unique_ptr<mouse::Mouse> mouse_;
  std::optional<kestrun::Widgets> w_;
};

// "Выйти&в&систему" on (520, 400)-(599, 459): three lines centred on rows 415, 429 and 443, each
// at column (1119 - its width) div 2, white on a black face inside a green frame.
TEST_F(Buttons2Test, CaptionLinesAreCentredFourteenRowsApart) {
  const auto b = kestrun::make_button("Выйти&в&систему"_cp, 520, 400, 599, 459);
  std::set<Pixel> expected;
  const std::string_view lines[] = {"Выйти"_cp, "в"_cp, "систему"_cp};
  const int rows[] = {415, 429, 443};
  for (int k = 0; k < 3; ++k) {
    for (const auto& p : text_at((520 + 599 - graph_->textwidth(lines[k])) / 2, rows[k], lines[k]))
      expected.insert(p);
  }
  fill_screen(9);
  kestrun::Showbutton(*w_, b);
  std::set<Pixel> white, face_not_black;
  for (int y = 400; y <= 459; ++y)
    for (int x = 520; x <= 599; ++x) {
      if (at(x, y) == 15) white.insert({x, y});
      const bool edge = x == 520 || x == 599 || y == 400 || y == 459;
      if (edge) {
        EXPECT_EQ(at(x, y), 2) << x << "," << y;
      }
      if (!edge && at(x, y) != 0 && at(x, y) != 15) face_not_black.insert({x, y});
    }
  EXPECT_EQ(white, expected);
  EXPECT_TRUE(face_not_black.empty());
  EXPECT_EQ(at(519, 399), 9);  // nothing outside the button
  EXPECT_EQ(at(600, 460), 9);
  // A fifth "&" line is not drawn: at most four lines, centred as four.
  graph_->cleardevice();
  kestrun::Showbutton(*w_, kestrun::make_button("a&b&c&d&e", 100, 100, 199, 199));
  std::set<Pixel> four;
  for (int k = 0; k < 4; ++k) {
    const std::string s(1, static_cast<char>('a' + k));
    for (const auto& p : text_at((299 - graph_->textwidth(s)) / 2, (299 - 42) / 2 + 14 * k, s))
      four.insert(p);
  }
  graph_->cleardevice();
  kestrun::Showbutton(*w_, kestrun::make_button("a&b&c&d&e", 100, 100, 199, 199));
  EXPECT_EQ(pixels(15), four);
}

TEST_F(Buttons2Test, PrefixesChooseFrameAndTextColours) {
  struct Case {
    std::string caption;
    bool selected;
    int frame, text;
    std::string drawn;  // the text left after the prefixes
  };
  const Case cases[] = {
      {"A", false, 2, 15, "A"},
      {"\x10\x04"
       "A",
       false, 4, 15, "A"},
      {"\x0E"
       "A",
       false, 2, 14, "A"},
      {"\x10\x04\x0C"
       "AB",
       false, 4, 12, "AB"},
      {std::string("\x00"
                   "A",
                   2),
       false, 2, 0, "A"},  // text colour 0: invisible text
      {"\x10\x04"
       "A",
       true, 14, 15,
       "\x10\x04"
       "A"},  // the selected look keeps #16 as text
      {"\x0E"
       "A",
       true, 14, 14, "A"},
      {"?A", true, 14, 15, "?A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.caption));
    const int x1 = 200, y1 = 200, x2 = 260, y2 = 230;
    std::set<Pixel> text;
    if (c.text != 0) text = text_at((x1 + x2 - graph_->textwidth(c.drawn)) / 2, (y1 + y2) / 2, c.drawn);
    graph_->cleardevice();
    const auto b = kestrun::make_button(c.caption, x1, y1, x2, y2);
    c.selected ? kestrun::ShowActiveButton(*w_, b) : kestrun::Showbutton(*w_, b);
    EXPECT_EQ(pixels(c.frame), c.frame == c.text ? [&] {
      auto both = outline(x1, y1, x2, y2);
      both.insert(text.begin(), text.end());
      return both;
    }() : outline(x1, y1, x2, y2));
    if (c.text != 0 && c.text != c.frame) {
      EXPECT_EQ(pixels(c.text), text);
    }
    if (c.text == 0) {
      EXPECT_EQ(pixels().size(), outline(x1, y1, x2, y2).size());
    }
    graph_->cleardevice();
  }
}

TEST_F(Buttons2Test, ButtonNamesHoldTwentyCharacters) {
  EXPECT_EQ(kestrun::make_button("123456789012345678901234", 0, 0, 1, 1).name, "12345678901234567890");
}

// A 3x2 picture on (100, 100)-(119, 119): cell (row i, column j) at (108 + j, 108 + i).
TEST_F(Buttons2Test, PictureCellsTakeTheirColours) {
  write_picture("p.im", 3, 2, {1, 7, 15, 20, 0, 200});
  struct Case {
    std::string caption;
    bool selected;
    std::vector<int> colours;  // the six cells after the look's mapping
  };
  const Case cases[] = {
      // Normal, threshold 15: 0..15 as they are; 20 -> 20 div 8 + 2 = 4; 200 -> 27 mod 16 = 11.
      {"@p.im", false, {1, 7, 15, 4, 0, 11}},
      // Threshold 3: 7 -> 2, 15 -> 3.
      {"?@p.im", false, {1, 2, 3, 4, 0, 11}},
      // Selected: V mod 16, 0 left as it is (the black face).
      {"@p.im", true, {1, 7, 15, 4, 0, 8}},
      // A text-colour prefix before "@" changes nothing in the picture.
      {"\x05@p.im", false, {1, 7, 15, 4, 0, 11}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    fill_screen(9);
    const auto b = kestrun::make_button(c.caption, 100, 100, 119, 119);
    c.selected ? kestrun::ShowActiveButton(*w_, b) : kestrun::Showbutton(*w_, b);
    for (int i = 1; i <= 2; ++i)
      for (int j = 1; j <= 3; ++j)
        EXPECT_EQ(at(108 + j, 108 + i), c.colours[static_cast<size_t>((i - 1) * 3 + j - 1)]) << i << "," << j;
    // Everything else on the face is black, no text is drawn.
    int others = 0;
    for (int y = 101; y <= 118; ++y)
      for (int x = 101; x <= 118; ++x)
        if ((y < 109 || y > 110 || x < 109 || x > 111) && at(x, y) != 0) ++others;
    EXPECT_EQ(others, 0);
  }
}

// Colour 0 is transparent only in the selected look: a picture wider than its button leaves
// the yellow frame where its cells are 0, and the normal look paints them black.
TEST_F(Buttons2Test, SelectedPicturesKeepWhatIsUnderColourZero) {
  write_picture("wide.im", 12, 1, {0, 0, 5, 5, 5, 5, 5, 5, 5, 5, 0, 0});
  // Cells at (8 + j, 11): columns 9..20 on the frame's lower row.
  const auto b = kestrun::make_button("@wide.im", 10, 10, 19, 11);
  kestrun::ShowActiveButton(*w_, b);
  EXPECT_EQ(at(10, 11), 14);
  EXPECT_EQ(at(11, 11), 5);
  EXPECT_EQ(at(18, 11), 5);
  EXPECT_EQ(at(19, 11), 14);
  EXPECT_EQ(at(20, 11), 0);
  graph_->cleardevice();
  kestrun::Showbutton(*w_, b);
  EXPECT_EQ(at(10, 11), 0);
  EXPECT_EQ(at(11, 11), 5);
  EXPECT_EQ(at(19, 11), 0);
  EXPECT_EQ(at(10, 10), 2);
}

// Pictures that cannot be read show a red "?" on the button's centre; pictures that end early
// show the cells they have; none draws outside the screen or crashes.
TEST_F(Buttons2Test, BadPicturesNeverGoWrong) {
  std::filesystem::create_directory(dir_.path() / "dir.im");
  dir_.write("empty.im", "");
  dir_.write("one.im", std::string("\x05", 1));
  write_picture("short.im", 4, 4, {1, 2, 3, 4, 5});
  write_picture("huge.im", 255, 255, std::vector<uint8_t>(300, 9));
  const std::set<Pixel> red_mark = [&] {
    graph_->cleardevice();
    graph_->settextstyle(graph::SmallFont, graph::HorizDir, 4);
    graph_->settextjustify(graph::CenterText, graph::CenterText);
    graph_->setcolor(4);
    graph_->outtextxy(150, 150, "?");
    auto out = pixels(4);
    graph_->cleardevice();
    return out;
  }();
  ASSERT_FALSE(red_mark.empty());
  for (const std::string name : {"missing.im", "dir.im"}) {
    SCOPED_TRACE(name);
    graph_->cleardevice();
    kestrun::Showbutton(*w_, kestrun::make_button("@" + name, 100, 100, 200, 200));
    EXPECT_EQ(pixels(4), red_mark);
    graph_->cleardevice();
    kestrun::ShowActiveButton(*w_, kestrun::make_button("@" + name, 100, 100, 200, 200));
    EXPECT_EQ(pixels(4), red_mark);
  }
  for (const std::string name : {"empty.im", "one.im"}) {
    graph_->cleardevice();
    kestrun::Showbutton(*w_, kestrun::make_button("@" + name, 100, 100, 200, 200));
    EXPECT_EQ(pixels().size(), outline(100, 100, 200, 200).size()) << name;  // the frame only
  }
  // 4x4 with five cells: row 1 whole, then the first cell of row 2. Cells at (148 + j, 148 + i).
  graph_->cleardevice();
  kestrun::Showbutton(*w_, kestrun::make_button("@short.im", 100, 100, 200, 200));
  EXPECT_EQ(at(149, 149), 1);
  EXPECT_EQ(at(152, 149), 4);
  EXPECT_EQ(at(149, 150), 5);
  EXPECT_EQ(at(150, 150), 0);
  EXPECT_EQ(pixels().size(), outline(100, 100, 200, 200).size() + 5);
  // 255x255 announced, 300 cells present: on (300, 300)-(300, 300) the cells start at (173, 173),
  // row 1 whole and 45 cells of row 2; at the screen's corner they fall off it.
  graph_->cleardevice();
  kestrun::Showbutton(*w_, kestrun::make_button("@huge.im", 300, 300, 300, 300));
  EXPECT_EQ(pixels(9).size(), 300u);
  EXPECT_EQ(at(173, 173), 9);
  EXPECT_EQ(at(427, 173), 9);
  EXPECT_EQ(at(217, 174), 9);
  EXPECT_EQ(at(218, 174), 0);
  graph_->cleardevice();
  kestrun::Showbutton(*w_, kestrun::make_button("@huge.im", 0, 0, 0, 0));
  EXPECT_EQ(pixels(9).size(), 0u);
  EXPECT_EQ(at(0, 0), 2);
}

TEST_F(Buttons2Test, ButtonpressedTakesCornersInEitherOrderEdgesIncluded) {
  struct Case {
    int x, y;
    bool left, pressed;
  };
  const Case cases[] = {{100, 50, true, true},  {200, 80, true, true},  {150, 65, true, true},
                        {99, 65, true, false},  {201, 65, true, false}, {150, 49, true, false},
                        {150, 81, true, false}, {150, 65, false, false}};
  for (const auto& b :
       {kestrun::make_button("x", 100, 50, 200, 80), kestrun::make_button("x", 200, 80, 100, 50),
        kestrun::make_button("x", 100, 80, 200, 50)}) {
    for (const auto& c : cases) {
      mouse_at(c.x, c.y, c.left);
      EXPECT_EQ(kestrun::Buttonpressed(*w_, b), c.pressed)
          << c.x << "," << c.y << " corners " << b.x1 << "," << b.y1;
    }
  }
}

// The 16x16 cursor box at (x, y) reaches to (x + 16, y + 16).
TEST_F(Buttons2Test, CursorOverButtonCountsTheCursorBox) {
  const auto b = kestrun::make_button("x", 200, 80, 100, 50);
  struct Case {
    int x, y;
    bool over;
  };
  for (const Case c : {Case{84, 34, true}, Case{83, 34, false}, Case{84, 33, false}, Case{200, 80, true},
                       Case{201, 80, false}, Case{200, 81, false}, Case{150, 60, true}}) {
    mouse_at(c.x, c.y, false);
    EXPECT_EQ(kestrun::CursorOverButton(*w_, b), c.over) << c.x << "," << c.y;
  }
}

buttgroup three_buttons() {
  buttgroup g;
  g.count = 3;
  g.butt[0] = kestrun::make_button("A", 10, 10, 50, 30);
  g.butt[1] = kestrun::make_button("B", 40, 10, 80, 30);  // overlaps A on columns 40..50
  g.butt[2] = kestrun::make_button("C", 90, 10, 130, 30);
  g.active = 1;
  return g;
}

TEST_F(Buttons2Test, CheckgroupSelectsTheLastPressedAndRedrawsOnlyFrames) {
  buttgroup g = three_buttons();
  kestrun::Showgroup(*w_, g);
  const auto text_before = pixels(15);
  struct Case {
    int x, y;
    bool left;
    int active;
  };
  for (const Case c : {Case{45, 20, true, 2}, Case{20, 20, true, 1}, Case{120, 25, false, 1},
                       Case{85, 20, true, 1}, Case{130, 30, true, 3}}) {
    mouse_at(c.x, c.y, c.left);
    kestrun::Checkgroup(*w_, g);
    EXPECT_EQ(g.active, c.active) << c.x;
    // Frames: the active one yellow, the others green, drawn in that order (B's frame overlaps A).
    EXPECT_EQ(at(130, 10), c.active == 3 ? 14 : 2);
    EXPECT_EQ(at(80, 30), c.active == 2 ? 14 : 2);
    EXPECT_EQ(at(10, 30), c.active == 1 ? 14 : 2);
    EXPECT_EQ(pixels(15), text_before);  // captions unchanged
  }
}

TEST_F(Buttons2Test, ShowgroupDrawsTheActiveButtonSelected) {
  for (const int active : {1, 3, 0, 5}) {
    buttgroup g = three_buttons();
    g.active = static_cast<uint8_t>(active);
    graph_->cleardevice();
    mouse_at(20, 20, false);  // over the first button: the cursor is hidden for it and shown again
    kestrun::Showgroup(*w_, g);
    EXPECT_EQ(at(90, 10), active == 3 ? 14 : 2) << active;
    EXPECT_EQ(at(10, 10), active == 1 ? 14 : 2) << active;
    EXPECT_TRUE(mouse_->visible());
  }
  // A count above 4 draws the four buttons there are.
  buttgroup g = three_buttons();
  g.count = 9;
  g.butt[3] = kestrun::make_button("D", 140, 10, 180, 30);
  graph_->cleardevice();
  kestrun::Showgroup(*w_, g);
  EXPECT_EQ(at(180, 30), 2);
}

// read1name at (500, 226): text centred on row 228, caret column 500 + width(first P) - 1 from
// row 226 to 233, erase bar (500, 225)-(500 + width, 234).
class Read1nameTest : public Buttons2Test {
 protected:
  std::string edit(const std::string& script, std::string s) {
    start(script);
    kestrun::read1name(*w_, 500, 226, s);
    return s;
  }
};

TEST_F(Read1nameTest, KeysEditTheText) {
  struct Case {
    const char* before;
    std::string script;
    std::string after;
  };
  const Case cases[] = {
      {"", "type \"Ivan\"\nkey Enter\n", "Ivan"},
      {"", "type \"0123456789abcdefgh\"\nkey Enter\n", "0123456789abcde"},  // 15 at most
      {"ab", "key Left\nkey Left\nkey Backspace\nkey Enter\n", "ab"},       // Backspace at 0
      {"ab", "key Delete\nkey Enter\n", "ab"},                              // Delete at the end
      {"ab", "key Right\nkey Right\ntype \"c\"\nkey Enter\n", "abc"},       // Right at the end
      {"ac", "key Left\ntype \"b\"\nkey Enter\n", "abc"},
      {"abc", "key Left\nkey Left\nkey Delete\nkey Enter\n", "ac"},
      {"abc", "key Left\nkey Backspace\nkey Enter\n", "ac"},
      {"ab", "key Esc\nkey Tab\nkey Up\nkey F1\nkey Enter\n", "ab"},     // other keys do nothing
      {"", "type \"Иван Ёж\"\nkey Enter\n", std::string("Иван Ёж"_cp)},  // Cyrillic, code page 866
      {"Ivan",
       "key Backspace\nkey Backspace\nkey Backspace\nkey Backspace\nkey Backspace\ntype \"K\"\nkey Enter\n",
       "K"},
      {"123456789012345", "key Left\ntype \"x\"\nkey Backspace\ntype \"y\"\nkey Enter\n", "1234567890123y5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(edit(c.script, c.before), c.after);
  }
}

TEST_F(Read1nameTest, KeysWaitingBeforeTheEditAreDropped) {
  start("type \"late\"\nkey Enter\n");
  pc_->host_key_stroke('x', 0);
  pc_->host_key_stroke(13, 28);
  std::string s = "ab";
  kestrun::read1name(*w_, 500, 226, s);
  EXPECT_EQ(s, "ablate");
}

// Five ticks of the left button end the edit with the text so far; four do not.
TEST_F(Read1nameTest, HoldingTheMouseButtonFiveTicksEndsTheEdit) {
  EXPECT_EQ(edit("type \"xy\"\npress left\nwait 4\nrelease left\n", "ab"), "abxy");
  EXPECT_EQ(edit("type \"xy\"\npress left\nwait 3\nrelease left\ntype \"z\"\nkey Enter\n", "ab"), "abxyz");
}

TEST_F(Read1nameTest, TextAndCaretStayWhenTheMouseEndsTheEdit) {
  const std::string s = edit("type \"Wa\"\nkey Left\npress left\nwait 5\n", "");
  ASSERT_EQ(s, "Wa");
  const auto text = [&] {
    auto t = text_at(500, 228, "Wa");
    return t;
  }();
  // text_at cleared the screen: edit again to see the field as the editor left it.
  edit("type \"Wa\"\nkey Left\npress left\nwait 5\n", "");
  std::set<Pixel> caret;
  const int cx = 500 + graph_->textwidth("W") - 1;
  for (int y = 226; y <= 233; ++y) caret.insert({cx, y});
  EXPECT_EQ(pixels(14), caret);
  auto white = pixels(15);
  for (const auto& p : caret)
    if (text.count(p)) white.insert(p);  // the caret is drawn over the text
  EXPECT_EQ(white, text);
}

TEST_F(Read1nameTest, EnterLeavesTheFieldErased) {
  start("type \"Щука\"\nkey Enter\n");
  std::string s(std::string_view("Ёж"_cp));
  fill_screen(0);
  kestrun::read1name(*w_, 500, 226, s);
  EXPECT_EQ(s, "ЁжЩука"_cp);
  EXPECT_TRUE(pixels().empty());
}

TEST(Upstring, OnlyLatinLettersChange) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {{"kowtropelivgh", "KOWTROPELIVGH"},
                        {"Quentaforib", "QUENTAFORIB"},
                        {"az AZ 09 @[`{", "AZ AZ 09 @[`{"},
                        {std::string("привет Ёж ё"_cp), std::string("привет Ёж ё"_cp)},
                        {"", ""},
                        {std::string("\x00\xff", 2), std::string("\x00\xff", 2)}};
  for (const auto& c : cases) EXPECT_EQ(kestrun::Upstring(c.in), c.out) << c.in;
}

}  // namespace
