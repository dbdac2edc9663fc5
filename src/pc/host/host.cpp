// The host factory: takes the PC's own options off the command line and builds the headless PC
// or the SDL window; run() turns the program's halt() into its exit code.
#include "pc/host/host.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string_view>

#include "pc/headless/headless_backend.h"
#include "pc/host/window_settings.h"
#ifdef KESTRUN_HAVE_SDL
#include "pc/sdl/sdl_backend.h"
#endif

namespace pc::host {

namespace {

// The whole string must be digits: from_chars takes no sign or leading space for an unsigned type,
// the end check refuses "12x", and 4294967296 comes back as out of range, so all of these give
// nullopt.
std::optional<uint32_t> parse_u32(const std::string& s) {
  uint32_t v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// Filled by the apply functions of kOptions as take_options walks the arguments, then read by
// make_pc and build. `scale` stays optional so that window_backend can tell a scale given now from
// one that was kept.
struct HostOptions {
  bool headless = false;
  bool help = false, version = false;
  bool fullscreen = false;
  std::optional<WindowScale> scale;  // as given on the command line
  headless::HeadlessOptions headless_options;
  Pc::Options pc_options;
};

// One option of the PC: its name, whether a value follows, and what it does with it. `apply`
// returns an error message, or an empty string when the value was good.
struct Option {
  std::string_view name;
  bool takes_value;
  std::string (*apply)(HostOptions&, const std::string& value);
};

// Writes `out` only when the number is good, so a refused value leaves the default standing. An
// empty result means success, as Option::apply expects.
std::string whole_number(const char* option, const std::string& value, uint32_t& out) {
  const auto n = parse_u32(value);
  if (!n) return std::string(option) + " wants a whole number 0..4294967295, not '" + value + "'";
  out = *n;
  return {};
}

// The lambdas capture nothing, so they convert to plain function pointers and the table can be
// constexpr. Keep the array size equal to the number of entries: a larger size would add entries
// with an empty name and a null `apply`.
constexpr std::array<Option, 9> kOptions = {{
    {"--headless", false,
     [](HostOptions& o, const std::string&) { return (o.headless = true, std::string()); }},
    {"--help", false, [](HostOptions& o, const std::string&) { return (o.help = true, std::string()); }},
    {"--version", false,
     [](HostOptions& o, const std::string&) { return (o.version = true, std::string()); }},
    {"--fullscreen", false,
     [](HostOptions& o, const std::string&) { return (o.fullscreen = true, std::string()); }},
    // Scripts and shots only exist on the headless PC.
    {"--script", true,
     [](HostOptions& o, const std::string& v) {
       o.headless = true;
       o.headless_options.script_file = v;
       return std::string();
     }},
    {"--shots", true,
     [](HostOptions& o, const std::string& v) {
       o.headless = true;
       o.headless_options.shots_dir = v;
       return std::string();
     }},
    {"--seed", true,
     [](HostOptions& o, const std::string& v) {
       uint32_t n = 0;
       std::string error = whole_number("--seed", v, n);
       // The seed is stored only after the parse succeeded; until then pc_options.seed keeps what
       // it had.
       if (error.empty()) o.pc_options.seed = n;
       return error;
     }},
    {"--mem", true,
     [](HostOptions& o, const std::string& v) { return whole_number("--mem", v, o.pc_options.mem_avail); }},
    {"--scale", true,
     [](HostOptions& o, const std::string& v) {
       o.scale = parse_window_scale(v);
       if (o.scale) return std::string();
       return "--scale wants fit or a whole number 1.." + std::to_string(kMaxScale) + ", not '" + v + "'";
     }},
}};

// An exact match, case included. The pointer goes into the static table, so it stays valid for the
// whole run; null means the PC has no such option.
const Option* option_named(std::string_view name) {
  for (const Option& o : kOptions)
    if (o.name == name) return &o;
  return nullptr;
}

// Whether an option missing from kOptions stays in the arguments or ends the start. It also
// decides about a bare "--": under kKeep that is passed on like an unknown option, and the options
// after it are still taken.
enum class Unknown { kKeep, kReject };

// Removes the PC's options from `args`; false (after a message) when one is malformed.
bool take_options(std::vector<std::string>& args, HostOptions& out, Unknown unknown, const std::string& who) {
  // What is left for the program gathers here and replaces `args` only at the end, so after an
  // error `args` is still complete.
  std::vector<std::string> rest;
  const auto fail = [&](const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", who.c_str(), message.c_str());
    return false;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A prefix test: plain words and single-dash arguments such as "-x" belong to the program and
    // pass through in their order.
    if (arg.rfind("--", 0) != 0) {
      rest.push_back(arg);
      continue;
    }
    if (arg == "--" && unknown == Unknown::kReject) {
      // What follows is the program's, even if it looks like an option.
      rest.insert(rest.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
      break;
    }
    // Only the first '=' splits: "--script=a=b" gives the name "--script" and the value "a=b".
    // Without one, `eq` is npos and substr returns the whole argument as the name.
    const auto eq = arg.find('=');
    const std::string name = arg.substr(0, eq);
    const Option* option = option_named(name);
    if (!option) {
      if (unknown == Unknown::kReject) return fail("unknown option " + arg);
      rest.push_back(arg);
      continue;
    }
    if (!option->takes_value && eq != std::string::npos) return fail(name + " takes no value");
    std::string value;
    if (eq != std::string::npos) {
      value = arg.substr(eq + 1);
    } else if (option->takes_value) {
      // The next argument is taken as the value whatever it looks like, and ++i steps over it so
      // that it does not land in `rest`. "--script=" never gets here: its value is the empty
      // string.
      if (i + 1 >= args.size()) return fail(name + " needs a value");
      value = args[++i];
    }
    if (const std::string error = option->apply(out, value); !error.empty()) return fail(error);
  }
  args = std::move(rest);
  return true;
}

void print_help(const Program& p) {
  // The file name is a string_view, which promises no terminating zero, so it goes through a
  // std::string; that temporary lives until printf returns.
  std::printf(
      "usage: %s\n"
      "\n"
      "Window:\n"
      "  --fullscreen     start in full screen (Alt+Enter switches; F12 saves a picture)\n"
      "  --scale N        a window of N times 640x480 (1..%u; default: the largest that fits), the\n"
      "                   picture at whole multiples of its size\n"
      "  --scale fit      the picture as large as the window allows (no borders beyond its 4:3)\n"
      "                   (the choice is kept in %s for the next start)\n"
      "  --lang ru|en     the language of the texts on the screen (default: the locale's)\n"
      "Without a window:\n"
      "  --headless       no window: input comes from a script\n"
      "  --script FILE    the input script, one event a line (implies --headless)\n"
      "  --shots DIR      where the script's shot lines save their pictures (implies --headless)\n"
      "  --seed N         a fixed random seed, so that runs repeat\n"
      "  --mem N          the free memory the program is told it has\n"
      "Other:\n"
      "  --help           this text\n"
      "  --version        the version\n",
      p.usage.c_str(), kMaxScale, std::string(kWindowSettingsFile).c_str());
}

void print_version(const Program& p) {
  std::printf("%s %s\n", p.name.c_str(), kSuiteVersion);
  if (!p.screen_version.empty())
    std::printf("(the line \"%s\" on its screen is the original program's own text, kept as it was)\n",
                p.screen_version.c_str());
}

#ifdef KESTRUN_HAVE_SDL
// The window's scale: the one given now (and kept for the next start), or the one kept.
std::unique_ptr<Backend> window_backend(HostOptions& options, const std::string& title,
                                        const std::string& name) {
  const Dos here(options.pc_options.root);
  // The scale on the command line wins over the kept one. With neither, WindowScale's default has
  // `times` 0, which asks for the largest window that fits.
  const WindowScale scale = options.scale.value_or(read_window_settings(here).scale);
  sdl::SdlOptions sdl_options;
  sdl_options.title = title;
  sdl_options.program = name;
  sdl_options.scale = scale.fit ? 0 : scale.times;
  sdl_options.fit = scale.fit;
  sdl_options.fullscreen = options.fullscreen;
  auto backend = sdl::make_sdl_backend(sdl_options);
  if (!backend) {
    std::fprintf(stderr, "%s: no window here; to run without one: %s --headless --script FILE\n",
                 name.c_str(), name.c_str());
  } else if (options.scale) {
    // Reached only once the window is open, so a failed start does not change the kept scale. The
    // file is written only when the scale differs, and a failed write costs a message, not the
    // window.
    WindowSettings kept = read_window_settings(here);
    if (!(kept.scale == *options.scale)) {
      kept.scale = *options.scale;
      if (!write_window_settings(here, kept))
        std::fprintf(stderr, "%s: cannot keep the window's scale in %s\n", name.c_str(),
                     std::string(kWindowSettingsFile).c_str());
    }
  }
  return backend;
}
#endif

std::unique_ptr<Pc> build(HostOptions& options, const std::string& title, const std::string& name) {
  // Temporary files that writers killed before their commit left in the directory go first.
  remove_dead_writers_temporaries(options.pc_options.root);
  std::unique_ptr<Backend> backend;
  if (options.headless) {
    // Without --script the input is an empty script: a program that waits for a key then stops
    // with a message instead of waiting for ever.
    auto& ho = options.headless_options;
    if (!ho.script_file && !ho.script_text) ho.script_text = std::string();
    backend = headless::make_headless_backend(ho);  // prints its own message
  } else {
#ifdef KESTRUN_HAVE_SDL
    backend = window_backend(options, title, name);
#else
    (void)title;
    std::fprintf(stderr, "%s: this build has no window (SDL2); run it with --headless --script FILE\n",
                 name.c_str());
#endif
  }
  // Both branches meet here: a null backend means no PC, and the callers pass the null on.
  // Otherwise the Pc takes over ownership of the backend.
  if (!backend) return nullptr;
  return std::make_unique<Pc>(std::move(backend), options.pc_options);
}

}  // namespace

std::unique_ptr<Pc> make_pc(std::vector<std::string>& args, const Program& program, int& exit_code) {
  HostOptions options;
  // Set before anything can fail, so the early returns below already carry the right code; the
  // paths that end otherwise overwrite it.
  exit_code = kExitBadCommandLine;
  if (!take_options(args, options, Unknown::kReject, program.name)) {
    std::fprintf(stderr, "%s --help tells the options\n", program.name.c_str());
    return nullptr;
  }
  // Answered before the argument count and before build, so neither needs a window or touches the
  // directory. A malformed option still comes first: "--help --seed=x" ends with
  // kExitBadCommandLine. With both given, the help wins.
  if (options.help || options.version) {
    if (options.help) {
      print_help(program);
    } else {
      print_version(program);
    }
    exit_code = 0;
    return nullptr;
  }
  // By now `args` holds only the program's own arguments, so "--seed 7 a" counts as one.
  if (args.size() > program.max_arguments) {
    std::fprintf(stderr, "%s: too many arguments (usage: %s)\n", program.name.c_str(), program.usage.c_str());
    std::fprintf(stderr, "%s --help tells the options\n", program.name.c_str());
    return nullptr;
  }
  auto pc = build(options, program.title, program.name);
  exit_code = pc ? 0 : kExitNoWindow;
  return pc;
}

// There is no exit code here: null stands both for a malformed option and for a backend that could
// not be made.
std::unique_ptr<Pc> make_pc(std::vector<std::string>& args, const std::string& window_title) {
  HostOptions options;
  if (!take_options(args, options, Unknown::kKeep, "error")) return nullptr;
  return build(options, window_title, "screen");
}

// A program that simply returns gives 0. Either way control comes back here, so the sound is
// turned off and the backend shut down before the code is returned.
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
