// The BIOS keyboard buffer (15 keys, DOS read semantics) and the typematic repeat of a held key.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace pc {

// One BIOS key: the character byte (0 for an extended key) and its scan code.
struct KeyCode {
  uint8_t ch = 0;
  uint8_t scan = 0;
};

// The character a US keyboard gives for the scan code of a letter key ('a'..'z') or a digit key of
// the top row ('1'..'9', '0'); 0 for every other scan code. Lets a program act on where a key is,
// whatever the layout made of it.
char us_character(uint8_t scan);
// The other way: the scan code of the key a US keyboard types `c` with ('a'..'z', 'A'..'Z', the
// digits); 0 for every other character.
uint8_t us_scan(char c);

class KeyBuffer {
 public:
  static constexpr int kCapacity = 15;  // the BIOS ring of 16 words keeps one free

  // False when the buffer is full and the key is dropped.
  bool push(KeyCode key);
  bool has_byte() const { return pending_scan_.has_value() || count_ > 0; }
  // The next byte as DOS hands it out: an extended key gives 0 now and its scan code next time.
  // Only call when has_byte().
  uint8_t read_byte();
  // The next whole key as INT 16h hands it out: character and scan code together (an extended key
  // whose 0 byte was already read gives ch 0 and its scan code). Only call when has_byte().
  KeyCode read_key();
  void flush();
  int count() const { return count_; }

 private:
  std::array<KeyCode, kCapacity> ring_{};
  int head_ = 0, count_ = 0;
  std::optional<uint8_t> pending_scan_;
};

// Repeats the most recently pressed key while it is held: the first repeat after kDelayTicks,
// then ten a second. Worked out from BIOS ticks so a headless run repeats exactly like a window.
class Typematic {
 public:
  static constexpr uint32_t kDelayTicks = 9;  // 0.49 s

  // Repeats due after a key has been held `elapsed` ticks (0 before the delay).
  static uint32_t repeats_due(uint32_t elapsed);

  // False when that key is already held (a host repeat of the press): nothing changes then.
  bool key_down(uint16_t key_id, KeyCode key, uint32_t now);
  void key_up(uint16_t key_id);
  void release_all() { held_.reset(); }
  // Pushes the repeats that fell due up to `now` (at most one a call, like a keyboard that does
  // not queue repeats the computer missed).
  void update(uint32_t now, KeyBuffer& buffer);

 private:
  struct Held {
    uint16_t id;
    KeyCode key;
    uint32_t since;
    uint32_t repeats;
  };
  std::optional<Held> held_;
};

}  // namespace pc
