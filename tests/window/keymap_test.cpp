// Host keys to DOS key codes: extended keys, control keys, Ctrl and Alt combinations.
#include "pc/sdl/keymap.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "pc/sdl/sdl_input.h"

// Last: the window system's headers behind it define macros (None, Bool) that gtest's names use.
#include <SDL_syswm.h>

namespace pc::sdl {
namespace {

SDL_Keysym keysym(SDL_Scancode sc, SDL_Keycode sym, uint16_t mod = KMOD_NONE) {
  SDL_Keysym k{};
  k.scancode = sc;
  k.sym = sym;
  k.mod = mod;
  return k;
}

struct KeyCase {
  const char* name;
  SDL_Keysym key;
  bool has_text;
  std::optional<DosKey> expected;
};

TEST(Keymap, KeyPressesBecomeDosCodes) {
  const KeyCase cases[] = {
      {"Up", keysym(SDL_SCANCODE_UP, SDLK_UP), false, DosKey{0, 72}},
      {"Down", keysym(SDL_SCANCODE_DOWN, SDLK_DOWN), false, DosKey{0, 80}},
      {"Left", keysym(SDL_SCANCODE_LEFT, SDLK_LEFT), false, DosKey{0, 75}},
      {"Right", keysym(SDL_SCANCODE_RIGHT, SDLK_RIGHT), false, DosKey{0, 77}},
      {"Home", keysym(SDL_SCANCODE_HOME, SDLK_HOME), false, DosKey{0, 71}},
      {"End", keysym(SDL_SCANCODE_END, SDLK_END), false, DosKey{0, 79}},
      {"PgUp", keysym(SDL_SCANCODE_PAGEUP, SDLK_PAGEUP), false, DosKey{0, 73}},
      {"PgDn", keysym(SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN), false, DosKey{0, 81}},
      {"Insert", keysym(SDL_SCANCODE_INSERT, SDLK_INSERT), false, DosKey{0, 82}},
      {"Delete", keysym(SDL_SCANCODE_DELETE, SDLK_DELETE), false, DosKey{0, 83}},
      {"Shift+Up is still Up", keysym(SDL_SCANCODE_UP, SDLK_UP, KMOD_LSHIFT), false, DosKey{0, 72}},
      {"F1", keysym(SDL_SCANCODE_F1, SDLK_F1), false, DosKey{0, 59}},
      {"F7", keysym(SDL_SCANCODE_F7, SDLK_F7), false, DosKey{0, 65}},
      {"F10", keysym(SDL_SCANCODE_F10, SDLK_F10), false, DosKey{0, 68}},
      {"F11", keysym(SDL_SCANCODE_F11, SDLK_F11), false, DosKey{0, 133}},
      {"F12", keysym(SDL_SCANCODE_F12, SDLK_F12), false, DosKey{0, 134}},
      {"Alt+F4", keysym(SDL_SCANCODE_F4, SDLK_F4, KMOD_LALT), false, DosKey{0, 107}},
      {"Shift+F1", keysym(SDL_SCANCODE_F1, SDLK_F1, KMOD_RSHIFT), false, DosKey{0, 84}},
      {"Ctrl+F1", keysym(SDL_SCANCODE_F1, SDLK_F1, KMOD_LCTRL), false, DosKey{0, 94}},
      {"Alt+F12", keysym(SDL_SCANCODE_F12, SDLK_F12, KMOD_LALT), false, DosKey{0, 140}},
      {"Enter", keysym(SDL_SCANCODE_RETURN, SDLK_RETURN), false, DosKey{13, 28}},
      {"keypad Enter", keysym(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER), false, DosKey{13, 28}},
      {"Esc", keysym(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), false, DosKey{27, 1}},
      {"Backspace", keysym(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE), false, DosKey{8, 14}},
      {"Tab", keysym(SDL_SCANCODE_TAB, SDLK_TAB), false, DosKey{9, 15}},
      {"Shift+Tab", keysym(SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT), false, DosKey{0, 15}},
      {"Space (its text is dropped)", keysym(SDL_SCANCODE_SPACE, SDLK_SPACE), true, DosKey{32, 57}},
      {"Ctrl+A", keysym(SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL), false, DosKey{1, 30}},
      {"Ctrl+Z", keysym(SDL_SCANCODE_Z, SDLK_z, KMOD_RCTRL), false, DosKey{26, 44}},
      {"Ctrl+C on a Cyrillic layout", keysym(SDL_SCANCODE_C, 0x441, KMOD_LCTRL), false, DosKey{3, 46}},
      {"Ctrl+Q on AZERTY's A key", keysym(SDL_SCANCODE_A, SDLK_q, KMOD_LCTRL), false, DosKey{17, 16}},
      {"Alt+X with its text", keysym(SDL_SCANCODE_X, SDLK_x, KMOD_LALT), true, DosKey{0, 45}},
      {"Alt+1", keysym(SDL_SCANCODE_1, SDLK_1, KMOD_LALT), false, DosKey{0, 120}},
      {"Alt+0", keysym(SDL_SCANCODE_0, SDLK_0, KMOD_LALT), false, DosKey{0, 129}},
      {"AltGr+E types its text", keysym(SDL_SCANCODE_E, SDLK_e, KMOD_RALT), true, std::nullopt},
      {"a types its text", keysym(SDL_SCANCODE_A, SDLK_a), true, std::nullopt},
      {"Shift alone", keysym(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT), false, std::nullopt},
      {"keypad 8 without Num Lock", keysym(SDL_SCANCODE_KP_8, SDLK_KP_8), false, DosKey{0, 72}},
      {"keypad . without Num Lock", keysym(SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD), false, DosKey{0, 83}},
      {"keypad 8 with Num Lock types 8", keysym(SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM), true, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto got = key_press_code(c.key, c.has_text);
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.name;
    if (got) {
      EXPECT_EQ(got->ch, c.expected->ch) << c.name;
      EXPECT_EQ(got->scan, c.expected->scan) << c.name;
    }
  }
}

TEST(Keymap, AltEnterTogglesFullScreen) {
  EXPECT_TRUE(is_fullscreen_toggle(keysym(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT)));
  EXPECT_TRUE(is_fullscreen_toggle(keysym(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_RALT)));
  EXPECT_FALSE(is_fullscreen_toggle(keysym(SDL_SCANCODE_RETURN, SDLK_RETURN)));
  EXPECT_FALSE(is_fullscreen_toggle(keysym(SDL_SCANCODE_F4, SDLK_F4, KMOD_LALT)));
}

TEST(Keymap, XtScanCodesOfPhysicalKeys) {
  const std::pair<SDL_Scancode, int> cases[] = {
      {SDL_SCANCODE_A, 30}, {SDL_SCANCODE_Q, 16},     {SDL_SCANCODE_M, 50},      {SDL_SCANCODE_1, 2},
      {SDL_SCANCODE_0, 11}, {SDL_SCANCODE_SPACE, 57}, {SDL_SCANCODE_RETURN, 28}, {SDL_SCANCODE_F13, 0},
  };
  for (const auto& [sc, scan] : cases) EXPECT_EQ(xt_scan(sc), scan) << SDL_GetScancodeName(sc);
}

// A PC for the input tests: a clock that stands still.
class StillBackend final : public pc::Backend {
 public:
  uint32_t ticks() override { return 0; }
  void idle(pc::Pc&) override {}
  void speaker(unsigned) override {}
  void shutdown(pc::Pc&) override {}
};

SDL_Event key_event(Uint32 type, SDL_Scancode sc, SDL_Keycode sym) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym = keysym(sc, sym);
  return e;
}

SDL_Event text_event(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::snprintf(e.text.text, sizeof e.text.text, "%s", utf8);
  return e;
}

// The keys a Russian layout types carry the place of the key they were typed on, whether the
// text comes right behind the key event or later (an input method).
TEST(SdlInput, LettersOnACyrillicLayoutKeepThePhysicalScanCode) {
  ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
  pc::Pc pc(std::make_unique<StillBackend>(), {});
  SdlInput input;
  const Rect picture{0, 0, 640, 400};
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

  // Text right behind the key event: "у" on the E key.
  SDL_Event text = text_event("у");
  SDL_PushEvent(&text);
  input.handle(key_event(SDL_KEYDOWN, SDL_SCANCODE_E, 0x443), pc, picture);
  auto k = pc.bios_readkey();
  EXPECT_EQ(k.ch, 0xE3);
  EXPECT_EQ(k.scan, 18);
  input.handle(key_event(SDL_KEYUP, SDL_SCANCODE_E, 0x443), pc, picture);

  // Text after the key event, key still held: "в" on the D key.
  input.handle(key_event(SDL_KEYDOWN, SDL_SCANCODE_D, 0x432), pc, picture);
  EXPECT_FALSE(pc.keypressed());
  input.handle(text_event("в"), pc, picture);
  k = pc.bios_readkey();
  EXPECT_EQ(k.ch, 0xA2);
  EXPECT_EQ(k.scan, 32);
  input.handle(key_event(SDL_KEYUP, SDL_SCANCODE_D, 0x432), pc, picture);

  // Text after the key was released: one stroke, still with the key's place ("1" on the 1 key).
  input.handle(key_event(SDL_KEYDOWN, SDL_SCANCODE_1, SDLK_1), pc, picture);
  input.handle(key_event(SDL_KEYUP, SDL_SCANCODE_1, SDLK_1), pc, picture);
  input.handle(text_event("1"), pc, picture);
  k = pc.bios_readkey();
  EXPECT_EQ(k.ch, '1');
  EXPECT_EQ(k.scan, 2);

  // Composed text of no key, and a second text for the same key: no place.
  input.handle(text_event("ё"), pc, picture);
  k = pc.bios_readkey();
  EXPECT_EQ(k.ch, 0xF1);
  EXPECT_EQ(k.scan, 0);
  EXPECT_FALSE(pc.keypressed());
  SDL_Quit();
}

#if defined(SDL_VIDEO_DRIVER_X11)
// A clock the test moves: the PC's typematic repeat counts its ticks.
class SteppedBackend final : public pc::Backend {
 public:
  explicit SteppedBackend(uint32_t& now) : now_(now) {}
  uint32_t ticks() override { return now_; }
  void idle(pc::Pc&) override {}
  void speaker(unsigned) override {}
  void shutdown(pc::Pc&) override {}

