// The headless backend: a virtual BIOS clock that moves one tick per idle and a script that
// delivers at most one input event per idle, so a press and its release never meet in one idle.
#include "pc/headless/headless_backend.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "pc/headless/script.h"
#include "pc/notice.h"
#include "text/cp866.h"

namespace pc::headless {

namespace {

// Plays a parsed script into a Pc one step per idle() and halts the run when the program goes on
// waiting long after the script is used up. The make functions turn script text or a script file
// into a Script and hand it to HeadlessBackend, which owns it and keeps its place in next_. An
// idle() first prints new notices, then does one thing: lets a plain tick pass, counts down a
// running wait, or applies the next event. The clock moves only there, so a program that does not
// idle sees ticks() stand still.
class HeadlessBackend final : public Backend {
 public:
  HeadlessBackend(std::optional<Script> script, HeadlessOptions options)
      : script_(std::move(script)), options_(std::move(options)) {}

  uint32_t ticks() override { return now_; }

  void idle(Pc& pc) override {
    report_notices(pc);
    if (!script_) {  // no script: time just passes
      ++now_;
      return;
    }
    // A running wait holds back the events behind it. For "wait 3" the idle that takes the event
    // leaves wait_left_ at 2, the next two idles count it down, and the fourth delivers the next
    // event.
    if (wait_left_ > 0) {
      --wait_left_;
      ++now_;
      return;
    }
    if (next_ < script_->events.size()) {
      const ScriptEvent& e = script_->events[next_++];
      // The clock moves before the event is applied, so whatever asks for ticks() while the input
      // is handled already gets the new tick.
      ++now_;
      apply(e, pc);
      return;
    }
    ++now_;
    // Counts idles with nothing left to deliver; those of a final wait have returned above and are
    // not among them. With the default grace of 91, idles 1 to 91 pass and the 92nd halts the run.
    if (++idles_after_end_ > options_.grace_ticks) {
      if (script_->events.empty())
        std::fprintf(stderr,
                     "headless: the input script holds no events (give them with --script FILE) but the "
                     "program is still waiting for input\n");
      else
        std::fprintf(
            stderr, "headless: the input script ended (line %d) but the program is still waiting for input\n",
            script_->last_line);
      pc.halt(kScriptExhaustedExit);
    }
  }

  void speaker(unsigned hz) override { speaker_hz_ = hz; }
  void shutdown(Pc& pc) override {
    speaker_hz_ = 0;
    // Notices posted after the last idle() would otherwise go unprinted.
    report_notices(pc);
  }

 private:
  // The notices posted since the last look, one line each on stderr (there is no window to show
  // them in).
  void report_notices(Pc& pc) {
    const uint32_t count = pc.notice_count();
    const auto& posted = pc.notices_posted();
    // The list may hold fewer notices than were posted since the last look, so the count is capped
    // by its size and the tail is printed. With 2 seen, 5 posted in all and 4 in the list, fresh
    // is 3 and indexes 1 to 3 are printed.
    const std::size_t fresh = std::min<std::size_t>(count - notices_seen_, posted.size());
    for (std::size_t i = posted.size() - fresh; i < posted.size(); ++i)
      std::fprintf(stderr, "headless: notice at tick %u: %s\n", static_cast<unsigned>(now_),
                   text::to_utf8(posted[i]).c_str());
    notices_seen_ = count;
  }

  void apply(const ScriptEvent& e, Pc& pc) {
    using K = ScriptEvent::Kind;
    switch (e.kind) {
      case K::kWait:
        wait_left_ = e.ticks - 1;  // this idle is the first tick of the wait
        break;
      case K::kStroke:
        pc.host_key_stroke(e.key.ch, e.key.scan);
        break;
      case K::kKeyDown:
        pc.host_key_down(e.key_id, e.key.ch, e.key.scan);
        break;
      case K::kKeyUp:
        pc.host_key_up(e.key_id);
        break;
      case K::kMouse:
        pc.host_mouse_absolute(e.x, e.y);
        break;
      case K::kWheel:
        pc.host_mouse_wheel(e.x);
        break;
      case K::kPress:
        // The Pc is given the state of all buttons, not the change, so the mask lives across
        // events. Pressing left (1) and then right (2) reports 1 and 3; releasing left then
        // reports 2.
        buttons_ |= e.button;
        pc.host_mouse_buttons(buttons_);
        break;
      case K::kRelease:
        buttons_ &= static_cast<uint8_t>(~e.button);
        pc.host_mouse_buttons(buttons_);
        break;
      case K::kClose:
        pc.host_close_request();
        break;
      case K::kShot: {
        const auto file = options_.shots_dir / e.file;
        RgbFrame frame = pc.render();
        if (e.with_notice) draw_notice(frame, pc.notice_now());
        if (!save_png(frame, file)) {
          std::fprintf(stderr, "headless: script line %d: cannot write the shot %s\n", e.line,
                       file.string().c_str());
          pc.halt(kShotFailedExit);
        }
        break;
      }
    }
  }

  std::optional<Script> script_;
  HeadlessOptions options_;
  uint32_t now_ = 0;
  std::size_t next_ = 0;
  uint32_t wait_left_ = 0;
  uint32_t idles_after_end_ = 0;
  uint8_t buttons_ = 0;
  unsigned speaker_hz_ = 0;
  uint32_t notices_seen_ = 0;
};

}  // namespace

std::unique_ptr<Backend> make_headless_backend(HeadlessOptions options, std::string& error) {
  // Text given directly wins over a file. With neither, no Script is made and time passes without
  // end, while a script of nothing but comments does have an end and is subject to grace_ticks.
  std::optional<std::string> text = options.script_text;
  if (!text && options.script_file) {
    std::ifstream in(*options.script_file, std::ios::binary);
    if (!in) {
      error = "headless: cannot read the script " + options.script_file->string();
      return nullptr;
    }
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
  }
  std::optional<Script> script;
  if (text) {
    std::string parse_error;
    script = parse_script(*text, parse_error);
    if (!script) {
      error = options.script_file ? options.script_file->string() + ": " + parse_error : parse_error;
      return nullptr;
    }
  }
  return std::make_unique<HeadlessBackend>(std::move(script), std::move(options));
}

std::unique_ptr<Backend> make_headless_backend(HeadlessOptions options) {
  std::string error;
  auto backend = make_headless_backend(std::move(options), error);
  if (!backend) std::fprintf(stderr, "%s\n", error.c_str());
  return backend;
}

std::unique_ptr<Pc> make_test_pc(const std::filesystem::path& root, std::optional<std::string> script) {
  HeadlessOptions options;
  options.script_text = std::move(script);
  options.shots_dir = root;
  auto backend = make_headless_backend(std::move(options));
  if (!backend) return nullptr;
  Pc::Options pc_options;
  pc_options.root = root.string();
  pc_options.seed = 1;
  return std::make_unique<Pc>(std::move(backend), pc_options);
}

}  // namespace pc::headless
