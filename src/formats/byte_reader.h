// The later edition's byte reader: one byte at a time from an open file, counting what it has
// consumed, and giving 0 (not the DOS Ctrl-Z) for every byte asked for past the end of the file.
#pragma once

#include <cstdint>

#include "pc/dos.h"

namespace later {

class ByteReader {
 public:
  // Starts at the file's current position with FPos 0 and FSize the file's size.
  explicit ByteReader(pc::File& file) : F(file), FSize(file.size()) {}

  uint8_t ByteRead();
  int16_t SimpRead();            // low byte first
  int16_t IntRead(int16_t Max);  // SimpRead clamped to 0..Max
  double ExtRead();              // eight bytes in memory (little-endian) order
  bool at_end() const { return FPos >= FSize; }
  // The file was seen at its end: every byte read from now on is 0.
  bool ended() const { return ended_; }

  pc::File& F;
  uint32_t FPos = 0;
  uint32_t FSize = 0;

 private:
  // Nothing moves the file on once it has ended, so the file layer need not be asked again.
  bool ended_ = false;
};

}  // namespace later
