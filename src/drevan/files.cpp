// Opening and saving (see files.h).
#include "drevan/files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "formats/byte_stream.h"
#include "formats/objects.h"
#include "text/i18n.h"

namespace drevan {

// The checks run in a fixed order so that `problem` names the most specific reason: a directory,
// then a missing name, then something that is not a plain file, then the size, and only after
// these an open is tried. `problem` is written only on failure.
std::optional<std::vector<uint8_t>> read_whole(const pc::Dos& dos, std::string_view name,
                                               std::string& problem) {
  const std::filesystem::path host = dos.resolve(name);
  std::error_code ec;
  // The overload with an error code does not throw; a status that cannot be had counts as not
  // existing below.
  const auto status = std::filesystem::status(host, ec);
  if (std::filesystem::is_directory(status)) {
    problem = text::tr("это каталог, а не файл");
    return std::nullopt;
  }
  if (!std::filesystem::exists(status)) {
    problem = text::tr("нет такого файла");
    return std::nullopt;
  }
  if (!dos.is_plain_file(name)) {
    problem = text::tr("это не обычный файл");
    return std::nullopt;
  }
  const auto size = std::filesystem::file_size(host, ec);
  // A file of exactly 16 MiB (16777216 bytes) still passes; a size that cannot be had is refused
  // with the same message.
  if (ec || size > kMaxEditorFile) {
    problem = text::tr("файл слишком большой");
    return std::nullopt;
  }
  auto f = pc::File::open_read(dos, name);
  if (!f) {
    problem = text::tr("файл не читается");
    return std::nullopt;
  }
  std::vector<uint8_t> bytes(f->size());
  const std::size_t got = f->read(bytes);
  f->close();
  // A short read gives nothing at all, so the decoders get whole files only.
  if (got != bytes.size()) {
    problem = text::tr("файл не читается до конца");
    return std::nullopt;
  }
  return bytes;
}

// Neither companion can make the opening fail: whatever goes wrong becomes a line in `out.notes`,
// and `out` keeps what it held for that part. The two files are independent, so a bad model set
// does not stop the object list from being read.
void read_scenery(const pc::Dos& dos, std::string_view track_name, Opened& out) {
  const std::string d3d = kestrun::D3D(track_name), rcm = kestrun::RCM(track_name);
  std::string problem;
  if (dos.exists(d3d)) {
    if (const auto bytes = read_whole(dos, d3d, problem)) {
      models::TMap map;
      if (models::decode_map(*bytes, map))
        out.models = map;
      else
        out.notes.push_back(d3d + text::tr(": не набор моделей (пустой или испорчен)"));
    } else {
      out.notes.push_back(d3d + ": " + problem);
    }
  }
  if (dos.exists(rcm)) {
    if (const auto bytes = read_whole(dos, rcm, problem)) {
      if (const auto list = decode_object_list(*bytes, problem))
        out.work.objects = *list;
      else
        out.notes.push_back(rcm + ": " + problem + text::tr(" (при записи будет заменён)"));
    } else {
      out.notes.push_back(rcm + ": " + problem);
      out.scenery = false;  // a directory or the like under that name: never written over
    }
  }
}

std::optional<Opened> open_track(const pc::Dos& dos, std::string_view name, bool& is_new,
                                 std::string& problem) {
  Opened out;
  is_new = false;
  const std::filesystem::path host = dos.resolve(name);
  std::error_code ec;
  // symlink_status does not follow links, so a link whose target is gone counts as present: it is
  // refused by read_whole instead of starting a new track.
  if (!std::filesystem::exists(std::filesystem::symlink_status(host, ec))) {
    is_new = true;
    out.work.doc = new_document();
    // Companions already lying beside the new name are taken up with the empty track.
    read_scenery(dos, name, out);
    return out;
  }
  const auto bytes = read_whole(dos, name, problem);
  if (!bytes) return std::nullopt;
  const auto doc = decode_document(*bytes, problem);
  if (!doc) return std::nullopt;
  out.work.doc = *doc;
  if (doc->format == Format::kLater) {
    // The later edition's model sets and object lists have layouts of their own: left alone.
    out.scenery = false;
    out.notes.push_back(text::tr("трасса позднего издания: объекты правятся только в нём"));
  } else {
    read_scenery(dos, name, out);
  }
  if (doc->format == Format::kOld) out.notes.push_back(text::tr("старый формат: будет записан в новом"));
  return out;
}

// The segment limit is checked before anything is written. The track goes first and the object
// list second, so a failure on the list comes when the track is already saved. A null
// `on_disk_objects` leaves the list unwritten.
bool save_track(const pc::Dos& dos, std::string_view name, const Work& work, Format format, bool drop_record,
                const ObjectList* on_disk_objects, std::string& problem) {
  if (format != Format::kLater && work.doc.segments.size() > kestrun::kMaxSegments) {
    problem = text::tr("в формате игры не больше 3000 отрезков");
    return false;
  }
  if (!models::write_file_bytes(dos, name, encode_document(work.doc, format, drop_record))) {
    problem = text::tr("не удалось записать ") + std::string(name);
    return false;
  }
  if (on_disk_objects != nullptr && !(work.objects == *on_disk_objects)) {
    const std::string rcm = kestrun::RCM(name);
    if (!models::write_file_bytes(dos, rcm, encode_object_list(work.objects))) {
      problem = text::tr("не удалось записать ") + rcm;
      return false;
    }
  }
  return true;
}

std::string track_file_name(std::string typed) {
  if (typed.find('.') == std::string::npos) typed += ".rc";
  return typed;
}

}  // namespace drevan
