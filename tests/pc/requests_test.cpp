// The user's requests through the PC: the latched close request with its Alt+F4 key and the
// second close that ends the program, and the notices the window layer shows over the picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <tuple>

#include "fake_backend.h"
#include "pc/notice.h"

namespace {

using pc_test::FakeHost;
using pc_test::make_fake_pc;

TEST(CloseRequest, IsLatchedAndGivesAltF4) {
  FakeHost host;
  auto pc = make_fake_pc(host);
  EXPECT_FALSE(pc->close_requested());
  pc->host_close_request();
  EXPECT_TRUE(pc->close_requested());
  // A program that reads keys sees Alt+F4 as DOS gives it: 0, then scan code 107.
  ASSERT_TRUE(pc->keypressed());
  EXPECT_EQ(pc->readkey(), 0);
  EXPECT_EQ(pc->readkey(), 107);
  // The request stays when the key is flushed away, until the program lets it go.
  pc->flush_keys();
  EXPECT_TRUE(pc->close_requested());
  pc->clear_close_request();
  EXPECT_FALSE(pc->close_requested());
}

// A close is taken once: by its Alt+F4 key (answering the request), or by the request where no key
// was read; another key neither takes it nor answers it.
TEST(CloseRequest, IsTakenOnceByItsKeyOrByTheRequest) {
  FakeHost host;
  auto pc = make_fake_pc(host);
  host.now = 1000;
  const pc::KeyCode alt_f4{0, 107}, esc{27, 1};
  EXPECT_FALSE(pc->take_close());
  EXPECT_TRUE(pc->take_close_key(alt_f4));  // the key alone, as a DOS program types it
  pc->host_close_request();
  EXPECT_FALSE(pc->take_close_key(esc));
  EXPECT_TRUE(pc->close_requested());
  EXPECT_TRUE(pc->take_close_key(alt_f4));
  EXPECT_FALSE(pc->close_requested());
  EXPECT_FALSE(pc->take_close());
  pc->flush_keys();
  pc->clear_close_request();
  host.now += pc::kCloseAgainTicks + 1;
  pc->host_close_request();
  EXPECT_TRUE(pc->take_close(esc));  // a loop that read another key is told by the request
  EXPECT_FALSE(pc->take_close());
}

// A second request within kCloseAgainTicks ends the program even if it ignores the first.
TEST(CloseRequest, ASecondOneSoonAfterEndsTheProgramThroughHalt) {
  struct Case {
    uint32_t gap;  // ticks between the two requests
    bool ends;
  };
  for (const Case c : {Case{0, true}, Case{1, true}, Case{pc::kCloseAgainTicks, true},
                       Case{pc::kCloseAgainTicks + 1, false}, Case{500, false}}) {
    FakeHost host;
    auto pc = make_fake_pc(host);
    pc->bios_set_mode(pc::kMode13h);
    pc->sound(440);
    host.now = 1000;
    pc->host_close_request();
    host.now += c.gap;
    bool ended = false;
    try {
      pc->host_close_request();
    } catch (const pc::ProgramEnd& end) {
      ended = true;
      EXPECT_EQ(end.code, 0);
      // Through halt: silent, the text screen back.
      EXPECT_EQ(pc->bios_get_mode(), pc::kModeText80);
      EXPECT_EQ(host.speaker.back(), 0u);
    }
    EXPECT_EQ(ended, c.ends) << "gap " << c.gap;
    if (!c.ends) {
      // A new first request: the next one right after it ends the program.
      EXPECT_THROW(pc->host_close_request(), pc::ProgramEnd);
    }
  }
}

TEST(Notice, ShowsForItsTimeAndANewerOneReplacesIt) {
  FakeHost host;
  auto pc = make_fake_pc(host);
  EXPECT_EQ(pc->notice_now(), "");
  host.now = 100;
  pc->notice("kestrun-0001.png saved");
  EXPECT_EQ(pc->notice_now(), "kestrun-0001.png saved");
  host.now = 100 + pc::kNoticeTicks - 1;
  EXPECT_EQ(pc->notice_now(), "kestrun-0001.png saved");
  host.now = 100 + pc::kNoticeTicks;
  EXPECT_EQ(pc->notice_now(), "");
  pc->notice("one");
  host.now += 5;
  pc->notice("two");
  EXPECT_EQ(pc->notice_now(), "two");
  host.now += pc::kNoticeTicks - 1;
  EXPECT_EQ(pc->notice_now(), "two");  // counted from its own post
  EXPECT_EQ(pc->notice_count(), 3u);
  EXPECT_EQ(pc->notices_posted().front(), "kestrun-0001.png saved");
  EXPECT_EQ(pc->notices_posted().back(), "two");
}

TEST(Notice, TheLogKeepsTheLatestOnes) {
  FakeHost host;
  auto pc = make_fake_pc(host);
  for (std::size_t i = 0; i < pc::kNoticeLog + 10; ++i) pc->notice(std::to_string(i));
  EXPECT_EQ(pc->notice_count(), pc::kNoticeLog + 10);
  ASSERT_EQ(pc->notices_posted().size(), pc::kNoticeLog);
  EXPECT_EQ(pc->notices_posted().front(), "10");
  EXPECT_EQ(pc->notices_posted().back(), std::to_string(pc::kNoticeLog + 9));
}

// The notice never reaches video memory: what the program drew renders the same.
TEST(Notice, IsNotInWhatThePcRenders) {
  FakeHost host;
  auto pc = make_fake_pc(host);
  pc->bios_set_mode(pc::kMode13h);
  const pc::RgbFrame before = pc->render();
  pc->notice("a notice");
  EXPECT_EQ(pc->render().pixels, before.pixels);
}

pc::RgbFrame filled(int w, int h, uint32_t rgb) {
  pc::RgbFrame f;
  f.width = w;
  f.height = h;
  f.pixels.assign(static_cast<size_t>(w) * h, rgb);
  return f;
}

struct Box {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;  // inclusive, of the changed pixels
};

Box changed(const pc::RgbFrame& f, uint32_t background) {
  Box b;
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x)
      if (f.pixels[static_cast<size_t>(y) * f.width + x] != background) {
        b.x0 = std::min(b.x0, x);
        b.y0 = std::min(b.y0, y);
        b.x1 = std::max(b.x1, x);
        b.y1 = std::max(b.y1, y);
      }
  return b;
}

