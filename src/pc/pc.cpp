// The PC: ties the keyboard buffer, the mouse driver and the video adapter to the backend's
// clock and input, and holds speaker, free memory, program end, the random generator and DOS.
#include "pc/pc.h"

#include <chrono>
#include <ctime>

#include "pc/held_keys.h"
#include "pc/keyboard.h"
#include "pc/mouse_driver.h"
#include "pc/video.h"

namespace pc {

namespace {
constexpr uint8_t kAltF4Scan = 107;
}  // namespace

// Everything the PC remembers between calls. Without a fixed seed in the options the generator
// starts from 0 until randomize() or set_seed() changes it.
struct Pc::State {
  explicit State(const Options& o)
      : options(o), dos(o.root), mem_avail(o.mem_avail), seed(o.seed.value_or(0)) {}

  Options options;
  Dos dos;
  KeyBuffer keys;
  Typematic typematic;
  HeldKeys held;
  MouseDriver mouse;
  Video video;
  uint32_t mem_avail;
  uint32_t seed;  // Borland's RandSeed
  std::string open_file;
  bool pointer_grab = false;
  bool close_requested = false;
  // Empty until the first close request; a plain number would not do, because 0 is a valid tick
  // count.
  std::optional<uint32_t> last_close_tick;
  std::deque<std::string> notices;
  uint32_t notice_count = 0;
  // Tick of the newest notice; it means something only once notice_count is above 0.
  uint32_t notice_tick = 0;
};

Pc::Pc(std::unique_ptr<Backend> backend, Options options)
    : s_(std::make_unique<State>(options)), backend_(std::move(backend)) {}

// Defaulted here rather than in the header because destroying the unique_ptr needs the complete
// State type.
Pc::~Pc() = default;

Backend& Pc::backend() {
  return *backend_;
}

// --- Clock ---

uint32_t Pc::ticks() {
  return backend_->ticks();
}

// The backend goes first: it delivers the host's key events through the host_ methods, so a
// release that arrives in this call reaches the typematic state before update() looks at it.
void Pc::idle() {
  backend_->idle(*this);
  s_->typematic.update(backend_->ticks(), s_->keys);
}

// --- Keyboard ---

bool Pc::keypressed() {
  return s_->keys.has_byte();
}

// Waits by idling, so input keeps arriving and time keeps passing. The wait can also end with
// ProgramEnd thrown out of idle(), when a second close request makes the backend's call halt the
// program.
uint8_t Pc::readkey() {
  while (!s_->keys.has_byte()) idle();
  return s_->keys.read_byte();
}

KeyCode Pc::bios_readkey() {
  while (!s_->keys.has_byte()) idle();
  return s_->keys.read_key();
}

void Pc::flush_keys() {
  s_->keys.flush();
}

// The held state is recorded on every call, but the key enters the buffer only when the typematic
// logic accepts the press.
void Pc::host_key_down(uint16_t key_id, uint8_t ch, uint8_t scan) {
  s_->held.down(key_id, scan);
  if (s_->typematic.key_down(key_id, KeyCode{ch, scan}, backend_->ticks())) s_->keys.push(KeyCode{ch, scan});
}

void Pc::host_key_up(uint16_t key_id) {
  s_->held.up(key_id);
  s_->typematic.key_up(key_id);
}

bool Pc::key_held(uint8_t scan) const {
  return s_->held.held(scan);
}

// Goes straight into the buffer: key_held() does not learn of it, no repeat starts and no
// host_key_up() has to follow.
void Pc::host_key_stroke(uint8_t ch, uint8_t scan) {
  s_->keys.push(KeyCode{ch, scan});
}

// --- Mouse ---

void Pc::int33(Registers& r) {
  s_->mouse.int33(r);
}
void Pc::host_mouse_absolute(int x, int y) {
  s_->mouse.move_to(x, y);
}
void Pc::host_mouse_relative(int dx, int dy) {
  s_->mouse.move_by(dx, dy);
}
void Pc::host_mouse_buttons(uint8_t mask) {
  s_->mouse.set_buttons(mask);
}
void Pc::host_mouse_wheel(int notches) {
  s_->mouse.turn_wheel(notches);
}
int Pc::mouse_screen_width() const {
  return s_->mouse.screen_width();
}
int Pc::mouse_screen_height() const {
  return s_->mouse.screen_height();
}
bool Pc::mouse_range_exceeds_screen() const {
  return s_->mouse.range_exceeds_screen();
}
std::array<int, 4> Pc::mouse_range() const {
  const MouseDriver::Range r = s_->mouse.range();
  return {r.min_x, r.max_x, r.min_y, r.max_y};
}
bool Pc::mouse_cursor_visible() const {
  return s_->mouse.visible();
}
int Pc::mouse_x() const {
  return s_->mouse.x();
}
int Pc::mouse_y() const {
  return s_->mouse.y();
}
uint8_t Pc::mouse_buttons() const {
  return s_->mouse.buttons();
}
uint32_t Pc::mouse_requests() const {
  return s_->mouse.requests();
}
uint32_t Pc::mouse_level_reads() const {
  return s_->mouse.level_reads();
}
uint32_t Pc::mouse_position_sets() const {
  return s_->mouse.position_sets();
}

// --- Video ---

uint8_t Pc::bios_get_mode() const {
  return s_->video.mode();
}

void Pc::bios_set_mode(uint8_t mode) {
  // A mode the adapter refuses must leave the mouse driver's virtual screen as it was, so the two
  // stay in step.
  if (!s_->video.set_mode(mode)) return;
  // The driver's virtual screen: always 640 wide; mode 13h counts two units a pixel.
  const int height = s_->video.is_planar() ? s_->video.planar_height() : 200;
  s_->mouse.set_screen(640, height);
}

void Pc::load_8x8_font() {
  s_->video.load_8x8_font();
  // The font changes the row count, so the driver's height has to follow: 50 rows of 8 lines give
  // 640x400.
  if (s_->video.is_text()) s_->mouse.set_screen(640, s_->video.text_rows() * 8);
}

int Pc::text_rows() const {
  return s_->video.text_rows();
}
std::span<uint8_t> Pc::mode13_memory() {
  return s_->video.mode13();
}
std::span<uint8_t> Pc::planar_page(int page) {
  return s_->video.planar_page(page);
}
int Pc::planar_height() const {
  return s_->video.planar_height();
}
void Pc::set_visual_page(int page) {
  s_->video.set_visual_page(page);
}
int Pc::visual_page() const {
  return s_->video.visual_page();
}
std::span<uint16_t> Pc::text_cells() {
  return s_->video.text_cells();
}
void Pc::set_text_cursor(int column, int row, bool visible) {
  s_->video.set_text_cursor(column, row, visible);
}
Pc::TextCursor Pc::text_cursor() const {
  return s_->video.text_cursor();
}
void Pc::outp(uint16_t port, uint8_t value) {
  s_->video.outp(port, value);
}
uint8_t Pc::inp(uint16_t port) {
  return s_->video.inp(port);
}
std::array<uint8_t, 3> Pc::dac_entry(int index) const {
  return s_->video.dac_entry(index);
}
RgbFrame Pc::render() const {
  return s_->video.render();
}
bool Pc::take_screen_changed() {
  return s_->video.take_changed();
}

// --- Speaker ---

void Pc::sound(unsigned hz) {
  // The timer's divisor 1193182 / hz does not fit its 16 bits at 18 Hz and below: the speaker is
  // left as it was.
  if (hz <= 18) return;
  backend_->speaker(hz);
}
// Talks to the backend directly, since sound(0) would return early and leave the tone playing.
void Pc::nosound() {
  backend_->speaker(0);
}

// --- Memory, program end, random ---

uint32_t Pc::memAvail() const {
  return s_->mem_avail;
}
void Pc::set_memAvail(uint32_t bytes) {
  s_->mem_avail = bytes;
}

// Puts the machine back in order before unwinding: speaker off, no key repeating or held,
// 80-column text mode with the mouse's virtual screen to match. Leaving by exception runs the
// destructors on the way, such as PointerGrab's, so code between here and main must not swallow
// ProgramEnd.
void Pc::halt(int code) {
  nosound();
  s_->typematic.release_all();
  s_->held.clear();
  bios_set_mode(kModeText80);
  throw ProgramEnd{code};
}

void Pc::randomize() {
  // A fixed seed (tests, --seed) makes every run repeat; otherwise the time of day, packed like
  // DOS reports it (hours, minutes, seconds, hundredths), seeds the generator.
  if (s_->options.seed) {
    // With a fixed seed, each further call restarts the same sequence from its beginning.
    s_->seed = *s_->options.seed;
    return;
  }
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  const auto hundredths =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000 / 10;
  // One byte for each part, hours on top: 13:45:30.98 becomes 0x0D2D1E62.
  s_->seed = static_cast<uint32_t>(local.tm_hour) << 24 | static_cast<uint32_t>(local.tm_min) << 16 |
             static_cast<uint32_t>(local.tm_sec) << 8 | static_cast<uint32_t>(hundredths);
}

void Pc::set_seed(uint32_t seed) {
  s_->seed = seed;
}

// Steps the seed modulo 2^32, then scales it to the range by taking the high half of a 64-bit
// product; without the widening those upper bits would be lost. From seed 0 with n = 100, the
// first call makes the seed 1 and returns 0, the second makes it 134775814 and returns 3. The seed
// advances even when n is 0.
uint16_t Pc::random(uint16_t n) {
  s_->seed = s_->seed * 134775813u + 1u;
  return static_cast<uint16_t>((static_cast<uint64_t>(s_->seed) * n) >> 32);
}

Dos& Pc::dos() {
  return s_->dos;
}

// --- The user's requests ---

bool Pc::close_requested() const {
  return s_->close_requested;
}
void Pc::clear_close_request() {
  s_->close_requested = false;
}
bool Pc::take_close_key(KeyCode key) {
  constexpr uint8_t kAltF4Scan = 107;
  // Both halves must match: scan code 107 together with a character other than 0 is not taken for
  // the close key.
  if (key.ch != 0 || key.scan != kAltF4Scan) return false;
  clear_close_request();
  return true;
}
// The key is tried first; failing that, a latched request answers true whatever key was passed.
// Either way the latch is cleared, so one request is not reported twice through it.
bool Pc::take_close(KeyCode key) {
  if (take_close_key(key)) return true;
  if (!close_requested()) return false;
  clear_close_request();
  return true;
}

void Pc::host_close_request() {
  const uint32_t now = ticks();
  // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
  // ticks, within the 36 allowed, and the program ends here because halt() does not return.
  // clear_close_request() leaves last_close_tick alone, so a program that has answered the first
  // request can still be ended by a quick second one.
  if (s_->last_close_tick && now - *s_->last_close_tick <= kCloseAgainTicks) halt(0);
  // The interval runs from the latest request: with requests at ticks 0, 40 and 70, the second
  // only restarts it and the third, 30 ticks later, halts.
  s_->last_close_tick = now;
  s_->close_requested = true;
  s_->keys.push(KeyCode{0, kAltF4Scan});
}

// --- Notices ---

void Pc::notice(std::string_view cp866_text) {
  s_->notices.emplace_back(cp866_text);
  // One notice is added a call, so dropping one keeps the log within its limit. notice_count goes
  // on rising past that limit, which is why backends can compare it where the log's size would
  // stand still.
  if (s_->notices.size() > kNoticeLog) s_->notices.pop_front();
  ++s_->notice_count;
  s_->notice_tick = ticks();
}

std::string Pc::notice_now() {
  // The count check also keeps back() from being called on an empty deque. A notice shows while
  // its age is 0 to 36 ticks, again by a subtraction that survives the wrap.
  if (s_->notice_count == 0 || ticks() - s_->notice_tick >= kNoticeTicks) return {};
  return s_->notices.back();
}

const std::deque<std::string>& Pc::notices_posted() const {
  return s_->notices;
}
uint32_t Pc::notice_count() const {
  return s_->notice_count;
}

void Pc::set_open_file(std::string_view dos_name) {
  s_->open_file = dos_name;
}
const std::string& Pc::open_file() const {
  return s_->open_file;
}
void Pc::set_pointer_grab(bool grab) {
  s_->pointer_grab = grab;
}
bool Pc::pointer_grab() const {
  return s_->pointer_grab;
}

}  // namespace pc
