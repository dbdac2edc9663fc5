// Reading, comparing and writing the later edition's track, model set and objects files.
#include "later/track.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>

namespace later {

using formats::ByteReader;

namespace {

// Moves tracks, model sets and object lists between their files and memory, and tells whether the
// files still match a track in memory. OpenMap loads the track file first and then its two
// companions, whose names are derived from the track's. EqualMap walks the same files through the
// same record readers, so limits applied while loading do not show up as differences. The byte
// builders at the end put out the fields in the order the readers take them, so reader, comparison
// and builder must change together.
constexpr double kHeadingScale = std::numbers::pi / 128.0;

std::optional<pc::File> open(const pc::Dos& dos, std::string_view name) {
  // A track that was never saved has an empty file name; it counts as not openable without asking
  // DOS.
  if (name.empty()) return std::nullopt;
  return pc::File::open_read(dos, name);
}

// One segment as stored: the first word carries the kind in its two top bits.
TSegment ReadSegment(ByteReader& in) {
  TSegment s;
  // Made unsigned so that the shift brings the kind down as 0..3. The word 0x8064 gives kind 2 and
  // X1 100.
  const auto first = static_cast<uint16_t>(in.integer());
  s.Kind = static_cast<TKind>(first >> 14);
  s.X1 = std::min<int16_t>(static_cast<int16_t>(first & 0x3FFF), kMaxCoord);
  s.Y1 = in.integer_within(kMaxCoord);
  s.X2 = in.integer_within(kMaxCoord);
  s.Y2 = in.integer_within(kMaxCoord);
  return s;
}

TRect ReadRect(ByteReader& in) {
  TRect r;
  r.X1 = in.integer_within(kMaxCoord);
  r.Y1 = in.integer_within(kMaxCoord);
  r.X2 = in.integer_within(kMaxCoord);
  r.Y2 = in.integer_within(kMaxCoord);
  return r;
}

uint8_t ReadColour(ByteReader& in) {
  return std::min<uint8_t>(in.byte(), 63);
}

// One model record; a name longer than 15 bytes keeps its first 15 and skips the rest, so the
// fields after it are still read from their places.
void ReadModel(ByteReader& in, TModel& m) {
  // NameLen keeps the stored length even when Name is cut: a stored 20 leaves NameLen 20 and 15
  // characters in Name.
  m.NameLen = in.byte();
  m.Name.clear();
  for (int i = 0; i < m.NameLen; ++i) {
    const auto c = in.byte();
    if (i < kMaxModelName) m.Name.push_back(static_cast<char>(c));
  }
  // The cap keeps the loop inside Lines; entries from Count on keep whatever they held before.
  m.Count = std::min<uint8_t>(in.byte(), kMaxModelLines);
  for (int i = 0; i < m.Count; ++i)
    for (auto& b : m.Lines[static_cast<std::size_t>(i)]) b = in.byte();
}

void ReadModels(ByteReader& in, TModels& mods) {
  mods.Count = std::min<uint8_t>(in.byte(), kMaxModels);
  for (int i = 0; i < mods.Count; ++i) ReadModel(in, mods.Models[static_cast<std::size_t>(i)]);
}

TObject ReadObject(ByteReader& in) {
  TObject o;
  o.Model = std::min<uint8_t>(in.byte(), kMaxObjectModel);
  o.X = in.integer_within(kMaxCoord);
  o.Y = in.integer_within(kMaxCoord);
  o.Angle = in.real();
  return o;
}

// `n` records one after the other. Once the file has ended every byte reads 0, so every record
// from there on is the one read from zeros: it is read once and copied (a count from the file may
// ask for thousands it does not hold).
template <class Read>
auto ReadRecords(ByteReader& in, int n, Read read) {
  // decltype only names the record type; nothing is read here.
  std::vector<decltype(read(in))> out;
  out.reserve(static_cast<std::size_t>(std::max(n, 0)));
  while (static_cast<int>(out.size()) < n) {
    // Tested before each record, so the one that crosses the end of the file is still read
    // normally, with zeros for its missing bytes. If n is 1000 and the overrun shows after 4
    // records, one more read supplies the other 996.
    if (in.overran()) {
      const auto zero = read(in);
      out.resize(static_cast<std::size_t>(n), zero);
      break;
    }
    out.push_back(read(in));
  }
  return out;
}

// The records in the file against `want`, read as ReadRecords reads them.
template <class T, class Read, class Same>
bool EqualRecords(ByteReader& in, const std::vector<T>& want, Read read, Same same) {
  // The number of records comes from `want`, so the caller must already have compared it with the
  // count in the file. After a mismatch the reader stands somewhere inside the list and the
  // comparison cannot go on.
  for (std::size_t i = 0; i < want.size(); ++i) {
    if (in.overran()) {
      const T zero = read(in);
      return std::all_of(want.begin() + static_cast<std::ptrdiff_t>(i), want.end(),
                         [&](const T& w) { return same(zero, w); });
    }
    if (!same(read(in), want[i])) return false;
  }
  return true;
}

void ReadObjectList(ByteReader& in, std::vector<TObject>& objects) {
  const int m = in.integer_within(kMaxObjects);
  objects = ReadRecords(in, m, ReadObject);
}

bool SameModel(const TModel& a, const TModel& b) {
  if (a.NameLen != b.NameLen || a.Name != b.Name || a.Count != b.Count) return false;
  // Only the lines in use are compared, since those past Count may hold leftovers.
  return std::equal(a.Lines.begin(), a.Lines.begin() + a.Count, b.Lines.begin());
}

bool SameObject(const TObject& a, const TObject& b) {
  return a.Model == b.Model && a.X == b.X && a.Y == b.Y && same_double(a.Angle, b.Angle);
}

bool SameModels(const TModels& a, const TModels& b) {
  if (a.Count != b.Count) return false;
  for (int i = 0; i < a.Count; ++i)
    if (!SameModel(a.Models[static_cast<std::size_t>(i)], b.Models[static_cast<std::size_t>(i)]))
      return false;
  return true;
}

bool SameObjects(const std::vector<TObject>& a, const std::vector<TObject>& b) {
  // The form with both ends given also finds lists of different length unequal.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), SameObject);
}

// The track part of the file against memory, field by field, read with the same clamps as loading.
bool EqualTrackPart(ByteReader& in, const TTrack& t) {
  const int n = in.integer_within(kMaxSegments);
  // Checked before any segment is read: with another count, the fields after the list would be
  // taken from the wrong places.
  if (static_cast<std::size_t>(n) != t.Segments.size()) return false;
  if (!EqualRecords(in, t.Segments, ReadSegment, std::equal_to<TSegment>())) return false;
  // Evaluated left to right, so StartX is read before StartY; a mismatch skips the second read,
  // which does no harm because the comparison ends there.
  if (in.integer_within(kMaxCoord) != t.StartX || in.integer_within(kMaxCoord) != t.StartY) return false;
  // Compared as the stored byte, so a heading in memory matches when it rounds to the same 1/256
  // of a turn.
  if (in.byte() != HeadingByte(t.Heading)) return false;
  if (ReadRect(in) != t.Finish) return false;
  // Has to be consumed to reach the colours, but its value does not count as a difference.
  in.byte();  // reserved
  for (std::size_t i = 0; i < 4; ++i) {
    const auto r = ReadColour(in), g = ReadColour(in), b = ReadColour(in);
    if (r != t.R[i] || g != t.G[i] || b != t.B[i]) return false;
  }
  // The comparison stops here, so result blocks appended behind the track part do not make the
  // track differ.
  return in.byte() == t.He;
}

bool IsNewTrack(const TTrack& t) {
  // Pal is left out of the test because it is derived from R, G and B.
  const TTrack fresh = NewTrack();
  return t.Segments.empty() && t.StartX == fresh.StartX && t.StartY == fresh.StartY && t.Heading == 0.0 &&
         t.Finish == fresh.Finish && t.R == fresh.R && t.G == fresh.G && t.B == fresh.B && t.He == fresh.He &&
         t.Mods.Count == 0 && t.Objects.empty();
}

}  // namespace

TTrack NewTrack() {
  TTrack t;
  for (std::size_t i = 0; i < 4; ++i) t.Pal[i + 1] = {t.R[i], t.G[i], t.B[i]};
  // Entry 5 is entry 2 at half strength, rounded down: 63 becomes 31.
  t.Pal[5] = {static_cast<uint8_t>(t.R[1] >> 1), static_cast<uint8_t>(t.G[1] >> 1),
              static_cast<uint8_t>(t.B[1] >> 1)};
  return t;
}

// Inverse of the scaling in StandRead: pi/2 gives 64, and a byte that was loaded comes back
// unchanged.
uint8_t HeadingByte(double heading) {
  const double b = std::nearbyint(heading / kHeadingScale);
  if (!std::isfinite(b)) return 0;
  // fmod keeps the sign, so 256 is added before the low byte is taken: -pi/2 gives -64, then 192.
  // A full turn gives 256, which the mask brings to 0.
  return static_cast<uint8_t>(static_cast<int64_t>(std::fmod(b, 256.0) + 256.0) & 0xFF);
}

std::string CompanionName(std::string_view FileName, std::string_view ext) {
  // The first dot counts: "A.TRK" and "A" both give "A.D3D" for the extension "D3D".
  const auto dot = FileName.find('.');
  std::string name(dot == std::string_view::npos ? FileName : FileName.substr(0, dot + 1));
  if (dot == std::string_view::npos) name += '.';
  name += ext;
  return name;
}

// Leaves the reader on the first byte after the track part, where the results browser begins
// reading blocks. Mods and Objects are not touched.
void StandRead(ByteReader& in, TTrack& t) {
  const int n = in.integer_within(kMaxSegments);
  t.Segments = ReadRecords(in, n, ReadSegment);
  t.StartX = in.integer_within(kMaxCoord);
  t.StartY = in.integer_within(kMaxCoord);
  t.Heading = in.byte() * kHeadingScale;
  t.Finish = ReadRect(in);
  in.byte();  // reserved
  for (std::size_t i = 0; i < 4; ++i) {
    t.R[i] = ReadColour(in);
    t.G[i] = ReadColour(in);
    t.B[i] = ReadColour(in);
    t.Pal[i + 1] = {t.R[i], t.G[i], t.B[i]};
  }
  t.Pal[5] = {static_cast<uint8_t>(t.R[1] >> 1), static_cast<uint8_t>(t.G[1] >> 1),
              static_cast<uint8_t>(t.B[1] >> 1)};
  t.He = in.byte();
}

bool ReadMod(const pc::Dos& dos, std::string_view FileName, TModels& mods) {
  auto f = open(dos, FileName);
  // On failure `mods` stays as it was, so the caller decides what a missing file means.
  if (!f) return false;
  ByteReader in(*f, formats::kZeroPastEnd);
  ReadModels(in, mods);
  return true;
}

bool ReadObjects(const pc::Dos& dos, std::string_view FileName, std::vector<TObject>& objects) {
  auto f = open(dos, FileName);
  if (!f) return false;
  ByteReader in(*f, formats::kZeroPastEnd);
  ReadObjectList(in, objects);
  return true;
}

// Only the track file is required; when it cannot be opened, `track` keeps its old contents.
bool OpenMap(const pc::Dos& dos, std::string_view FileName, TTrack& track) {
  {
    auto f = open(dos, FileName);
    if (!f) return false;
    ByteReader in(*f, formats::kZeroPastEnd);
    StandRead(in, track);
  }
  // Without this reset a track with no model file would keep the models of the one loaded before
  // it.
  if (!ReadMod(dos, CompanionName(FileName, "D3D"), track.Mods)) track.Mods.Count = 0;
  if (!ReadObjects(dos, CompanionName(FileName, "RCM"), track.Objects)) track.Objects.clear();
  return true;
}

bool EqualMap(const pc::Dos& dos, std::string_view FileName, const TTrack& track) {
  // With no file to compare against, the track matches only while it is still as NewTrack makes
  // it.
  if (FileName.empty()) return IsNewTrack(track);
  {
    auto f = open(dos, FileName);
    if (!f) return false;
    ByteReader in(*f, formats::kZeroPastEnd);
    if (!EqualTrackPart(in, track)) return false;
  }
  // A missing companion file was loaded as "none"; it still matches a track that has none.
  TModels mods;
  if (ReadMod(dos, CompanionName(FileName, "D3D"), mods)) {
    if (!SameModels(mods, track.Mods)) return false;
  } else if (track.Mods.Count != 0) {
    return false;
  }
  std::vector<TObject> objects;
  if (ReadObjects(dos, CompanionName(FileName, "RCM"), objects)) return SameObjects(objects, track.Objects);
  return track.Objects.empty();
}

// Gives only the track part, 29 bytes plus 8 for each segment, so 10 segments take 109. Results
// stored behind it in a file are not included.
Bytes TrackBytes(const TTrack& t) {
  Bytes out;
  put_u16le(out, static_cast<uint16_t>(t.Segments.size()));
  for (const auto& s : t.Segments) {
    // The mask keeps X1 out of the two kind bits: kind 2 with X1 100 becomes 0x8064.
    put_u16le(out, static_cast<uint16_t>((static_cast<uint16_t>(s.X1) & 0x3FFF) | (s.Kind << 14)));
    put_u16le(out, static_cast<uint16_t>(s.Y1));
    put_u16le(out, static_cast<uint16_t>(s.X2));
    put_u16le(out, static_cast<uint16_t>(s.Y2));
  }
  put_u16le(out, static_cast<uint16_t>(t.StartX));
  put_u16le(out, static_cast<uint16_t>(t.StartY));
  put_u8(out, HeadingByte(t.Heading));
  for (const int16_t v : {t.Finish.X1, t.Finish.Y1, t.Finish.X2, t.Finish.Y2})
    put_u16le(out, static_cast<uint16_t>(v));
  put_u8(out, 0);
  for (std::size_t i = 0; i < 4; ++i) {
    put_u8(out, t.R[i]);
    put_u8(out, t.G[i]);
    put_u8(out, t.B[i]);
  }
  put_u8(out, t.He);
  return out;
}

Bytes ModelBytes(const TModels& mods) {
  Bytes out;
  put_u8(out, mods.Count);
  for (int i = 0; i < mods.Count; ++i) {
    const auto& m = mods.Models[static_cast<std::size_t>(i)];
    // Uses the length of the name as kept, not NameLen, so that the length byte matches the
    // characters that follow.
    put_u8(out, static_cast<uint8_t>(m.Name.size()));
    for (const char c : m.Name) put_u8(out, static_cast<uint8_t>(c));
    put_u8(out, m.Count);
    for (int k = 0; k < m.Count; ++k)
      for (const auto b : m.Lines[static_cast<std::size_t>(k)]) put_u8(out, b);
  }
  return out;
}

Bytes ObjectBytes(const std::vector<TObject>& objects) {
  Bytes out;
  put_u16le(out, static_cast<uint16_t>(objects.size()));
  for (const auto& o : objects) {
    // An object takes 13 bytes: the model, two words and the angle as a double.
    put_u8(out, o.Model);
    put_u16le(out, static_cast<uint16_t>(o.X));
    put_u16le(out, static_cast<uint16_t>(o.Y));
    put_double(out, o.Angle);
  }
  return out;
}

}  // namespace later
