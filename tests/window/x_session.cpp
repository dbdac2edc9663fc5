// Xvfb, child processes, the probe's window, xdotool input and window captures (x_session.h).
#include "x_session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace window_test {

namespace {

using Clock = std::chrono::steady_clock;

// The pointers borrow the strings' own buffers, so argv must outlive the result and stay
// unchanged. Two arguments give three entries, since execvp reads up to the null pointer.
std::vector<char*> c_argv(const std::vector<std::string>& argv) {
  std::vector<char*> out;
  for (const auto& a : argv) out.push_back(const_cast<char*>(a.c_str()));
  out.push_back(nullptr);
  return out;
}

// In the child after fork: only async-signal-safe calls until exec.
[[noreturn]] void exec_child(const std::vector<char*>& argv, int out_fd, int keep_fd) {
  // A negative out_fd, as when the log could not be opened, leaves the child on the parent's
  // stdout and stderr.
  if (out_fd >= 0) {
    dup2(out_fd, 1);
    dup2(out_fd, 2);
  }
  const int null_fd = open("/dev/null", O_RDONLY);
  if (null_fd >= 0) dup2(null_fd, 0);
  // Descriptors inherited from the parent would otherwise survive exec and could hold a pipe open.
  // The duplicates on 0 to 2 stay, and keep_fd is the one exception for a program that is told its
  // number.
  for (int fd = 3; fd < 1024; ++fd)
    if (fd != keep_fd) close(fd);
  // execvp returns only on failure. _exit then skips the exit handlers and stdio buffers copied
  // from the parent; 127 is the shell's code for a command that was not found.
  execvp(argv[0], argv.data());
  _exit(127);
}

}  // namespace

// Starting never throws for a failed exec: the child ends with 126 if the directory cannot be
// entered and 127 if the program cannot be run, which callers see through wait_exit. If fork
// fails, pid_ is -1 and the other methods treat the process as not running.
Process::Process(const Spec& spec) {
  const auto argv = c_argv(spec.argv);
  // O_APPEND keeps the output of earlier runs and lets stdout and stderr share the file without
  // overwriting each other.
  const int log_fd = open(spec.log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  // Everything the child needs is prepared before fork.
  std::vector<std::pair<std::string, std::string>> env = spec.env;
  const std::string cwd = spec.cwd.string();
  pid_ = fork();
  if (pid_ == 0) {
    if (chdir(cwd.c_str()) != 0) _exit(126);
    for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
    exec_child(argv, log_fd, spec.keep_fd);
  }
  if (log_fd >= 0) close(log_fd);
}

// Once code_ is set the child has been reaped and its pid may belong to another process, so no
// signal may be sent. Otherwise the child gets two seconds to end by itself before SIGKILL, and
// the blocking reap leaves no zombie.
Process::~Process() {
  if (pid_ <= 0 || code_) return;
  kill(pid_, SIGTERM);
  if (!wait_exit(2s)) {
    kill(pid_, SIGKILL);
    reap(true);
  }
}

// waitpid delivers a status only once, so it is kept in code_ and later calls answer from there.
// Exit status 3 is stored as 3, and death by SIGKILL (9) as 128 + 9 = 137. Without block, a child
// still running gives 0 from waitpid and false here.
bool Process::reap(bool block) {
  if (code_) return true;
  int status = 0;
  const pid_t r = waitpid(pid_, &status, block ? 0 : WNOHANG);
  if (r != pid_) return false;
  code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return true;
}

// Asking also reaps a child that has ended, so its exit code is kept from this call on.
bool Process::running() {
  return pid_ > 0 && !reap(false);
}

// The child is checked before the deadline, so even a zero timeout notices one that has already
// ended. An empty result means it was not started or is still running.
std::optional<int> Process::wait_exit(std::chrono::milliseconds timeout) {
  if (pid_ <= 0) return std::nullopt;
  const auto end = Clock::now() + timeout;
  while (!reap(false)) {
    if (Clock::now() >= end) return std::nullopt;
    std::this_thread::sleep_for(20ms);
  }
  return code_;
}

// Captures stdout only; stderr stays that of the caller. The code is the program's exit status,
// 127 if it could not be run, or -1 after a timeout or a signal.
CommandResult run_command(const std::vector<std::string>& argv, std::chrono::milliseconds timeout) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const auto args = c_argv(argv);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    dup2(fds[1], 1);
    const int null_fd = open("/dev/null", O_RDONLY);
    if (null_fd >= 0) dup2(null_fd, 0);
    for (int fd = 3; fd < 1024; ++fd) close(fd);
    execvp(args[0], args.data());
    _exit(127);
  }
  // The parent must drop its write end, or read would not report the end of output when the child
  // exits and the loop would run to the timeout.
  close(fds[1]);
  CommandResult result;
  const auto end = Clock::now() + timeout;
  bool timed_out = false;
  for (;;) {
    // Recomputed on each turn so that the limit covers the whole output: with 5000 ms allowed and
    // 1200 ms gone, poll waits at most 3800 ms.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0) {
      timed_out = true;
      break;
    }
    pollfd p{fds[0], POLLIN, 0};
    // A poll that times out or is interrupted goes back to the deadline check above, which decides
    // whether to stop.
    if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    char buf[4096];
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    result.out.append(buf, static_cast<size_t>(n));
  }
  close(fds[0]);
  if (timed_out) kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  result.code = !timed_out && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// Looks for an executable in each PATH directory in turn, with a fixed list when PATH is unset.
