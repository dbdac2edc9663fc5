// The PC the programs run on: BIOS clock and keyboard, the INT 33h mouse driver, the video modes
// with their memory and the DAC, the speaker, free memory, program end and the random generator.
// Programs see only this class (and the DOS file services in dos.h); a Backend behind it talks to
// the host (an SDL window, or the headless script runner of tests and tools).
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pc/dos.h"
#include "pc/keyboard.h"

namespace pc {

// BIOS timer: 1193182 / 65536 ticks a second.
inline constexpr double kTicksPerSecond = 1193182.0 / 65536.0;

// BIOS video mode numbers as INT 10h reports and sets them.
inline constexpr uint8_t kModeText80 = 0x03;      // 80x25 colour text; 80x50 after load_8x8_font()
inline constexpr uint8_t kModeEga640x350 = 0x10;  // 640x350 16 colours, two pages
inline constexpr uint8_t kModeVga640x480 = 0x12;  // 640x480 16 colours, one page
inline constexpr uint8_t kMode13h = 0x13;         // 320x200 256 colours, linear at A000h

inline constexpr int kMode13Size = 64000;
inline constexpr int kMaxPlanarPages = 2;

// The register block of a software interrupt (only what the mouse driver uses).
struct Registers {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
};

// halt() unwinds to the program's main with this; main returns `code` as the exit code.
struct ProgramEnd {
  int code = 0;
};

// Exit code of a headless run whose script ended while the program still waited for input.
inline constexpr int kScriptExhaustedExit = 3;

// A second close request this many ticks (about 2 s) after the first ends the program at once.
inline constexpr uint32_t kCloseAgainTicks = 36;
// How long a notice shows: 37 ticks, about 2 s.
inline constexpr uint32_t kNoticeTicks = 37;
// How many posted notices Pc::notices_posted() keeps.
inline constexpr std::size_t kNoticeLog = 64;

// One 24-bit picture of what the screen shows (palette applied, no mouse cursor).
struct RgbFrame {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB, row-major
  double display_aspect = 4.0 / 3.0;
};

class Pc;

// The host side of the PC. Implementations: sdl::SdlBackend, headless::HeadlessBackend.
class Backend {
 public:
  virtual ~Backend() = default;
  // The BIOS tick count now (wraps at 2^32).
  virtual uint32_t ticks() = 0;
  // Called in every busy-wait loop: deliver host input into `pc`, present the screen if it
  // changed, and let time pass (real: about a millisecond; headless: to the next tick or event).
  virtual void idle(Pc& pc) = 0;
  // Square-wave tone on the speaker; 0 silences it.
  virtual void speaker(unsigned hz) = 0;
  // The program ends: give the host screen back (close the window, flush the last picture).
  virtual void shutdown(Pc& pc) = 0;
};

class Pc {
 public:
  struct Options {
    std::string root = ".";        // the current directory of the DOS file services
    uint32_t mem_avail = 400000;   // free heap reported by memAvail()
    std::optional<uint32_t> seed;  // fixed random seed; otherwise seeded from the clock
  };

  Pc(std::unique_ptr<Backend> backend, Options options);
  ~Pc();
  Pc(const Pc&) = delete;
  Pc& operator=(const Pc&) = delete;

  // --- Clock ---
  uint32_t ticks();  // the doubleword at 0040h:006Ch
  void idle();       // every busy-wait calls this

  // --- Keyboard (BIOS buffer, DOS key codes) ---
  bool keypressed();  // a key (or the scan byte of an extended key) is waiting
  uint8_t readkey();  // next byte; an extended key gives 0, then its scan code; waits (idling)
  void flush_keys();  // drop every waiting key
  // INT 16h service 00h: waits (idling) for the next key and gives its character and its scan
  // code, the place of the key on the keyboard whatever the layout made of it.
  KeyCode bios_readkey();
  // A key with this scan code is held down now (the keyboard's own state, not the buffer).
  bool key_held(uint8_t scan) const;

  // --- Mouse driver (INT 33h functions 0, 1, 2, 3, 4, 5, 7, 8) ---
  void int33(Registers& r);

  // --- BIOS video (INT 10h) ---
  uint8_t bios_get_mode() const;     // service 0Fh
  void bios_set_mode(uint8_t mode);  // service 00h: clears video memory, resets the palette
  void load_8x8_font();              // service 1112h in text mode: 80x50 rows
  int text_rows() const;             // 25 or 50

  // --- Video memory ---
  std::span<uint8_t> mode13_memory();        // 64000 bytes, one palette index a pixel
  std::span<uint8_t> planar_page(int page);  // 640 x height bytes, one colour 0..15 a pixel
  int planar_height() const;                 // 480 or 350
  void set_visual_page(int page);            // which planar page is displayed
  int visual_page() const;
  std::span<uint16_t> text_cells();  // 80 x text_rows(), char | attribute << 8
  void set_text_cursor(int column, int row, bool visible);
  struct TextCursor {
    int column = 0, row = 0;
    bool visible = true;
  };
  TextCursor text_cursor() const;  // where the backend draws the blinking text cursor

