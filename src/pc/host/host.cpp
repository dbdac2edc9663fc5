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

// Used by both the check in take_options and the help text, so the two agree.
constexpr uint32_t kMaxScale = 16;

// Takes plain decimal digits only. "-1" and "12k" are refused, and so is 4294967296, which is one
// more than 32 bits hold.
std::optional<uint32_t> parse_u32(const std::string& s) {
  uint32_t v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// Filled by take_options and read by make_pc and build. A scale of 0 means that none was given; it
// cannot come from the command line, where 1 is the least accepted.
struct HostOptions {
  bool headless = false;
  bool help = false, version = false;
  bool fullscreen = false;
  int scale = 0;
  headless::HeadlessOptions headless_options;
  Pc::Options pc_options;
};

// kReject makes an unknown option an error and lets "--" end the options. With kKeep both stay in
// the arguments for the program, and options after "--" are still taken out.
enum class Unknown { kKeep, kReject };

// Removes the PC's options from `args`; false (after a message) when one is malformed.
bool take_options(std::vector<std::string>& args, HostOptions& out, Unknown unknown, const std::string& who) {
  // Collects what belongs to the program, in its original order. It replaces `args` only at the
  // end, so after a failure `args` is unchanged, though `out` may be partly filled.
  std::vector<std::string> rest;
  bool options_end = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    // Words with a single dash, such as "-x", also count as the program's own.
    if (options_end || arg.rfind("--", 0) != 0) {
      rest.push_back(arg);
      continue;
    }
    if (arg == "--" && unknown == Unknown::kReject) {
      options_end = true;  // what follows is the program's, even if it looks like an option
      continue;
    }
    // Splits at the first '=', so "--shots=a=b" has the value "a=b". An optional is needed to tell
    // "--seed=", an empty value that is refused later as no number, from "--seed", which takes the
    // next argument.
    std::optional<std::string> inline_value;
    if (const auto eq = arg.find('='); eq != std::string::npos) {
      inline_value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
    }
    const bool flag = arg == "--headless" || arg == "--help" || arg == "--version" || arg == "--fullscreen";
    if (flag) {
      if (inline_value) {
        std::fprintf(stderr, "%s: %s takes no value\n", who.c_str(), arg.c_str());
        return false;
      }
      if (arg == "--headless") out.headless = true;
      if (arg == "--help") out.help = true;
      if (arg == "--version") out.version = true;
      if (arg == "--fullscreen") out.fullscreen = true;
      continue;
    }
    const bool takes_value =
        arg == "--script" || arg == "--shots" || arg == "--seed" || arg == "--mem" || arg == "--scale";
    if (!takes_value) {
      if (unknown == Unknown::kReject) {
        std::fprintf(stderr, "%s: unknown option %s\n", who.c_str(), args[i].c_str());
        return false;
      }
      // Keeps args[i] rather than arg, which has lost its "=value" part by now.
      rest.push_back(args[i]);
      continue;
    }
    std::string value;
    if (inline_value) {
      value = *inline_value;
    } else if (i + 1 < args.size()) {
      // The next argument is taken whatever it looks like, even if it starts with "--". Advancing
      // i keeps the loop from reading it again as an option.
      value = args[++i];
    } else {
      std::fprintf(stderr, "%s: %s needs a value\n", who.c_str(), arg.c_str());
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
    // Only --scale, --seed and --mem get this far; the options with text values have gone on to
    // the next argument.
    const auto n = parse_u32(value);
    if (arg == "--scale") {
      if (!n || *n < 1 || *n > kMaxScale) {
        std::fprintf(stderr, "%s: --scale wants a whole number 1..%u, not '%s'\n", who.c_str(), kMaxScale,
                     value.c_str());
        return false;
      }
      out.scale = static_cast<int>(*n);
      continue;
    }
    if (!n) {
      std::fprintf(stderr, "%s: %s wants a whole number 0..4294967295, not '%s'\n", who.c_str(), arg.c_str(),
                   value.c_str());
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

// Goes to standard output because the user asked for it, while complaints about the command line
// go to stderr.
void print_help(const Program& p) {
  std::printf(
      "usage: %s\n"
      "\n"
      "Window:\n"
      "  --fullscreen     start in full screen (Alt+Enter switches; F12 saves a picture)\n"
      "  --scale N        a window of N times 640x480 (1..%u; default: the largest that fits)\n"
      "Without a window:\n"
      "  --headless       no window: input comes from a script\n"
      "  --script FILE    the input script, one event a line (implies --headless)\n"
      "  --shots DIR      where the script's shot lines save their pictures (implies --headless)\n"
      "  --seed N         a fixed random seed, so that runs repeat\n"
      "  --mem N          the free memory the program is told it has\n"
      "Other:\n"
      "  --help           this text\n"
      "  --version        the version\n",
      p.usage.c_str(), kMaxScale);
}

// Returns null when there is no backend, after a message has been printed. In a build without
// KESTRUN_HAVE_SDL that is the outcome of every start that is not headless.
std::unique_ptr<Pc> build(HostOptions& options, const std::string& title, const std::string& name) {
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
    sdl_options.title = title;
    sdl_options.program = name;
    sdl_options.scale = options.scale;
    sdl_options.fullscreen = options.fullscreen;
    backend = sdl::make_sdl_backend(sdl_options);
    if (!backend)
      std::fprintf(stderr, "%s: no window here; to run without one: %s --headless --script FILE\n",
                   name.c_str(), name.c_str());
#else
    (void)title;
    std::fprintf(stderr, "%s: this build has no window (SDL2); run it with --headless --script FILE\n",
                 name.c_str());
#endif
  }
  if (!backend) return nullptr;
  return std::make_unique<Pc>(std::move(backend), options.pc_options);
}

}  // namespace

// exit_code starts as the bad command line code, so the error returns need not set it. --help and
// --version are handled before the arguments are counted and so work with too many of them, but a
// malformed or unknown option is reported first.
std::unique_ptr<Pc> make_pc(std::vector<std::string>& args, const Program& program, int& exit_code) {
  HostOptions options;
  exit_code = kExitBadCommandLine;
  if (!take_options(args, options, Unknown::kReject, program.name)) {
    std::fprintf(stderr, "%s --help tells the options\n", program.name.c_str());
    return nullptr;
  }
  if (options.help) {
    print_help(program);
    exit_code = 0;
    return nullptr;
  }
  if (options.version) {
    std::printf("%s %s\n", program.name.c_str(), kSuiteVersion);
    exit_code = 0;
    return nullptr;
  }
  if (args.size() > program.max_arguments) {
    std::fprintf(stderr, "%s: too many arguments (usage: %s)\n", program.name.c_str(), program.usage.c_str());
    std::fprintf(stderr, "%s --help tells the options\n", program.name.c_str());
    return nullptr;
  }
  auto pc = build(options, program.title, program.name);
  // A headless backend that could not be made ends with this code too, not only a missing window.
  exit_code = pc ? 0 : kExitNoWindow;
  return pc;
}

// The caller gets null both for a bad option and for a missing backend; only the printed message
// tells them apart.
std::unique_ptr<Pc> make_pc(std::vector<std::string>& args, const std::string& window_title) {
  HostOptions options;
  if (!take_options(args, options, Unknown::kKeep, "error")) return nullptr;
  return build(options, window_title, "screen");
}

// A program that simply returns gives 0. Only ProgramEnd, which Pc::halt throws, is caught here;
// other exceptions go on to the caller.
int run(Pc& pc, const std::function<void(Pc&)>& program) {
  int code = 0;
  try {
    program(pc);
  } catch (const ProgramEnd& end) {
    code = end.code;
  }
  // Needed for a program that returns without halt(), which would have silenced the speaker
  // itself. The PC must still exist here, as shutdown works on it.
  pc.nosound();
  pc.backend().shutdown(pc);
  return code;
}

}  // namespace pc::host
