// The host factory: takes the PC's own options off the command line and builds the headless PC
// or the SDL window; run() turns the program's halt() into its exit code.
#include "pc/host/host.h"

#include <charconv>
#include <cstdio>
#include <optional>

#include "pc/headless/headless_backend.h"
#ifdef KESTRUN_HAVE_SDL
#include "pc/sdl/sdl_backend.h"
#endif

namespace pc::host {

namespace {

std::optional<uint32_t> parse_u32(const std::string& s) {
  uint32_t v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

struct HostOptions {
  bool headless = false;
  headless::HeadlessOptions headless_options;
  Pc::Options pc_options;
};

// Removes the PC's options from `args`; false (after a message) when one is malformed.
bool take_options(std::vector<std::string>& args, HostOptions& out) {
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::optional<std::string> inline_value;
    if (arg.rfind("--", 0) == 0) {
      if (const auto eq = arg.find('='); eq != std::string::npos) {
        inline_value = arg.substr(eq + 1);
        arg = arg.substr(0, eq);
      }
    }
    const bool takes_value = arg == "--script" || arg == "--shots" || arg == "--seed" || arg == "--mem";
    if (arg == "--headless" && !inline_value) {
      out.headless = true;
      continue;
    }
    if (!takes_value) {
      rest.push_back(args[i]);
      continue;
    }
    std::string value;
    if (inline_value) {
      value = *inline_value;
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      std::fprintf(stderr, "%s needs a value\n", arg.c_str());
      return false;
    }
    if (arg == "--script" || arg == "--shots") {
      // Scripts and shots only exist on the headless PC.
      out.headless = true;
      if (arg == "--script")
        out.headless_options.script_file = value;
      else
        out.headless_options.shots_dir = value;
      continue;
    }
    const auto n = parse_u32(value);
    if (!n) {
      std::fprintf(stderr, "%s wants a whole number 0..4294967295, not '%s'\n", arg.c_str(), value.c_str());
      return false;
    }
    if (arg == "--seed")
      out.pc_options.seed = *n;
    else
      out.pc_options.mem_avail = *n;
  }
  args = std::move(rest);
  return true;
}

}  // namespace

std::unique_ptr<Pc> make_pc(std::vector<std::string>& args, const std::string& window_title) {
  HostOptions options;
  if (!take_options(args, options)) return nullptr;
  std::unique_ptr<Backend> backend;
  if (options.headless) {
    // Without --script the input is an empty script: a program that waits for a key then stops
    // with a message instead of waiting for ever.
    auto& ho = options.headless_options;
    if (!ho.script_file && !ho.script_text) ho.script_text = std::string();
    backend = headless::make_headless_backend(ho);  // prints its own message
  } else {
#ifdef KESTRUN_HAVE_SDL
    sdl::SdlOptions sdl_options;
    sdl_options.title = window_title;
    backend = sdl::make_sdl_backend(sdl_options);
    if (!backend) std::fprintf(stderr, "cannot open the window; --headless runs without one\n");
#else
    (void)window_title;
    std::fprintf(stderr, "this build has no window backend (SDL2); run with --headless\n");
#endif
  }
  if (!backend) return nullptr;
  return std::make_unique<Pc>(std::move(backend), options.pc_options);
}

int run(Pc& pc, const std::function<void(Pc&)>& program) {
  int code = 0;
  try {
    program(pc);
  } catch (const ProgramEnd& end) {
    code = end.code;
  }
  pc.nosound();
  pc.backend().shutdown(pc);
  return code;
}

}  // namespace pc::host