// Empty entries, as in "/usr/bin::/bin", are skipped.
bool on_path(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':'))
    if (!dir.empty() && access((std::filesystem::path(dir) / program).c_str(), X_OK) == 0) return true;
  return false;
}

// With -displayfd the server picks a free display number itself and reports it through the pipe,
// so no number has to be agreed on beforehand.
bool XServer::start(std::string& error) {
  int fds[2];
  if (pipe(fds) != 0) {
    error = "pipe failed";
    return false;
  }
  Process::Spec spec;
  spec.argv = {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24", "-nolisten",
               "tcp",  "-noreset"};
  spec.log = std::filesystem::temp_directory_path() / "kestrun-window-xvfb.log";
  // Xvfb is given this descriptor by number, so it has to stay open across exec.
  spec.keep_fd = fds[1];
  process_.emplace(spec);
  // With the parent's copy closed, an Xvfb that dies early ends the pipe, and the loop below stops
  // at once instead of waiting 15 seconds.
  close(fds[1]);
  // Xvfb writes the display number once it accepts connections.
  std::string number;
  const auto end = Clock::now() + 15s;
  // The number may arrive in pieces, such as "9" and then "9\n"; only the newline shows that it is
  // complete.
  while (number.find('\n') == std::string::npos && Clock::now() < end) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[32];
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    number.append(buf, static_cast<size_t>(n));
  }
  close(fds[0]);
  if (number.find('\n') == std::string::npos) {
    error = "Xvfb did not start (see " + spec.log.string() + ")";
    return false;
  }
  // "99\n" becomes ":99".
  display_ = ":" + number.substr(0, number.find('\n'));
  // run_command passes no environment of its own, so xdotool and import find the server through
  // this process's DISPLAY.
  setenv("DISPLAY", display_.c_str(), 1);
  return true;
}

bool Probe::start(const XServer& x, const std::filesystem::path& dir, const std::vector<std::string>& args,
                  std::string& error, const std::vector<std::pair<std::string, std::string>>& env) {
  dir_ = dir;
  window_.clear();  // a probe started again has a window of its own
  Process::Spec spec;
  spec.argv = {KESTRUN_WINDOW_PROBE};
  spec.argv.insert(spec.argv.end(), args.begin(), args.end());
  spec.cwd = dir;
  // A bare "C" locale, as on a system where none is set: the title must come out right anyway.
  spec.env = {
      {"DISPLAY", x.display()}, {"SDL_VIDEODRIVER", "x11"}, {"SDL_AUDIODRIVER", "dummy"}, {"LC_ALL", "C"}};
  // The caller's pairs come last and setenv overwrites, so they win over the defaults above,
  // LC_ALL included.
  spec.env.insert(spec.env.end(), env.begin(), env.end());
  spec.log = dir / "probe.log";
  process_.emplace(spec);
  window_ = wait_for_window(*process_, {"--class", "window_probe"});
  if (window_.empty()) {
    error = process_->running() ? "no window of the probe appeared"
                                : "the probe ended before its window appeared: " + log();
    return false;
  }
  // Typed keys go to the window with the focus, and without a window manager nothing else would
  // give it to the probe.
  run_command({"xdotool", "windowfocus", window_});
  if (!wait_stage(1)) {
    error = "the probe did not show its first stage: " + log();
    return false;
  }
  return true;
}

// Returns the first match, or an empty string once the process has ended or the limit has passed.
// A single search may itself take up to 5 seconds, so the return can come somewhat after the
// limit.
std::string wait_for_window(Process& process, const std::vector<std::string>& search,
                            std::chrono::milliseconds limit) {
  std::vector<std::string> argv = {"xdotool", "search", "--onlyvisible"};
  argv.insert(argv.end(), search.begin(), search.end());
  const auto end = Clock::now() + limit;
  while (process.running() && Clock::now() < end) {
    std::istringstream lines(run_command(argv, 5s).out);
    std::string window;
    std::getline(lines, window);
    if (!window.empty()) return window;
    std::this_thread::sleep_for(100ms);
  }
  return {};
}

