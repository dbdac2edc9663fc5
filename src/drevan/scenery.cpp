// Object lists and model footprints (see scenery.h).
#include "drevan/scenery.h"

#include <cmath>
#include <numbers>

#include "text/i18n.h"

namespace drevan {

// Converts an object list between its file bytes and memory, and works out how a model lies on the
// ground. The bytes are a count, six bytes for each object and three of colour; decode_object_list
// and encode_object_list must agree on that layout. footprint stands apart from them and turns a
// model's grid lines into offsets from its centre.
std::optional<ObjectList> decode_object_list(std::span<const uint8_t> bytes, std::string& problem) {
  if (bytes.empty()) {
    problem = text::tr("пустой файл");
    return std::nullopt;
  }
  const std::size_t n = bytes[0];
  // The length is checked before any object is read, as the loop below indexes freely: two objects
  // need 1 + 12 + 3 = 16 bytes. Bytes after the colour are ignored.
  if (bytes.size() < 1 + 6 * n + 3) {
    problem = text::tr("файл обрывается внутри списка объектов");
    return std::nullopt;
  }
  ObjectList list;
  for (std::size_t k = 0; k < n; ++k) {
    const uint8_t* p = bytes.data() + 1 + 6 * k;
    list.objects.push_back(
        {p[0], static_cast<int16_t>(p[1] | (p[2] << 8)), static_cast<int16_t>(p[3] | (p[4] << 8)), p[5]});
  }
  const uint8_t* c = bytes.data() + 1 + 6 * n;
  list.colour = {c[0], c[1], c[2]};
  return list;
}

std::vector<uint8_t> encode_object_list(const ObjectList& list) {
  std::vector<uint8_t> out;
  // The count has to fit in one byte, so objects past the 255th are not written.
  const std::size_t n = std::min(list.objects.size(), kMaxObjects);
  out.push_back(static_cast<uint8_t>(n));
  for (std::size_t k = 0; k < n; ++k) {
    const Placed& o = list.objects[k];
    const auto x = static_cast<uint16_t>(o.x), y = static_cast<uint16_t>(o.y);
    out.insert(out.end(), {o.model, static_cast<uint8_t>(x & 0xFF), static_cast<uint8_t>(x >> 8),
                           static_cast<uint8_t>(y & 0xFF), static_cast<uint8_t>(y >> 8), o.heading});
  }
  out.insert(out.end(), {list.colour.r, list.colour.g, list.colour.b});
  return out;
}

Footprint footprint(const models::T3DModel& model, uint8_t heading) {
  // A grid point (gx, gy) stands at 0.28 * (p cos A + q sin A, p sin A - q cos A) from the centre,
  // p = gx - 7.5, q = gy - 7.5, as the game places its models.
  const double a = heading * std::numbers::pi / 128, c = std::cos(a), s = std::sin(a);
  // At heading 0 the point (15, 7) has p = 7.5 and q = -0.5, which gives x = 2.1 and y = 0.14.
  const auto place = [&](int gx, int gy, double& x, double& y) {
    const double p = gx - 7.5, q = gy - 7.5;
    x = 0.28 * (p * c + q * s);
    y = 0.28 * (p * s - q * c);
  };
  Footprint f;
  for (int i = 0; i < model.Count && i < models::kMaxLines; ++i) {
    const models::T3DPoint& l = model.Lines[static_cast<std::size_t>(i)];
    std::array<double, 4> w{};
    place(l.x0(), l.y0(), w[0], w[1]);
    place(l.x1(), l.y1(), w[2], w[3]);
    f.lines.push_back(w);
  }
  return f;
}

}  // namespace drevan