 private:
  uint32_t& now_;
};

// The window system's own key event, as SDL passes it on with SDL_SYSWMEVENT.
SDL_Event x_key_event(SDL_SysWMmsg& msg, int type, unsigned keycode) {
  msg = SDL_SysWMmsg{};
  msg.subsystem = SDL_SYSWM_X11;
  msg.msg.x11.event.type = type;
  msg.msg.x11.event.xkey.keycode = keycode;
  SDL_Event e{};
  e.type = SDL_SYSWMEVENT;
  e.syswm.msg = &msg;
  return e;
}

std::string read_all(pc::Pc& pc) {
  std::string out;
  while (pc.keypressed()) out.push_back(static_cast<char>(pc.readkey()));
  return out;
}

// A key the layout has no place for (xdotool binds such a character to a spare key code for the
// moment) reaches SDL as text alone: no key event, no release. The window system's press and
// release still come, so the key is held and repeats like any other, with a US keyboard's
// place for a Latin letter, until that key code goes up. (Before, it was one stroke: a throttle
// key held this way gave the bus no throttle.)
TEST(SdlInput, AKeyKnownOnlyAsTextIsHeldUntilTheWindowSystemReleasesIt) {
  ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
  uint32_t now = 100;
  pc::Pc pc(std::make_unique<SteppedBackend>(now), {});
  SdlInput input;
  const Rect picture{0, 0, 640, 400};
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  SDL_SysWMmsg msg;

  input.handle(x_key_event(msg, KeyPress, 247), pc, picture);
  input.handle(text_event("e"), pc, picture);
  const auto first = pc.bios_readkey();
  EXPECT_EQ(first.ch, 'e');
  EXPECT_EQ(first.scan, 18);  // the place of E
  // Held for two seconds: the PC's repeat, about 16 keys.
  for (int tick = 1; tick <= 37; ++tick) {
    now = 100 + static_cast<uint32_t>(tick);
    pc.idle();
  }
  const std::string held = read_all(pc);
  EXPECT_GE(held.size(), 14u);
  EXPECT_EQ(held.find_first_not_of('e'), std::string::npos) << held;
  // An X autorepeat of the same code does not start it again; its release stops it.
  input.handle(x_key_event(msg, KeyPress, 247), pc, picture);
  input.handle(text_event("e"), pc, picture);
  input.handle(x_key_event(msg, KeyRelease, 247), pc, picture);
  read_all(pc);
  for (int tick = 38; tick <= 80; ++tick) {
    now = 100 + static_cast<uint32_t>(tick);
    pc.idle();
  }
  EXPECT_EQ(read_all(pc), "");

  // An ordinary key's press comes with its key event: nothing changes for it.
  input.handle(x_key_event(msg, KeyPress, 26), pc, picture);
  SDL_Event behind = text_event("e");
  SDL_PushEvent(&behind);
  input.handle(key_event(SDL_KEYDOWN, SDL_SCANCODE_E, SDLK_e), pc, picture);
  input.handle(x_key_event(msg, KeyRelease, 26), pc, picture);
  input.handle(key_event(SDL_KEYUP, SDL_SCANCODE_E, SDLK_e), pc, picture);
  EXPECT_EQ(read_all(pc), "e");

  // A Cyrillic character known only as text is held too, without a place; losing the focus
  // lets it go.
  input.handle(x_key_event(msg, KeyPress, 250), pc, picture);
  input.handle(text_event("у"), pc, picture);
  const auto u = pc.bios_readkey();
  EXPECT_EQ(u.ch, 0xE3);
  EXPECT_EQ(u.scan, 0);
  input.release_all(pc);
  for (int tick = 81; tick <= 120; ++tick) {
    now = 100 + static_cast<uint32_t>(tick);
    pc.idle();
  }
  EXPECT_EQ(read_all(pc), "");
  SDL_Quit();
}
#endif

SDL_Event button_event(Uint32 type, Uint8 button) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.x = 100;
  e.button.y = 100;
  return e;
}

uint16_t read_levels(pc::Pc& pc) {
  pc::Registers r{3, 0, 0, 0};
  pc.int33(r);
  return r.bx;
}

// A click quicker than the programs' polls (a touchpad tap, xdotool) reaches the program: its
// release waits until the levels were read once, or kTapHoldMs at most. A held button and a
// lost focus are not delayed.
TEST(SdlInput, AQuickClickIsSeenByTheNextReadOfTheButtons) {
  ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
  pc::Pc pc(std::make_unique<StillBackend>(), {});
  SdlInput input;
  const Rect picture{0, 0, 640, 400};

  input.handle(button_event(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT), pc, picture);
  input.handle(button_event(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT), pc, picture);
  input.settle_buttons(pc);
  EXPECT_EQ(read_levels(pc), 1);  // the tap, seen once
  input.settle_buttons(pc);
  EXPECT_EQ(read_levels(pc), 0);  // then let go

  // A press read while held is released at once when let go.
  input.handle(button_event(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT), pc, picture);
  EXPECT_EQ(read_levels(pc), 2);
  input.handle(button_event(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT), pc, picture);
  EXPECT_EQ(read_levels(pc), 0);

  // Nobody reads: the tap is dropped after kTapHoldMs, so it cannot act on a later screen.
  input.handle(button_event(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT), pc, picture);
  input.handle(button_event(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT), pc, picture);
  SDL_Delay(static_cast<Uint32>(kTapHoldMs + 20));
  input.settle_buttons(pc);
  EXPECT_EQ(read_levels(pc), 0);

  // Focus lost: let go at once.
  input.handle(button_event(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT), pc, picture);
  input.handle(button_event(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT), pc, picture);
  input.release_all(pc);
  EXPECT_EQ(read_levels(pc), 0);
  SDL_Quit();
}

}  // namespace
}  // namespace pc::sdl
