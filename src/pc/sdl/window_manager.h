// Whether a window manager runs that handles full screen requests: on X11 one that announces
// itself on the root window (_NET_SUPPORTING_WM_CHECK); other systems always have one.
#pragma once

#include <SDL.h>

namespace pc::sdl {

bool window_manager_present(SDL_Window* window);

// Sets the title's X11 WM_NAME the way older clients and tools read it (Latin-1 or compound
// text, as the ICCCM has it); SDL writes it as UTF-8 only, unreadable to them. _NET_WM_NAME keeps
// the UTF-8 title for everyone else. No effect elsewhere.
void set_legacy_title(SDL_Window* window, const char* utf8);

}  // namespace pc::sdl