// A dark box with a grey edge, centred near the top, eight pixels a character, white text; a
// line too long for the frame is cut to what fits.
TEST(DrawNotice, ADarkBoxCentredNearTheTopThatFitsTheFrame) {
  struct Case {
    int w, h;
    std::string text;
    int box_w;  // 8 a character shown, 4 of padding and 1 of edge each side
  };
  const Case cases[] = {
      {320, 200, "kestrun-0001.png saved", 22 * 8 + 10},
      {640, 350, "x", 8 + 10},
      {640, 480, std::string(100, 'W'), 77 * 8 + 10},  // (640 - 18) / 8 = 77 characters fit
      {320, 200, std::string(60, 'W'), 37 * 8 + 10},
  };
  for (const Case& c : cases) {
    for (const uint32_t background : {0x000000u, 0xFFFFFFu, 0x55FF55u}) {
      pc::RgbFrame f = filled(c.w, c.h, background);
      pc::draw_notice(f, c.text);
      const Box b = changed(f, background);
      EXPECT_EQ(b.x1 - b.x0 + 1, c.box_w) << c.w << " " << c.text;
      EXPECT_EQ(b.y0, 4);
      EXPECT_EQ(b.y1 - b.y0 + 1, 18);
      EXPECT_LE(std::abs((b.x0 + b.x1 + 1) - c.w), 1) << "centred";
      // Edge, box and ink, whatever the background.
      EXPECT_EQ(f.pixels[static_cast<size_t>(b.y0) * c.w + b.x0], 0x9A9A9Au);
      EXPECT_EQ(f.pixels[static_cast<size_t>(b.y0 + 1) * c.w + b.x0 + 1], 0x101010u);
    }
  }
  // Every character's ink is white, on the box's own colour.
  pc::RgbFrame f = filled(320, 200, 0x000000);
  pc::draw_notice(f, "\xDB");  // the full block of code page 866
  const int tx = (320 - 18) / 2 + 5, ty = 4 + 5;
  for (int y = ty; y < ty + 8; ++y)
    for (int x = tx; x < tx + 8; ++x) EXPECT_EQ(f.pixels[static_cast<size_t>(y) * 320 + x], 0xFFFFFFu);
}

TEST(DrawNotice, NothingForAnEmptyTextOrATinyFrame) {
  for (const auto& [w, h, text] : {std::tuple{320, 200, std::string()}, std::tuple{20, 200, std::string("x")},
                                   std::tuple{320, 10, std::string("x")}}) {
    pc::RgbFrame f = filled(w, h, 0x123456);
    pc::draw_notice(f, text);
    EXPECT_EQ(changed(f, 0x123456).x1, -1) << w << "x" << h;
  }
}

}  // namespace
