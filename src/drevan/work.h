// What one undo step restores: the track and its object list.
#pragma once

#include <vector>

#include "drevan/document.h"
#include "drevan/scenery.h"

namespace drevan {

struct Work {
  Document doc;
  ObjectList objects;
  friend bool operator==(const Work&, const Work&) = default;
};

// Undo and redo without a limit: every change keeps the work as it was before it.
class History {
 public:
  void changed(const Work& before) {
    past_.push_back(before);
    future_.clear();
  }
  bool undo(Work& now) {
    if (past_.empty()) return false;
    future_.push_back(std::move(now));
    now = std::move(past_.back());
    past_.pop_back();
    return true;
  }
  bool redo(Work& now) {
    if (future_.empty()) return false;
    past_.push_back(std::move(now));
    now = std::move(future_.back());
    future_.pop_back();
    return true;
  }
  void clear() {
    past_.clear();
    future_.clear();
  }
  std::size_t undo_steps() const { return past_.size(); }

 private:
  std::vector<Work> past_, future_;
};

}  // namespace drevan