std::string Probe::log() const {
  return read("probe.log");
}

// The --shell form prints lines such as "WIDTH=640"; rfind at position 0 is a prefix test, and the
// offsets 6 and 7 skip the key and its equals sign.
std::optional<Geometry> Probe::geometry() const {
  const auto r = run_command({"xdotool", "getwindowgeometry", "--shell", window_});
  if (r.code != 0) return std::nullopt;
  Geometry g;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("WIDTH=", 0) == 0) g.width = std::atoi(line.c_str() + 6);
    if (line.rfind("HEIGHT=", 0) == 0) g.height = std::atoi(line.c_str() + 7);
  }
  return g;
}

// Checks at least once, even with a zero timeout. A failed query counts as not there yet.
bool Probe::wait_geometry(int w, int h, std::chrono::milliseconds timeout) const {
  const auto end = Clock::now() + timeout;
  do {
    const auto g = geometry();
    if (g && g->width == w && g->height == h) return true;
    std::this_thread::sleep_for(50ms);
  } while (Clock::now() < end);
  return false;
}

std::optional<Capture> capture_window(const std::string& window, const std::filesystem::path& dir) {
  const auto file = dir / "capture.png";
  // Removed first so that a picture from an earlier capture cannot be taken for this one.
  std::filesystem::remove(file);
  if (run_command({"import", "-window", window, "png:" + file.string()}).code != 0) return std::nullopt;
  return testing_support::read_png(file);
}

std::optional<Capture> Probe::capture() const {
  return capture_window(window_, dir_);
}

// The exit code is dropped; a caller learns whether the input arrived by waiting for its effect,
// as with wait_size or wait_stage.
void Probe::xdotool(std::vector<std::string> args) const {
  args.insert(args.begin(), "xdotool");
  run_command(args);
}

void Probe::key(const std::vector<std::string>& keys) const {
  std::vector<std::string> args = {"key", "--delay", "40"};
  args.insert(args.end(), keys.begin(), keys.end());
  xdotool(args);
}

void Probe::type(const std::string& utf8) const {
  xdotool({"type", "--delay", "40", utf8});
}

// A file that does not exist reads as an empty string, which lets the waiting methods poll for
// files the probe has yet to write.
std::string Probe::read(const std::string& name) const {
  std::ifstream in(dir_ / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Counts bytes, not characters: "é" in UTF-8 adds two. A larger file also satisfies it.
bool Probe::wait_size(const std::string& name, size_t size, std::chrono::milliseconds timeout) const {
  const auto end = Clock::now() + timeout;
  while (read(name).size() < size) {
    if (Clock::now() >= end) return false;
    std::this_thread::sleep_for(30ms);
  }
  return true;
}

// The match is exact, newline included, so a half-written "1" of "10\n" is not taken for stage 1.
// A probe already at stage 3 does not satisfy a wait for stage 2.
bool Probe::wait_stage(int stage, std::chrono::milliseconds timeout) const {
  const std::string want = std::to_string(stage) + "\n";
  const auto end = Clock::now() + timeout;
  while (read("stage.txt") != want) {
    if (Clock::now() >= end) return false;
    std::this_thread::sleep_for(30ms);
  }
  return true;
}

// The server tells nobody who holds the pointer, so this tries to grab it and reads the refusal. A
// grab that succeeds is released at once. False also covers a display that cannot be opened.
bool pointer_grabbed_by_another(const std::string& display) {
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return false;
  const int status = XGrabPointer(d, DefaultRootWindow(d), False, ButtonPressMask, GrabModeAsync,
                                  GrabModeAsync, None, None, CurrentTime);
  if (status == GrabSuccess) XUngrabPointer(d, CurrentTime);
  XCloseDisplay(d);
  return status == AlreadyGrabbed;
}

// With PointerRoot no particular window keeps the focus. XSync waits until the server has handled
// the request, so the change is in force on return.
void focus_root(const std::string& display) {
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return;
  XSetInputFocus(d, PointerRoot, RevertToPointerRoot, CurrentTime);
  XSync(d, False);
  XCloseDisplay(d);
}

// Asks as a window manager's close button does: the program receives a message and decides itself,
// and the window is not destroyed from here. The id must be decimal text, as xdotool prints it;
// std::stoul throws on an empty string.
void request_close(const std::string& display, const std::string& window) {
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = std::stoul(window);
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, e.xclient.window, False, NoEventMask, &e);
  XFlush(d);
  XCloseDisplay(d);
}

// The caller owns the window manager through the returned Process, whose destructor stops it.
std::optional<Process> start_evilwm(const std::string& display, std::string& error) {
  Process::Spec spec;
  // Xvfb has only its built-in fonts; without one evilwm stops at once.
  spec.argv = {"evilwm", "-fn", "fixed"};
  spec.env = {{"DISPLAY", display}, {"HOME", "/nonexistent"}};
  std::optional<Process> wm(std::in_place, spec);
  // It names a window of its own on the root once it manages the screen.
  const auto end = Clock::now() + 5s;
  while (wm->running() && Clock::now() < end) {
    const auto check = run_command({"xprop", "-display", display, "-root", "_NET_SUPPORTING_WM_CHECK"}, 5s);
    // xprop prints "window id" only when the property is set; before that it reports it as not
    // found.
    if (check.out.find("window id") != std::string::npos) return wm;
    std::this_thread::sleep_for(50ms);
  }
  error = wm->running() ? "evilwm did not take over the screen" : "evilwm stopped at once";
  return std::nullopt;
}

// If the display cannot be opened, display_ stays null and serve returns an empty result.
// SubstructureNotifyMask is enough to receive the requests, and unlike SubstructureRedirectMask it
// may be selected by several clients.
FullScreenGranter::FullScreenGranter(const std::string& display) {
  Display* d = XOpenDisplay(display.c_str());
  display_ = d;
  if (!d) return;
  // Requests to the window manager are sent to the root window with this mask.
  XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
  // Announced as a window manager does it (a window of its own named on the root), so that
  // programs ask it for full screen instead of doing without one.
  const Window check = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  const Atom supporting = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
  XChangeProperty(d, DefaultRootWindow(d), supporting, XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&check), 1);
  // The window names itself too, which is how a client tells a live window manager from a stale
  // property left on the root.
  XChangeProperty(d, check, supporting, XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&check), 1);
  XSync(d, False);
}

