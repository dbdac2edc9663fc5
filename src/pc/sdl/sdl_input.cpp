// Host input into the PC (sdl_input.h).
#include "pc/sdl/sdl_input.h"

#include <SDL_syswm.h>

#include <cmath>
#include <string_view>

#include "pc/sdl/keymap.h"
#include "text/cp866.h"

namespace pc::sdl {

namespace {

// Key ids of the pedals held by a controller, apart from SDL's scan codes of the keyboard.
constexpr uint16_t kPadThrottleId = 0xF001, kPadBrakeId = 0xF002;
// Key ids of keys known only by the window system's key code: this plus the code.
constexpr uint16_t kUnplacedKeyIds = 0xE000;

// SDL queues a key's text right behind its key event. Taking it here ties the character to the
// key, so the PC can repeat it while the key is held and the release stops it.
std::optional<std::string> take_text_behind() {
  SDL_Event next;
  if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1) return std::nullopt;
  if (next.type != SDL_TEXTINPUT) return std::nullopt;
  SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
  return std::string(next.text.text);
}

// The code page 866 characters of host text; characters the code page lacks are left out.
std::string cp866_chars(std::string_view utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto code = text::cp866_from_unicode(text::next_utf8(utf8, i));
    if (code && *code >= 32 && *code != 127) out.push_back(static_cast<char>(*code));
  }
  return out;
}

uint8_t button_bit(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return 1;
    case SDL_BUTTON_RIGHT:
      return 2;
    case SDL_BUTTON_MIDDLE:
      return 4;
    default:
      return 0;
  }
}

}  // namespace

SdlInput::~SdlInput() {
  close_controllers();
}

void SdlInput::close_controllers() {
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.controller);
  pads_.clear();
  pad_levels_ = {};
}

SdlInput::Effect SdlInput::handle(const SDL_Event& event, Pc& pc, const Rect& picture) {
  Effect effect = Effect::kNone;
  switch (event.type) {
    case SDL_KEYDOWN:
      key_down(event.key, pc, effect);
      break;
    case SDL_KEYUP:
      key_up(event.key, pc);
      break;
    case SDL_SYSWMEVENT:
      window_system_event(event.syswm.msg, pc);
      break;
    case SDL_TEXTINPUT:
      text(event.text.text, pc);
      break;
    case SDL_MOUSEMOTION:
      if (relative_) {
        pointer_by(pc, picture, event.motion.xrel, event.motion.yrel);
      } else {
        pointer_to(pc, picture, event.motion.x, event.motion.y);
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (!relative_) pointer_to(pc, picture, event.button.x, event.button.y);
      const uint8_t bit = button_bit(event.button.button);
      if (bit == 0) break;
      if (event.type == SDL_MOUSEBUTTONDOWN) {
        buttons_ |= bit;
      } else {
        buttons_ &= static_cast<uint8_t>(~bit);
      }
      send_buttons(pc);
      break;
    }
    case SDL_MOUSEWHEEL:
      if (event.wheel.y != 0)
        pc.host_mouse_wheel(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? event.wheel.y : -event.wheel.y);
      break;
    case SDL_CONTROLLERDEVICEADDED:
      pad_added(event.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      pad_removed(event.cdevice.which, pc);
      break;
    case SDL_CONTROLLERAXISMOTION:
      pad_axis(event.caxis, pc);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      pad_button(event.cbutton, pc);
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          release_all(pc);
          effect = Effect::kFocusLost;
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          effect = Effect::kFocusGained;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
          effect = Effect::kRedraw;
          break;
        default:
          break;
      }
      break;
    // Sent when the last window is asked to close (the window's own close event comes with it,
    // so only this one counts); signal handlers are off, so Ctrl+C in a terminal is not one.
    case SDL_QUIT:
      pc.host_close_request();
      break;
    default:
      break;
  }
  return effect;
}

void SdlInput::window_system_event(const SDL_SysWMmsg* msg, Pc& pc) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (!msg || msg->subsystem != SDL_SYSWM_X11) return;
  const XEvent& e = msg->msg.x11.event;
  if (e.type == KeyPress) {
    unplaced_press_ = e.xkey.keycode;
  } else if (e.type == KeyRelease) {
    if (unplaced_press_ == e.xkey.keycode) unplaced_press_.reset();
    const auto held = unplaced_held_.find(e.xkey.keycode);
    if (held == unplaced_held_.end()) return;
    pc.host_key_up(held->second);
    unplaced_held_.erase(held);
  }
#else
  (void)msg;
  (void)pc;
#endif
}

