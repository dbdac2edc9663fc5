// Code page 866 text: every text of the suite is stored as CP866 bytes. Literals are written in
// UTF-8 in the source and converted at compile time with the _cp suffix:
//   std::string_view s = "Не хватает памяти"_cp;
// Text that leaves for the host (terminal, window title, PNG metadata) goes back through to_utf8.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace text {

// CP866 code of a Unicode code point, or nullopt when the code page has no such character.
constexpr std::optional<uint8_t> cp866_from_unicode(char32_t u) {
  if (u < 0x80) return static_cast<uint8_t>(u);
  if (u >= 0x410 && u <= 0x42F) return static_cast<uint8_t>(0x80 + (u - 0x410));  // А..Я
  if (u >= 0x430 && u <= 0x43F) return static_cast<uint8_t>(0xA0 + (u - 0x430));  // а..п
  if (u >= 0x440 && u <= 0x44F) return static_cast<uint8_t>(0xE0 + (u - 0x440));  // р..я
  switch (u) {
    case 0x401:
      return 0xF0;  // Ё
    case 0x451:
      return 0xF1;  // ё
    case 0x404:
      return 0xF2;  // Є
    case 0x454:
      return 0xF3;  // є
    case 0x407:
      return 0xF4;  // Ї
    case 0x457:
      return 0xF5;  // ї
    case 0x40E:
      return 0xF6;  // Ў
    case 0x45E:
      return 0xF7;  // ў
    case 0xB0:
      return 0xF8;  // °
    case 0x2219:
      return 0xF9;  // ∙
    case 0xB7:
      return 0xFA;  // ·
    case 0x221A:
      return 0xFB;  // √
    case 0x2116:
      return 0xFC;  // №
    case 0xA4:
      return 0xFD;  // ¤
    case 0x25A0:
      return 0xFE;  // ■
    case 0xA0:
      return 0xFF;  // no-break space
    default:
      break;
  }
  // Box drawing and block characters B0..DF.
  constexpr char32_t kBox[48] = {
      0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
      0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
      0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
      0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580};
  for (int i = 0; i < 48; ++i)
    if (kBox[i] == u) return static_cast<uint8_t>(0xB0 + i);
  return std::nullopt;
}

// Unicode code point of a CP866 byte.
// The table behind unicode_from_cp866, made once at compile time by inverting cp866_from_unicode.
inline constexpr auto kUnicodeOfCp866 = [] {
  std::array<char32_t, 256> table{};
  for (int c = 0; c < 0x80; ++c) table[c] = static_cast<char32_t>(c);
  for (int c = 0x80; c < 0x100; ++c) table[c] = U'?';
  for (char32_t u = 0x25FF; u >= 0x80; --u) {  // downwards: the lowest code point wins, as before
    const auto code = cp866_from_unicode(u);
    if (code && *code >= 0x80) table[*code] = u;
  }
  return table;
}();

constexpr char32_t unicode_from_cp866(uint8_t c) {
  return kUnicodeOfCp866[c];
}

// Decodes one UTF-8 sequence starting at s[i]; advances i. Malformed input yields U+FFFD.
constexpr char32_t next_utf8(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<uint8_t>(s[i++]);
  if (b0 < 0x80) return b0;
  int extra = (b0 >= 0xF0) ? 3 : (b0 >= 0xE0) ? 2 : (b0 >= 0xC0) ? 1 : -1;
  if (extra < 0) return 0xFFFD;
  char32_t u = b0 & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    if (i >= s.size() || (static_cast<uint8_t>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    u = (u << 6) | (static_cast<uint8_t>(s[i++]) & 0x3F);
  }
  return u;
}

// Converts UTF-8 to CP866; characters outside the code page become '?'.
inline std::string from_utf8(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto code = cp866_from_unicode(next_utf8(utf8, i));
    out.push_back(static_cast<char>(code ? *code : '?'));
  }
  return out;
}

// Converts CP866 bytes to UTF-8 for the host.
inline std::string to_utf8(std::string_view cp866) {
  std::string out;
  for (const char ch : cp866) {
    const char32_t u = unicode_from_cp866(static_cast<uint8_t>(ch));
    if (u < 0x80) {
      out.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (u >> 6)));
      out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (u >> 12)));
      out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
  }
  return out;
}

// A UTF-8 literal converted to CP866 at compile time (see the _cp suffix below).
template <std::size_t N>
struct Cp866Literal {
  char data[N]{};
  std::size_t size = 0;
  constexpr Cp866Literal(const char (&utf8)[N]) {  // NOLINT: implicit by design
    std::string_view s(utf8, N - 1);
    for (std::size_t i = 0; i < s.size();) {
      const auto code = cp866_from_unicode(next_utf8(s, i));
      data[size++] = static_cast<char>(code ? *code : '?');
    }
  }
  constexpr std::string_view view() const { return {data, size}; }
};

namespace literals {
template <Cp866Literal L>
constexpr std::string_view operator""_cp() {
  return L.view();
}
}  // namespace literals

}  // namespace text

using namespace text::literals;  // NOLINT: the _cp suffix is used everywhere
