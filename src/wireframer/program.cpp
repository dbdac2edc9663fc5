// Start-up and exit of the model editor: the 640x350 screen, the mouse range, the command-line file
// and the endless round of picker and editing run.
#include <optional>

#include "text/cp866.h"
#include "wireframer/editor.h"

namespace wireframer {

std::string name_from_argument(const std::string& arg) {
  std::string out;
  bool high = false;
  for (std::size_t i = 0; i < arg.size();) {
    const auto c = static_cast<uint8_t>(arg[i]);
    high = high || c >= 0x80;
    const char32_t u = text::next_utf8(arg, i);
    const auto code = text::cp866_from_unicode(u);
    if (u == 0xFFFD || !code) return arg;
    out.push_back(static_cast<char>(*code));
  }
  return high ? out : arg;
}

void Hal(Wireframer& w) {
  w.dev.mouse.HideMouse();
  w.dev.mouse.MouseZone(0, 0, 639, 399);
  w.dev.graph.closegraph();
  w.dev.pc.halt(0);
}

void wireframer_main(pc::Pc& pc, const std::vector<std::string>& args) {
  graph::Graph graph(pc);
  mouse::Mouse mouse(pc);
  Wireframer w(Devices{pc, graph, mouse});
  graph.initgraph(graph::VgaMed);
  mouse.MouseZone(0, 0, 639, 349);
  mouse.MouseGotoXY(320, 240);
  graph.settextstyle(graph::SmallFont, graph::HorizDir, 4);
  graph.settextjustify(graph::LeftText, graph::TopText);
  if (!args.empty()) {
    w.Name = name_from_argument(args[0]);
    RunFile(w);
  }
  for (;;) {
    OpenFile(w, true);
    RunFile(w);
  }
}

}  // namespace wireframer