void SdlInput::key_down(const SDL_KeyboardEvent& key, Pc& pc, Effect& effect) {
  unplaced_press_.reset();  // its key event came: an ordinary key
  const std::optional<std::string> typed = take_text_behind();
  if (key.repeat != 0) return;  // the PC does its own typematic repeat
  awaiting_text_.reset();
  if (is_fullscreen_toggle(key.keysym)) {
    effect = Effect::kToggleFullscreen;
    return;
  }
  // F12 belongs to the window (a picture of the screen), whatever the program.
  if (key.keysym.scancode == SDL_SCANCODE_F12) {
    effect = Effect::kScreenshot;
    return;
  }
  if (const auto code = key_press_code(key.keysym, typed.has_value())) {
    press(pc, key.keysym.scancode, code->ch, code->scan);
    return;
  }
  if (!typed) {
    if (pc::us_character(xt_scan(key.keysym.scancode)) != 0)
      awaiting_text_ = AwaitingText{key.keysym.scancode, true};
    return;
  }
  const std::string chars = cp866_chars(*typed);
  if (chars.size() == 1) {
    press(pc, key.keysym.scancode, static_cast<uint8_t>(chars[0]), xt_scan(key.keysym.scancode));
  } else {
    for (const char c : chars) pc.host_key_stroke(static_cast<uint8_t>(c), 0);
  }
}

void SdlInput::key_up(const SDL_KeyboardEvent& key, Pc& pc) {
  if (awaiting_text_ && awaiting_text_->scancode == key.keysym.scancode) awaiting_text_->held = false;
  if (held_.erase(key.keysym.scancode) != 0) pc.host_key_up(static_cast<uint16_t>(key.keysym.scancode));
}

// Text that did not come right behind its key event: one character after a letter or digit key
// belongs to that key (held: repeated until released; already up: one stroke), with the key's scan
// code; anything else (an input method's composed result) becomes single strokes.
void SdlInput::text(const char* utf8, Pc& pc) {
  const std::string chars = cp866_chars(utf8);
  const std::optional<AwaitingText> key = awaiting_text_;
  awaiting_text_.reset();
  const std::optional<unsigned> unplaced = unplaced_press_;
  unplaced_press_.reset();
  if (!key && unplaced && chars.size() == 1) {
    // Held until the window system releases its key code, with the place a US keyboard has for
    // the character (so the race's letters work), like any other key.
    const auto ch = static_cast<uint8_t>(chars[0]);
    const auto id = static_cast<uint16_t>(kUnplacedKeyIds | (*unplaced & 0xFFF));
    unplaced_held_[*unplaced] = id;
    pc.host_key_down(id, ch, pc::us_scan(static_cast<char>(ch)));
    return;
  }
  if (key && chars.size() == 1) {
    const auto ch = static_cast<uint8_t>(chars[0]);
    if (key->held) {
      press(pc, key->scancode, ch, xt_scan(key->scancode));
    } else {
      pc.host_key_stroke(ch, xt_scan(key->scancode));
    }
    return;
  }
  for (const char c : chars) pc.host_key_stroke(static_cast<uint8_t>(c), 0);
}

void SdlInput::press(Pc& pc, SDL_Scancode scancode, uint8_t ch, uint8_t scan) {
  held_.insert(scancode);
  pc.host_key_down(static_cast<uint16_t>(scancode), ch, scan);
}

void SdlInput::release_all(Pc& pc) {
  awaiting_text_.reset();
  unplaced_press_.reset();
  for (const auto& [code, id] : unplaced_held_) pc.host_key_up(id);
  unplaced_held_.clear();
  for (const SDL_Scancode sc : held_) pc.host_key_up(static_cast<uint16_t>(sc));
  held_.clear();
  buttons_ = 0;
  sent_presses_ = {};  // let go at once, quick clicks too
  for (auto& [id, pad] : pads_) pad.state = {};
  pad_update(pc);
}

void SdlInput::send_buttons(Pc& pc) {
  auto mask = static_cast<uint8_t>(buttons_ | pad_levels_.mouse_buttons);
  const Uint64 now = SDL_GetTicks64();
  for (std::size_t b = 0; b < sent_presses_.size(); ++b) {
    const auto bit = static_cast<uint8_t>(1u << b);
    const SentPress& p = sent_presses_[b];
    const bool unseen = p.held_back && pc.mouse_level_reads() == p.reads && now < p.at_ms + kTapHoldMs;
    if ((sent_buttons_ & bit) && !(mask & bit) && unseen) mask |= bit;  // a tap: release later
  }
  if (mask == sent_buttons_) return;
  for (std::size_t b = 0; b < sent_presses_.size(); ++b) {
    const auto bit = static_cast<uint8_t>(1u << b);
    if ((mask & bit) && !(sent_buttons_ & bit)) sent_presses_[b] = {true, now, pc.mouse_level_reads()};
  }
  sent_buttons_ = mask;
  pc.host_mouse_buttons(mask);
}

void SdlInput::pad_added(int device_index) {
  SDL_GameController* controller = SDL_GameControllerOpen(device_index);
  if (!controller) return;
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  if (pads_.count(id) != 0) {
    SDL_GameControllerClose(controller);  // already open: the open above only added a reference
    return;
  }
  pads_[id] = Pad{controller, {}};
}

