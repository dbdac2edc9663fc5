// The keys held down now, by their scan code: what a program that steers with a held key asks
// for, where the keyboard buffer only gets the press and the typematic repeats of the last key.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace pc {

class HeldKeys {
 public:
  // A host key went down (its repeats by the host are the same key: kept once).
  void down(uint16_t key_id, uint8_t scan) {
    if (std::none_of(keys_.begin(), keys_.end(), [&](const Key& k) { return k.id == key_id; }))
      keys_.push_back({key_id, scan});
  }
  void up(uint16_t key_id) {
    std::erase_if(keys_, [&](const Key& k) { return k.id == key_id; });
  }
  void clear() { keys_.clear(); }
  // Some key with this scan code is down (the arrow and its keypad twin give the same code).
  bool held(uint8_t scan) const {
    return std::any_of(keys_.begin(), keys_.end(), [&](const Key& k) { return k.scan == scan; });
  }

 private:
  struct Key {
    uint16_t id;
    uint8_t scan;
  };
  std::vector<Key> keys_;
};

}  // namespace pc
