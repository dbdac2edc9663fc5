// The window manager test (window_manager.h).
#include "pc/sdl/window_manager.h"

#include <SDL_syswm.h>

#ifdef KESTRUN_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace pc::sdl {

bool window_manager_present(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  // With no native window details to test, the answer is yes, which leaves toggle_fullscreen() on
  // SDL's own full screen request.
  if (!SDL_GetWindowWMInfo(window, &info)) return true;
#ifdef KESTRUN_HAVE_X11
  if (info.subsystem == SDL_SYSWM_X11) {
    Display* display = info.info.x11.display;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == 0) return false;  // the atom was never made: nobody announced anything
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                                          &type, &format, &count, &after, &data);
    // A root window without the property also yields Success, but with type None and count 0, so
    // all three are tested.
    const bool present = status == Success && type == XA_WINDOW && count == 1;
    if (data) XFree(data);
    return present;
  }
#endif
  return true;
}

void set_legacy_title(SDL_Window* window, const char* utf8) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info)) return;
#ifdef KESTRUN_HAVE_X11
  if (info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  char* list[] = {const_cast<char*>(utf8)};
  XTextProperty property{};
  // Only negative results are failures; a positive one counts characters that could not be
  // converted, and the property is still filled in.
  if (Xutf8TextListToTextProperty(display, list, 1, XStdICCTextStyle, &property) < Success) return;
  XSetWMName(display, info.info.x11.window, &property);
  XFree(property.value);
  // Xlib buffers requests, so the new title is pushed to the server now instead of waiting for
  // later traffic.
  XFlush(display);
#else
  (void)utf8;
#endif
}

}  // namespace pc::sdl
