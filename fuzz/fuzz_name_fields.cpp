// Fuzz target for the one-line name fields of the game's menu and the model editor (file name
// and model name): keys, typed text (Latin and Cyrillic), mouse presses and waits from the input,
// on a field that starts with text from the input. A field that finishes keeps its limits.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "graph/graph.h"
#include "kestrun/menu/buttons2.h"
#include "mouse/mouse.h"
#include "pc/headless/headless_backend.h"
#include "wireframer/buttons.h"

namespace {

constexpr std::array<std::string_view, 24> kEvents = {
    "key Enter",     "key Backspace", "key Delete",        "key Left",
    "key Right",     "key Home",      "key End",           "key Esc",
    "key Tab",       "key Ctrl+H",    "key Space",         "key F1",
    "type \"a\"",    "type \"Z9_\"",  "type \"\xD0\xB6\"", "type \"a b.-\"",
    "type \"\\\\\"", "press left",    "release left",      "wait 1",
    "wait 6",        "mouse 30 105",  "key Alt+X",         "type \"\xD0\x81\xD1\x8F\""};

// One PC for the whole run (building one clears a lot of video memory): its backend hands every
// call to the headless backend of the current input's script, made fresh for each input.
class Relay : public pc::Backend {
 public:
  std::unique_ptr<pc::Backend> script;
  uint32_t ticks() override { return script->ticks(); }
  void idle(pc::Pc& pc) override { script->idle(pc); }
  void speaker(unsigned hz) override { script->speaker(hz); }
  void shutdown(pc::Pc& pc) override { script->shutdown(pc); }
};

struct Machine {
  Relay* relay = new Relay;
  std::unique_ptr<pc::Pc> pc = std::make_unique<pc::Pc>(std::unique_ptr<pc::Backend>(relay), [] {
    pc::Pc::Options options;
    options.root = fuzz_support::scratch_dir().string();
    options.seed = 1;
    return options;
  }());
  int mouse_x = pc->mouse_x(), mouse_y = pc->mouse_y();

  // The state a new PC has: no key waiting, no button down, the pointer where it starts.
  void reset(std::unique_ptr<pc::Backend> script) {
    relay->script = std::move(script);
    pc->flush_keys();
    pc->host_mouse_buttons(0);
    pc->host_mouse_absolute(mouse_x, mouse_y);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using fuzz_support::require;
  static Machine machine;
  if (size < 2) return 0;
  const uint8_t which = data[0] % 3;
  const std::size_t start_length = data[1] % 20;
  std::string start(reinterpret_cast<const char*>(data + 2), std::min(start_length, size - 2));
  std::string script;
  // At most 32 events: enough to fill any field from empty, and every event redraws the field.
  for (std::size_t i = 2 + start.size(); i < size && i < 2 + start.size() + 32; ++i) {
    script += kEvents[data[i] % kEvents.size()];
    script += '\n';
  }
  // Ended so that every field finishes (a file name never finishes empty): a script that runs out
  // while a field still waits is only noise on the fuzzer's output.
  script += "release left\nkey Enter\ntype \"a\"\nkey Enter\n";
  pc::headless::HeadlessOptions options;
  options.script_text = std::move(script);
  options.shots_dir = fuzz_support::scratch_dir();
  std::string error;
  auto backend = pc::headless::make_headless_backend(std::move(options), error);
  require(backend != nullptr);
  machine.reset(std::move(backend));
  pc::Pc* pc = machine.pc.get();
  graph::Graph graph(*pc);
  mouse::Mouse mouse(*pc);
  graph.initgraph(graph::VgaHi);
  std::string s = start;
  try {
    if (which == 0) {
      kestrun::read1name(kestrun::Widgets{*pc, graph, mouse}, 20, 100, s);
      require(s.size() <= std::max(kestrun::kFieldLength, start.size()));
    } else {
      wireframer::Devices dev{*pc, graph, mouse};
      if (which == 1) {
        wireframer::readname(dev, 20, 100, s);
        require(s.size() <= std::max<std::size_t>(8, start.size()));
      } else {
        wireframer::read1name(dev, 20, 100, s);
        require(s.size() <= std::max<std::size_t>(15, start.size()));
      }
    }
  } catch (const pc::ProgramEnd&) {
    // The script ran out before the field finished.
  }
  return 0;
}