// A property on the root outlives the client that set it, so it is deleted explicitly. The check
// window goes with the connection.
FullScreenGranter::~FullScreenGranter() {
  if (!display_) return;
  Display* d = static_cast<Display*>(display_);
  XDeleteProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False));
  XCloseDisplay(d);
}

// Answers one full-screen request of this window and returns true if it was entered, false if it
// was left, and nothing if none came in time. Each further change needs another call.
std::optional<bool> FullScreenGranter::serve(const std::string& window, std::chrono::milliseconds timeout) {
  auto* d = static_cast<Display*>(display_);
  if (!d) return std::nullopt;
  const Window w = std::stoul(window);
  const Atom state = XInternAtom(d, "_NET_WM_STATE", False);
  const Atom fullscreen = XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False);
  const auto end = Clock::now() + timeout;
  while (Clock::now() < end) {
    // XNextEvent blocks on an empty queue and would overrun the timeout, so it is called only when
    // an event is waiting.
    if (XPending(d) == 0) {
      std::this_thread::sleep_for(10ms);
      continue;
    }
    XEvent e;
    XNextEvent(d, &e);
    if (e.type != ClientMessage || e.xclient.window != w || e.xclient.message_type != state) continue;
    const long action = e.xclient.data.l[0];  // 0 remove, 1 add, 2 toggle
    // One message can change two states at once, so full screen may stand in either slot.
    if (static_cast<Atom>(e.xclient.data.l[1]) != fullscreen &&
        static_cast<Atom>(e.xclient.data.l[2]) != fullscreen)
      continue;
    // A nonzero saved_w_ marks the window as full screen. A toggle therefore enters when it is 0
    // and leaves when it is, say, 800.
    const bool enter = action == 1 || (action == 2 && saved_w_ == 0);
    if (enter) {
      Window root;
      unsigned border, depth;
      // The geometry has to be read before the resize: an 800x600 window is remembered as such,
      // then stretched over the whole screen.
      XGetGeometry(d, w, &root, &saved_x_, &saved_y_, &saved_w_, &saved_h_, &border, &depth);
      const Screen* screen = DefaultScreenOfDisplay(d);
      XMoveResizeWindow(d, w, 0, 0, static_cast<unsigned>(screen->width),
                        static_cast<unsigned>(screen->height));
      XChangeProperty(d, w, state, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&fullscreen), 1);
    } else {
      // With no saved geometry the window keeps its place and size, and only its state property is
      // emptied.
      if (saved_w_ != 0) XMoveResizeWindow(d, w, saved_x_, saved_y_, saved_w_, saved_h_);
      saved_w_ = 0;
      XChangeProperty(d, w, state, XA_ATOM, 32, PropModeReplace, nullptr, 0);
    }
    // The server has applied the new size and state before the caller continues.
    XSync(d, False);
    return enter;
  }
  return std::nullopt;
}

}  // namespace window_test
