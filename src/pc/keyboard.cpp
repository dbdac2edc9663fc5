// The BIOS keyboard buffer and the typematic repeat.
#include "pc/keyboard.h"

namespace pc {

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
