// The BIOS keyboard buffer and the typematic repeat.
#include "pc/keyboard.h"

#include <array>

namespace pc {

char us_character(uint8_t scan) {
  // Scan codes 16..25 (Q..P), 30..38 (A..L) and 44..50 (Z..M) hold the letter rows; 2..11 the
  // digits 1..9 and 0.
  static constexpr std::array<char, 51> kUs = {0, 0, '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', 0,
                                               0, 0, 0,   'q', 'w', 'e', 'r', 't', 'y', 'u', 'i', 'o', 'p',
                                               0, 0, 0,   0,   'a', 's', 'd', 'f', 'g', 'h', 'j', 'k', 'l',
                                               0, 0, 0,   0,   0,   'z', 'x', 'c', 'v', 'b', 'n', 'm'};
  return scan < kUs.size() ? kUs[scan] : 0;
}

uint8_t us_scan(char c) {
  if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (c == 0) return 0;
  for (uint8_t scan = 1; scan < 51; ++scan)
    if (us_character(scan) == c) return scan;
  return 0;
}

bool KeyBuffer::push(KeyCode key) {
  if (count_ == kCapacity) return false;
  ring_[(head_ + count_) % kCapacity] = key;
  ++count_;
  return true;
}

uint8_t KeyBuffer::read_byte() {
  if (pending_scan_) {
    const uint8_t scan = *pending_scan_;
    pending_scan_.reset();
    return scan;
  }
  if (count_ == 0) return 0;
  const KeyCode key = ring_[head_];
  head_ = (head_ + 1) % kCapacity;
  --count_;
  if (key.ch == 0) pending_scan_ = key.scan;
  return key.ch;
}

KeyCode KeyBuffer::read_key() {
  if (pending_scan_) {
    const uint8_t scan = *pending_scan_;
    pending_scan_.reset();
    return KeyCode{0, scan};
  }
  if (count_ == 0) return KeyCode{};
  const KeyCode key = ring_[head_];
  head_ = (head_ + 1) % kCapacity;
  --count_;
  return key;
}

void KeyBuffer::flush() {
  head_ = count_ = 0;
  pending_scan_.reset();
}

uint32_t Typematic::repeats_due(uint32_t elapsed) {
  if (elapsed < kDelayTicks) return 0;
  // Ten a second after the delay; a tick is 65536 / 1193182 s, so this stays in integers.
  const uint64_t after = elapsed - kDelayTicks;
  return 1 + static_cast<uint32_t>(after * 10 * 65536 / 1193182);
}

bool Typematic::key_down(uint16_t key_id, KeyCode key, uint32_t now) {
  // A key that is already held does not restart the delay; a new key takes over the repeat.
  if (held_ && held_->id == key_id) return false;
  held_ = Held{key_id, key, now, 0};
  return true;
}

void Typematic::key_up(uint16_t key_id) {
  if (held_ && held_->id == key_id) held_.reset();
}

void Typematic::update(uint32_t now, KeyBuffer& buffer) {
  if (!held_) return;
  const uint32_t due = repeats_due(now - held_->since);
  if (due <= held_->repeats) return;
  held_->repeats = due;
  buffer.push(held_->key);
}

}  // namespace pc
