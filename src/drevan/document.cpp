// Track bytes to the editor's document and back (see document.h).
#include "drevan/document.h"

#include <algorithm>

#include "formats/byte_stream.h"
#include "text/i18n.h"

namespace drevan {

namespace {

constexpr uint8_t kEnd = 26;  // the byte a DOS reader takes for the end of a file

// Walks result blocks of the later edition from `pos` to the end; their count, or nullopt when
// the bytes there are not whole, valid blocks.
std::optional<std::size_t> later_results(std::span<const uint8_t> b, std::size_t pos) {
  // A block is 'R', two bytes holding T, 4 * (T + 1) bytes, a length L of at most 15 with L bytes
  // after it, one byte below 4, and 24 more. T = 300 and L = 5 take 3 + 1204 + 6 + 25 = 1238
  // bytes. Starting exactly at the end gives a count of 0, not nullopt.
  std::size_t count = 0;
  while (pos < b.size()) {
    if (b[pos] != 'R' || pos + 3 > b.size()) return std::nullopt;
    const uint8_t t1 = b[pos + 1], t2 = b[pos + 2];
    // T has 13 bits, and bits 5 to 7 are stored in both bytes, so the two copies must agree. For T
    // = 300, t1 is 44 and t2 is 9: 44 >> 5 and 9 & 7 are both 1.
    if ((t2 & 7) != (t1 >> 5)) return std::nullopt;
    const std::size_t T = (static_cast<std::size_t>(t2) << 5) | t1;
    pos += 3 + 4 * (T + 1);
    if (pos >= b.size()) return std::nullopt;
    const uint8_t L = b[pos];
    if (L > 15) return std::nullopt;
    pos += 1 + L;
    if (pos >= b.size() || b[pos] >= 4) return std::nullopt;
    pos += 1 + 24;
    if (pos > b.size()) return std::nullopt;
    ++count;
  }
  return count;
}

}  // namespace

Document new_document() {
  return Document{};
}

bool has_record(const Document& doc) {
  return doc.format == Format::kCurrent && !doc.tail.empty() && doc.tail[0] == kestrun::kRecordMarker;
}

std::size_t result_count(const Document& doc) {
  if (doc.format != Format::kLater) return 0;
  // The tail of a later document starts at its first block, hence position 0.
  return later_results(doc.tail, 0).value_or(0);
}

// Colours, `He`, the format and the tail are left out of the comparison.
bool same_geometry(const Document& a, const Document& b) {
  return a.segments == b.segments && a.startx == b.startx && a.starty == b.starty && a.heading == b.heading &&
         a.finish == b.finish;
}

std::optional<Document> decode_document(std::span<const uint8_t> bytes, std::string& problem) {
  formats::ByteReader in(bytes, formats::kDosPastEnd);
  Document d;
  const uint16_t n = in.word();
  if (bytes.size() < 2) {
    problem = text::tr("файл слишком короткий для трассы");
    return std::nullopt;
  }
  if (n > kMaxLaterSegments) {
    problem = text::tr("это не трасса: в ней ") + std::to_string(n) + text::tr(" отрезков");
    return std::nullopt;
  }
  // The 15 bytes are the count (2), start (4), heading (1) and finish (8); five segments make 55
  // in all.
  const std::size_t geometry = 15 + 8 * static_cast<std::size_t>(n);
  if (bytes.size() < geometry) {
    problem = text::tr("файл обрывается внутри трассы");
    return std::nullopt;
  }
  d.segments.resize(n);
  // A braced list is evaluated left to right, so the words are taken in file order.
  for (kestrun::Lines& l : d.segments) l = {in.word(), in.word(), in.word(), in.word()};
  d.startx = in.integer();
  d.starty = in.integer();
  d.heading = in.byte();
  d.finish = {in.word(), in.word(), in.word(), in.word()};
  const std::span<const uint8_t> rest = bytes.subspan(geometry);
  // Reads `rest` unchecked, so the size must be tested before the call: three sets reach rest[9],
  // four reach rest[12].
  const auto colours = [&](int sets) {
    for (int s = 0; s < sets; ++s) d.colours[s] = {rest[1 + 3 * s], rest[2 + 3 * s], rest[3 + 3 * s]};
  };
  // Tested before the later layout, so the marker decides when the bytes would fit both.
  if (rest.size() >= 11 && rest[10] == kestrun::kFormatMarker && rest[0] != kEnd &&
      n <= kestrun::kMaxSegments) {
    d.format = Format::kCurrent;
    d.reserved = rest[0];
    colours(3);
    d.tail.assign(rest.begin() + 11, rest.end());
    return d;
  }
  // The 14 bytes are the reserved byte, four colour sets and `He`. Nothing after them still
  // passes, as zero results; one broken block rejects the layout.
  if (rest.size() >= 14 && later_results(bytes, geometry + 14)) {
    d.format = Format::kLater;
    d.reserved = rest[0];
    colours(4);
    d.He = rest[13];
    d.tail.assign(rest.begin() + 14, rest.end());
    return d;
  }
  // Only the later layout may exceed kMaxSegments.
  if (n > kestrun::kMaxSegments) {
    problem = text::tr("это не трасса: в ней ") + std::to_string(n) + text::tr(" отрезков");
    return std::nullopt;
  }
  // The old format: geometry only, perhaps a colour block without its marker, whose colours stay.
  d.format = Format::kOld;
  if (rest.size() >= 10 && rest[0] != kEnd) colours(3);
  return d;
}

std::vector<uint8_t> encode_document(const Document& doc, Format format, bool drop_record) {
  formats::ByteWriter out;
  out.word(static_cast<uint16_t>(doc.segments.size()));
  for (const kestrun::Lines& l : doc.segments) {
    out.word(l.X1);
    out.word(l.Y1);
    out.word(l.X2);
    out.word(l.Y2);
  }
  out.integer(doc.startx);
  out.integer(doc.starty);
  out.byte(doc.heading);
  for (const uint16_t w : {doc.finish.X1, doc.finish.Y1, doc.finish.X2, doc.finish.Y2}) out.word(w);
  out.byte(doc.reserved);
  // kOld is written exactly like kCurrent, with three sets and the marker.
  const int sets = format == Format::kLater ? 4 : 3;
  for (int s = 0; s < sets; ++s) {
    out.byte(doc.colours[s].r);
    out.byte(doc.colours[s].g);
    out.byte(doc.colours[s].b);
  }
  if (format == Format::kLater) {
    out.byte(doc.He);
    // The tail is copied only between equal layouts, so a conversion leaves it out; `drop_record`
    // has no effect here.
    if (doc.format == Format::kLater) out.bytes(doc.tail);
  } else {
    out.byte(kestrun::kFormatMarker);
    // Dropping a record drops the whole tail, while a tail that doesn't begin with the record
    // marker is kept.
    if (doc.format == Format::kCurrent && !(drop_record && has_record(doc))) out.bytes(doc.tail);
  }
  return out.take();
}

kestrun::Track to_track(const Document& doc, std::string_view name) {
  kestrun::Track t;
  // Segments past kMaxSegments are cut off, which bounds the copy into `lin`.
  t.col = static_cast<uint16_t>(std::min<std::size_t>(doc.segments.size(), kestrun::kMaxSegments));
  std::copy_n(doc.segments.begin(), t.col, t.lin.begin());
  t.startx = doc.startx;
  t.starty = doc.starty;
  t.alpha = doc.heading;
  t.tpr = doc.finish;
  t.fin = kestrun::finish_sides(t.tpr);
  for (int s = 0; s < 3; ++s) {
    t.r[s] = doc.colours[s].r;
    t.g[s] = doc.colours[s].g;
    t.b[s] = doc.colours[s].b;
  }
  // Set for every format, so an old document's colours count too.
  t.iscolor = t.qcolors = true;
  t.name = std::string(name);
  return t;
}

}  // namespace drevan
