// The model set store: reading, writing and shrinking ".D3D" model sets.
#include "formats/models.h"

#include <algorithm>

namespace models {

void ReadModel(formats::ByteReader& F, T3DModel& Model) {
  const uint8_t L = std::min<uint8_t>(F.byte(), kMaxNameLength);
  Model.Name.clear();
  for (int i = 0; i < L; ++i) Model.Name.push_back(static_cast<char>(F.byte() ^ NameMask));
  const uint8_t C = F.byte();
  // A count above 30 cannot come from the editor; keep what fits and pass over the rest so that
  // the next record is read from its own first byte.
  Model.Count = std::min<uint8_t>(C, kMaxLines);
  for (int i = 0; i < C; ++i) {
    T3DPoint p;
    p.X = F.byte();
    p.Y = F.byte();
    p.Z = F.byte();
    if (i < kMaxLines) Model.Lines[static_cast<std::size_t>(i)] = p;
  }
}

void WriteModel(formats::ByteWriter& F, const T3DModel& Model) {
  const std::size_t L = std::min<std::size_t>(Model.Name.size(), kMaxNameLength);
  F.byte(static_cast<uint8_t>(L));
  for (std::size_t i = 0; i < L; ++i) F.byte(static_cast<uint8_t>(Model.Name[i]) ^ NameMask);
  const uint8_t C = std::min<uint8_t>(Model.Count, kMaxLines);
  F.byte(C);
  for (std::size_t i = 0; i < C; ++i) {
    F.byte(Model.Lines[i].X);
    F.byte(Model.Lines[i].Y);
    F.byte(Model.Lines[i].Z);
  }
}

bool decode_map(std::span<const uint8_t> bytes, TMap& Map) {
  formats::ByteReader F(bytes, formats::kDosPastEnd);
  Map.Count = F.byte();
  const int records = std::min<int>(Map.Count, kMaxModels);
  for (int i = 0; i < records; ++i) ReadModel(F, Map.Models[static_cast<std::size_t>(i)]);
  Map.ActiveModel = 1;
  const bool usable = Map.Count >= 1 && Map.Count <= kMaxModels;
  // A count above 10 is not left in the set: whoever looks at it anyway never runs past the ten
  // records that exist.
  Map.Count = static_cast<uint8_t>(records);
  // A set cut short holds bytes of 26 that were never written: it is as unusable as a bad count.
  return usable && !F.overran();
}

std::vector<uint8_t> encode_map(const TMap& Map) {
  formats::ByteWriter F;
  const uint8_t count = std::min<uint8_t>(Map.Count, kMaxModels);
  F.byte(count);
  for (std::size_t i = 0; i < count; ++i) WriteModel(F, Map.Models[i]);
  return F.take();
}

bool ReadMap(const pc::Dos& dos, std::string_view FileName, TMap& Map) {
  const auto bytes = read_file_bytes(dos, FileName);
  if (!bytes) return false;
  return decode_map(*bytes, Map);
}

bool WriteMap(const pc::Dos& dos, std::string_view FileName, const TMap& Map) {
  return write_file_bytes(dos, FileName, encode_map(Map));
}

void DeleteLine(T3DModel& M, int16_t Index) {
  const int count = std::min<int>(M.Count, kMaxLines);
  if (Index <= 0 || Index > count) return;
  for (int i = Index; i < count; ++i)
    M.Lines[static_cast<std::size_t>(i - 1)] = M.Lines[static_cast<std::size_t>(i)];
  M.Count = static_cast<uint8_t>(count - 1);
}

void DeleteModel(TMap& Map, int16_t Index) {
  const int count = std::min<int>(Map.Count, kMaxModels);
  if (Index <= 0 || Index > count) return;
  for (int i = Index; i < count; ++i)
    Map.Models[static_cast<std::size_t>(i - 1)] = Map.Models[static_cast<std::size_t>(i)];
  Map.Count = static_cast<uint8_t>(count - 1);
}

}  // namespace models