void SdlInput::pad_removed(SDL_JoystickID id, Pc& pc) {
  const auto it = pads_.find(id);
  if (it == pads_.end()) return;
  SDL_GameControllerClose(it->second.controller);
  pads_.erase(it);
  pad_update(pc);  // what it held is let go
}

void SdlInput::pad_axis(const SDL_ControllerAxisEvent& e, Pc& pc) {
  const auto it = pads_.find(e.which);
  if (it == pads_.end()) return;
  PadState& s = it->second.state;
  switch (e.axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      s.left_x = e.value;
      break;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
      s.left_trigger = e.value;
      break;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
      s.right_trigger = e.value;
      break;
    default:
      return;
  }
  pad_update(pc);
}

void SdlInput::pad_button(const SDL_ControllerButtonEvent& e, Pc& pc) {
  const auto it = pads_.find(e.which);
  if (it == pads_.end()) return;
  PadState& s = it->second.state;
  const bool down = e.state == SDL_PRESSED;
  PadButton stroke = PadButton::kOther;
  switch (e.button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      s.dpad_left = down;
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      s.dpad_right = down;
      break;
    case SDL_CONTROLLER_BUTTON_A:
      s.a = down;
      break;
    case SDL_CONTROLLER_BUTTON_B:
      s.b = down;
      break;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      stroke = PadButton::kShoulderLeft;
      break;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      stroke = PadButton::kShoulderRight;
      break;
    case SDL_CONTROLLER_BUTTON_START:
      stroke = PadButton::kStart;
      break;
    default:
      break;
  }
  if (down)
    if (const auto key = pad_stroke(stroke)) pc.host_key_stroke(key->ch, key->scan);
  pad_update(pc);
}

void SdlInput::pad_update(Pc& pc) {
  // A field larger than the screen is steered by position: the pad sets the pointer in it.
  if (pc.mouse_range_exceeds_screen() && !pads_.empty()) {
    const std::array<int, 4> r = pc.mouse_range();
    for (const auto& [id, pad] : pads_) {
      const PadPointer p = pad_field_pointer(pad.state, r[0], r[1], r[2], r[3]);
      if (p != last_pad_pointer_) pc.host_mouse_absolute(p.x, p.y);
      last_pad_pointer_ = p;
      break;  // the first pad
    }
  }
  PadLevels now;
  for (const auto& [id, pad] : pads_) {
    const PadLevels one = pad_levels(pad.state);
    now.mouse_buttons |= one.mouse_buttons;
    now.throttle = now.throttle || one.throttle;
    now.brake = now.brake || one.brake;
  }
  const PadLevels before = pad_levels_;
  pad_levels_ = now;
  if (now.throttle != before.throttle) {
    if (now.throttle) {
      pc.host_key_down(kPadThrottleId, kThrottleKey.ch, kThrottleKey.scan);
    } else {
      pc.host_key_up(kPadThrottleId);
    }
  }
  if (now.brake != before.brake) {
    if (now.brake) {
      pc.host_key_down(kPadBrakeId, kBrakeKey.ch, kBrakeKey.scan);
    } else {
      pc.host_key_up(kPadBrakeId);
    }
  }
  send_buttons(pc);
}

void SdlInput::pointer_to(Pc& pc, const Rect& picture, int x, int y) {
  const Point p = map_to_range(picture, x, y, pc.mouse_screen_width(), pc.mouse_screen_height());
  pc.host_mouse_absolute(p.x, p.y);
}

// Relative motion keeps the feel of absolute motion: one window pixel moves the cursor as far as
// it would when the pointer itself is followed.
void SdlInput::pointer_by(Pc& pc, const Rect& picture, int dx, int dy) {
  if (picture.w <= 0 || picture.h <= 0) return;
  carry_x_ += static_cast<double>(dx) * pc.mouse_screen_width() / picture.w;
  carry_y_ += static_cast<double>(dy) * pc.mouse_screen_height() / picture.h;
  const double whole_x = std::trunc(carry_x_);
  const double whole_y = std::trunc(carry_y_);
  carry_x_ -= whole_x;
  carry_y_ -= whole_y;
  if (whole_x != 0 || whole_y != 0)
    pc.host_mouse_relative(static_cast<int>(whole_x), static_cast<int>(whole_y));
}

void SdlInput::sync_pointer_mode(Pc& pc, const Rect& picture) {
  const bool want = pc.mouse_range_exceeds_screen();
  if (want == wanted_relative_) return;
  wanted_relative_ = want;
  const bool was_relative = relative_;
  // Where the host cannot give relative motion, the pointer still covers the screen part.
  relative_ = SDL_SetRelativeMouseMode(want ? SDL_TRUE : SDL_FALSE) == 0 && want;
  carry_x_ = carry_y_ = 0;
  // Relative motion moved the driver on its own; the host pointer is where it was.
  int x = 0, y = 0;
  SDL_Window* focus = SDL_GetMouseFocus();
  SDL_GetMouseState(&x, &y);
  if (was_relative && !relative_ && focus) pointer_to(pc, picture, x, y);
}

}  // namespace pc::sdl
