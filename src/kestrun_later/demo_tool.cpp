// later_demo_tool: makes the later edition's demo content at build time.
//   later_demo_tool convert GAME.rc OUT.rc
//     A track of the game (with its model set GAME.D3D and object list GAME.RCM beside it) as a
//     track of the later edition: OUT.rc, OUT.D3D and OUT.RCM.
//   later_demo_tool drive TRACK.rc BUS ROUTE NAME
//     Prints the headless script of a whole session of kestrun-later that picks TRACK.rc and BUS
//     (0..3) in the menu, types NAME, drives the route (ROUTE: "X Y" points from the start to the
//     finish) to a stop in the finish and leaves; fails when the route does not lead there.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "formats/models.h"
#include "formats/objects.h"
#include "formats/track.h"
#include "kestrun_later/autopilot.h"
#include "kestrun_later/menu_room.h"
#include "later/track.h"
#include "text/cp866.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: later_demo_tool convert GAME.rc OUT.rc\n"
               "       later_demo_tool drive TRACK.rc BUS ROUTE NAME\n");
  return 2;
}

bool write_file(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::ofstream out(name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

std::string stem(const std::string& name) {
  const auto dot = name.find('.');
  return dot == std::string::npos ? name : name.substr(0, dot + 1);
}

int convert(const std::string& in, const std::string& out) {
  const pc::Dos dos(".");
  const auto game = kestrun::load_track(dos, in);
  if (!game) {
    std::fprintf(stderr, "later_demo_tool: %s is not a track the game races on\n", in.c_str());
    return 1;
  }
  later::TTrack t = later::NewTrack();
  t.Segments.clear();
  for (int i = 0; i < game->col; ++i) {
    const kestrun::Lines& l = game->lin[static_cast<std::size_t>(i)];
    t.Segments.push_back({static_cast<int16_t>(kestrun::x1_of(l)), static_cast<int16_t>(l.Y1),
                          static_cast<int16_t>(l.X2), static_cast<int16_t>(l.Y2),
                          static_cast<later::TKind>(kestrun::kind_of(l))});
  }
  t.StartX = game->startx;
  t.StartY = game->starty;
  t.Heading = game->alpha * 3.14159265358979323846 / 128;
  t.Finish = {static_cast<int16_t>(game->tpr.X1), static_cast<int16_t>(game->tpr.Y1),
              static_cast<int16_t>(game->tpr.X2), static_cast<int16_t>(game->tpr.Y2)};
  if (game->iscolor)
    for (int k = 0; k < 3; ++k) {
      t.R[k] = game->r[k];
      t.G[k] = game->g[k];
      t.B[k] = game->b[k];
    }
  // The scenery: the game's model set as it is, its objects in this edition's layout.
  kestrun::Track with_scenery = *game;
  with_scenery.name = in;
  kestrun::Scenery scenery;
  kestrun::load_scenery(dos, with_scenery, scenery);
  if (scenery.IsObjects) {
    t.R[3] = with_scenery.r[3];
    t.G[3] = with_scenery.g[3];
    t.B[3] = with_scenery.b[3];
    const models::TMap& map = scenery.Map;
    t.Mods.Count = map.Count;
    for (int m = 0; m < map.Count; ++m) {
      later::TModel& lm = t.Mods.Models[static_cast<std::size_t>(m)];
      // Names are kept as the model set stores them (each character xor the mask).
      std::string stored = map.Models[m].Name.substr(0, later::kMaxModelName);
      for (char& ch : stored) ch = static_cast<char>(ch ^ models::NameMask);
      lm.NameLen = static_cast<uint8_t>(stored.size());
      lm.Name = stored;
      lm.Count = map.Models[m].Count;
      for (int j = 0; j < lm.Count; ++j)
        lm.Lines[static_cast<std::size_t>(j)] = {map.Models[m].Lines[j].X, map.Models[m].Lines[j].Y,
                                                 map.Models[m].Lines[j].Z};
    }
    for (int k = 0; k < scenery.Objects.Count; ++k) {
      const kestrun::TOneObject& o = scenery.Objects.Points[static_cast<std::size_t>(k)];
      t.Objects.push_back({o.Index, o.X, o.Y, o.Alpha});
    }
  }
  const std::string base = stem(out);
  if (!write_file(out, later::TrackBytes(t)) ||
      (scenery.IsObjects && (!write_file(base + "D3D", later::ModelBytes(t.Mods)) ||
                             !write_file(base + "RCM", later::ObjectBytes(t.Objects))))) {
    std::fprintf(stderr, "later_demo_tool: cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}

int drive(const std::string& track_file, int bus, const std::string& route_file, const std::string& name) {
  const pc::Dos dos(".");
  later::TTrack track = later::NewTrack();
  if (!later::OpenMap(dos, track_file, track) || bus < 0 || bus > 3) return usage();
  std::ifstream in(route_file);
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  const auto route = kestrun_later::parse_route(text.str(), error);
  if (!route) {
    std::fprintf(stderr, "later_demo_tool: %s: %s\n", route_file.c_str(), error.c_str());
    return 1;
  }
  const kestrun_later::Drive d = kestrun_later::drive_route(track, static_cast<uint8_t>(bus), *route);
  if (!d.finished) {
    std::fprintf(stderr, "later_demo_tool: the drive on %s did not stop in the finish (tick %ld)\n",
                 track_file.c_str(), d.ticks);
    return 1;
  }
  // The menu: the track by its place in the list, the bus with the arrow keys, the name typed.
  const std::vector<std::string> tracks = kestrun_later::list_tracks(dos);
  std::string menu = "wait 2\nkey Home\n";
  for (std::size_t i = 0; i < tracks.size() && tracks[i] != track_file; ++i) menu += "key Down\n";
  for (int i = 0; i < bus; ++i) menu += "key Right\n";
  for (int i = 0; i < 16; ++i) menu += "key Backspace\n";
  menu += "type \"" + name + "\"\nkey Enter\n";
  std::cout << "# " << track_file << ", bus " << bus << ", " << d.ticks << " ticks\n"
            << menu << d.script << "wait 3\nkey Enter\nwait 3\nkey Esc\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> a(argv + 1, argv + argc);
  if (a.size() == 3 && a[0] == "convert") return convert(a[1], a[2]);
  if (a.size() == 5 && a[0] == "drive") return drive(a[1], std::atoi(a[2].c_str()), a[3], a[4]);
  return usage();
}