  // --- VGA ports: DAC 3C8h (write index), 3C7h (read index), 3C9h (data, auto-increment) ---
  void outp(uint16_t port, uint8_t value);
  uint8_t inp(uint16_t port);
  std::array<uint8_t, 3> dac_entry(int index) const;  // 6-bit R, G, B

  // --- Speaker ---
  void sound(unsigned hz);
  void nosound();

  // --- Memory, program end, random ---
  uint32_t memAvail() const;
  void set_memAvail(uint32_t bytes);
  [[noreturn]] void halt(int code);
  void randomize();  // seed from the clock
  void set_seed(uint32_t seed);
  uint16_t random(uint16_t n);  // uniform 0..n-1 (0 when n is 0)

  // --- DOS file services in the current directory ---
  Dos& dos();

  // --- The user's requests from the host ---
  // The user asked the program to end: the window's close button, the window manager's Alt+F4,
  // `close` in a headless script. Latched: true from the first request on, until the program
  // calls clear_close_request() (it decided to go on) or ends. Each request also puts the key
  // Alt+F4 (character 0, scan code 107) into the keyboard buffer, as a DOS program would see
  // it, and a second request within kCloseAgainTicks of the first ends the program at once with
  // halt(0): a program that ignores the request can still be closed.
  bool close_requested() const;
  void clear_close_request();
  // A close seen once, by a program that reads keys: true for the Alt+F4 key it just read (and
  // the request is answered with it). A loop that reads no key asks take_close() instead.
  bool take_close_key(KeyCode key);
  // The same, or the request itself where no key was read (`key` left empty).
  bool take_close(KeyCode key = {});

  // --- Notices: a line the window layer shows over the picture ---
  // Shows `cp866_text` (one line, code page 866 like every on-screen text of the programs) for
  // kNoticeTicks in a dark box over the presented picture; a newer notice replaces it. Never
  // drawn into video memory: render(), screenshots and the program's own reads stay the picture
  // the program drew. The headless PC prints each notice on stderr.
  void notice(std::string_view cp866_text);
  // The notice showing now; empty when none is.
  std::string notice_now();
  // Every notice posted, oldest first (the last kNoticeLog), and how many were posted in all
  // (backends compare it to see a new one).
  const std::deque<std::string>& notices_posted() const;
  uint32_t notice_count() const;

  // --- Host hints (no effect on the headless PC) ---
  // The file the program has open (its DOS name, code page 866); the window's title names it.
  void set_open_file(std::string_view dos_name);
  const std::string& open_file() const;
  // The program wants the pointer kept inside its window (a race steered with the buttons).
  void set_pointer_grab(bool grab);
  bool pointer_grab() const;

  // --- For backends ---
  void host_close_request();  // see close_requested(); may end the program (halt(0))
  void host_key_down(uint16_t key_id, uint8_t ch, uint8_t scan);  // starts typematic repeat
  void host_key_up(uint16_t key_id);
  void host_key_stroke(uint8_t ch, uint8_t scan);  // one key, no repeat
  void host_mouse_absolute(int x, int y);          // in driver coordinates, clamped to the range
  void host_mouse_relative(int dx, int dy);
  void host_mouse_buttons(uint8_t mask);  // bit 0 left, bit 1 right, bit 2 middle
  void host_mouse_wheel(int notches);     // negative: turned away from the user
  // The driver's coordinate space of the current mode (640x200 in mode 13h and 80x25, ...).
  int mouse_screen_width() const;
  int mouse_screen_height() const;
  bool mouse_range_exceeds_screen() const;  // e.g. 2400 x 480: the host uses relative motion
  // The driver's range (functions 7 and 8): min x, max x, min y, max y.
  std::array<int, 4> mouse_range() const;
  bool mouse_cursor_visible() const;
  int mouse_x() const;
  int mouse_y() const;
  uint8_t mouse_buttons() const;         // the levels the driver holds now (bit 0 left, 1 right, 2 middle)
  uint32_t mouse_requests() const;       // INT 33h calls so far: lets tests see which calls reach the driver
  uint32_t mouse_level_reads() const;    // of those, the ones that told the button levels (3 and 5)
  uint32_t mouse_position_sets() const;  // of those, the ones that moved the cursor (4)
  // What the screen shows, palette applied, without the cursor. `changed` is cleared by take.
  RgbFrame render() const;
  bool take_screen_changed();

  Backend& backend();

 private:
  struct State;
  std::unique_ptr<State> s_;
  std::unique_ptr<Backend> backend_;
};

// Keeps the pointer in the window for as long as it lives (also when halt() unwinds past it).
class PointerGrab {
 public:
  explicit PointerGrab(Pc& pc) : pc_(pc) { pc_.set_pointer_grab(true); }
  ~PointerGrab() { pc_.set_pointer_grab(false); }
  PointerGrab(const PointerGrab&) = delete;
  PointerGrab& operator=(const PointerGrab&) = delete;

 private:
  Pc& pc_;
};

}  // namespace pc
