// rctool info on the scenery files: a model set (.D3D) with its models and segments, and an
// object list (.RCM) with its objects and colour, each with the verdict of the game's readers.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "cli.h"
#include "files.h"
#include "formats/byte_stream.h"
#include "formats/models.h"
#include "formats/objects.h"
#include "info.h"

namespace rctool {

namespace {

// Lists one model record: its name, its segment count and the segments the file holds.
void dump_model(formats::ByteReader& in, int m, const InfoOptions& options) {
  const uint8_t stored_length = in.byte();
  const int length = std::min<int>(stored_length, models::kMaxNameLength);
  std::string name;
  for (int i = 0; i < length; ++i) name.push_back(static_cast<char>(in.byte() ^ models::NameMask));
  const uint8_t lines = in.byte();
  std::printf("  model %d: \"%s\", %u segments%s%s\n", m, printable(name).c_str(), lines,
              stored_length > models::kMaxNameLength ? " (name length above 16: read as 16)" : "",
              lines > models::kMaxLines ? " (more than 30: only the first 30 are kept)" : "");
  // Only the segments the file holds are listed.
  const int held = std::min<int>(lines, static_cast<int>(in.rest().size() / 3));
  for (int i = 1; i <= held; ++i) {
    const models::T3DPoint p{in.byte(), in.byte(), in.byte()};
    if (!options.brief && i <= models::kMaxLines)
      std::printf("    %2d (%d, %d, %d) - (%d, %d, %d)\n", i, p.x0(), p.y0(), p.z0(), p.x1(), p.y1(), p.z1());
  }
  if (held < lines) {
    std::printf("    the file ends after %d of its %u segments\n", held, lines);
    in.skip(3);  // past the end: the record is marked as cut short
  }
}

}  // namespace

int info_models(const std::string& path, const std::vector<uint8_t>& bytes, const InfoOptions& options) {
  std::printf("%s: model set, %zu bytes\n", shown(path).c_str(), bytes.size());
  formats::ByteReader in(bytes, formats::kDosPastEnd);
  const uint8_t count = in.byte();
  std::printf("models: %u\n", count);
  const int listed = std::min<int>(count, models::kMaxModels);
  for (int m = 1; m <= listed && !in.overran(); ++m) dump_model(in, m, options);
  if (in.overran())
    std::puts("note: the file ends inside a model record");
  else if (count <= models::kMaxModels && !in.rest().empty())
    std::printf("note: %zu bytes after the last model are not read\n", in.rest().size());
  models::TMap map;
  if (models::decode_map(bytes, map)) {
    std::printf("readers: a usable set of %u models (the game draws scenery from it, the editor opens it)\n",
                map.Count);
    return 0;
  }
  const char* why = count == 0                   ? "it holds no model"
                    : count > models::kMaxModels ? "it claims more than 10 models"
                    : in.overran()               ? "the file ends early"
                                                 : "rejected by the reader";
  std::printf("readers: not usable (%s); the track has no scenery\n", why);
  return 1;
}

int info_objects(const std::string& path, const std::vector<uint8_t>& bytes, const InfoOptions& options) {
  std::printf("%s: object list, %zu bytes\n", shown(path).c_str(), bytes.size());
  // The object list is judged against the model set beside it, as the race loads them together.
  const HostFile f(path);
  const std::string d3d = kestrun::D3D(f.name);
  models::TMap map;
  const bool has_map = models::ReadMap(f.dos, d3d, map);
  formats::ByteReader in(bytes, formats::kDosPastEnd);
  const uint8_t count = in.byte();
  std::printf("objects: %u\n", count);
  unsigned highest = 0;
  // Only the objects the file holds are listed (6 bytes each, the colour's 3 after them).
  const unsigned held = std::min<unsigned>(count, static_cast<unsigned>(in.rest().size() / 6));
  if (held < count)
    std::printf("the count says %u objects, the file holds %zu bytes: the %u objects in it follow\n", count,
                bytes.size(), held);
  for (unsigned k = 1; k <= held; ++k) {
    const uint8_t index = in.byte();
    const int16_t x = in.integer(), y = in.integer();
    const uint8_t a = in.byte();
    highest = std::max<unsigned>(highest, index);
    if (options.brief) continue;
    const std::string model = has_map && index >= 1 && index <= map.Count
                                  ? " \"" + printable(map.Models[index - 1].Name) + "\""
                                  : "";
    std::printf("  %3u model %u%s at (%d, %d), heading %u\n", k, index, model.c_str(), x, y, a);
  }
  if (held < count || in.rest().size() < 3) {
    in.skip(6 + 3);  // past the end: the list is marked as cut short
    std::puts("note: the file ends early");
  } else {
    const uint8_t r = in.byte(), g = in.byte(), b = in.byte();
    std::printf("colour: (%u, %u, %u)%s\n", r, g, b, (r > 63 || g > 63 || b > 63) ? " (above 63)" : "");
  }

  kestrun::TObjects objects;
  std::array<uint8_t, 3> colour{};
  const bool ok = kestrun::decode_objects(bytes, has_map ? map.Count : 255, objects, colour);
  if (!has_map) {
    std::printf("race: no usable model set %s beside it, so no scenery%s\n", shown(d3d).c_str(),
                ok ? "" : "; the list would be refused anyway (it ends early or names model 0)");
    return 1;
  }
  if (!ok) {
    std::printf("race: refuses the scenery: %s\n", in.overran() ? "the list ends early"
                                                   : highest > map.Count
                                                       ? "an object names a model the set lacks"
                                                       : "an object names model 0");
    return 1;
  }
  std::printf("race: draws the scenery with %s (%u models)\n", shown(d3d).c_str(), map.Count);
  return 0;
}

}  // namespace rctool
