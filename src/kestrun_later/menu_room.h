// The start menu: the track list (every ".rc" file of the current directory, of either edition)
// with a map of the highlighted one, the four buses with their gearboxes, the player's name typed
// or picked from the names list, and the buttons for the race, the results and leaving.
#pragma once

#include <string>
#include <vector>

#include "kestrun_later/app.h"

namespace kestrun_later {

enum class MenuChoice { kRace, kResults, kLeave };

// The track files the menu lists, in byte order of their names.
std::vector<std::string> list_tracks(const pc::Dos& dos);

class StartMenu {
 public:
  explicit StartMenu(App& app) : app_(app) {}
  // Shows the menu until a choice is made; app.st->FileName is then the highlighted track.
  MenuChoice run();

 private:
  void draw_all();
  void draw_tracks();
  void draw_preview();
  void draw_buses();
  void draw_name();
  void draw_names();
  void draw_help();
  void redraw(void (StartMenu::*part)());
  void select_track(int index);
  void pick_name(int index);
  bool handle_key(const Key& key, MenuChoice& choice);
  bool handle_click(int x, int y, MenuChoice& choice);

  App& app_;
  std::vector<std::string> tracks_;
  int current_ = 0;      // highlighted track
  int track_top_ = 0;    // first track shown
  int name_top_ = 0;     // first name shown
  int name_pick_ = -1;   // the name picked from the list last
  bool map_ok_ = false;  // the highlighted track could be read
};

}  // namespace kestrun_later
