// Our own 8x8 drawings of Є є Ї ї Ў ў № ¤ and the blank no-break space in the style of alt-8x8 (capitals 7
// rows high, or 5 under a mark, small letters rows 2..6 like its с, i and у), and the copy of the 8x16 ones.
#include "cp866.h"

#include <cstddef>
#include <string_view>

namespace fontconv {

namespace {

struct Drawing {
  uint8_t code;
  std::array<std::string_view, 8> rows;  // '#' a set pixel, the leftmost first
};

constexpr Drawing kDrawings[] = {
    {0xF2,  // Є: С with the middle bar
     {"..####..", ".##..##.", ".##.....", ".#####..", ".##.....", ".##..##.", "..####..", "........"}},
    {0xF3,  // є: с with the middle bar
     {"........", "........", "..####..", ".##..##.", ".####...", ".##..##.", "..####..", "........"}},
    {0xF4,  // Ї: I under two dots
     {".#..#...", "........", ".####...", "..##....", "..##....", "..##....", ".####...", "........"}},
    {0xF5,  // ї: i with two dots in place of one
     {".#..#...", "........", ".###....", "..##....", "..##....", "..##....", ".####...", "........"}},
    {0xF6,  // Ў: У under a wide breve
     {".#....#.", "..####..", ".##..##.", ".##..##.", "..#####.", ".....##.", "..####..", "........"}},
    {0xF7,  // ў: у under a narrow breve
     {"..#..#..", "...##...", ".##..##.", ".##..##.", "..#####.", ".....##.", "..####..", "........"}},
    {0xFC,  // №: N, a small raised o and the bar under it
     {"#..#....", "##.#..#.", "##.#.#.#", "#.##..#.", "#.##....", "#..#.###", "#..#....", "........"}},
    {0xFD,  // ¤: a ring with four spokes
     {"........", "##...##.", ".#####..", ".#...#..", ".#...#..", ".#####..", "##...##.", "........"}},
    {0xFF,  // the no-break space: blank (alt-8x8 has a bracket there)
     {"........", "........", "........", "........", "........", "........", "........", "........"}},
};

uint8_t row_bits(std::string_view row) {
  uint8_t bits = 0;
  for (std::size_t i = 0; i < 8 && i < row.size(); ++i)
    if (row[i] == '#') bits |= static_cast<uint8_t>(0x80 >> i);
  return bits;
}

}  // namespace

void apply_cp866_8x8(Psf1Font& font) {
  for (const Drawing& d : kDrawings)
    for (std::size_t r = 0; r < 8; ++r) font.glyphs[d.code * 8u + r] = row_bits(d.rows[r]);
}

void apply_cp866_from(Psf1Font& font, const Psf1Font& donor) {
  const auto h = static_cast<std::size_t>(font.height);
  for (const uint8_t code : kCp866Codes)
    for (std::size_t r = 0; r < h; ++r) font.glyphs[code * h + r] = donor.glyphs[code * h + r];
}

}  // namespace fontconv
