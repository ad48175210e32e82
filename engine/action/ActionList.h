#pragma once
// The actions of a sequence or a spawn, retained, each with its end time and whether it has
// finished: held inside the owner up to a few (most lists are two to four), on the heap beyond.
#include <cstddef>
#include <vector>

#include "engine/action/FiniteTimeAction.h"

namespace engine {

class ActionList {
 public:
  struct Entry {
    FiniteTimeAction* action = nullptr;
    double end = 0;  // a sequence's: when this one ends
    bool finished = false;
  };

  ActionList() = default;
  ActionList(const ActionList&) = delete;
  ActionList& operator=(const ActionList&) = delete;
  ~ActionList();

  // Keeps (and retains) the non-null actions of the list, in order, replacing any held.
  void assign(FiniteTimeAction* const* list, size_t count);
  size_t size() const { return count; }
  bool empty() const { return count == 0; }
  Entry& operator[](size_t i) { return data()[i]; }
  const Entry& operator[](size_t i) const { return data()[i]; }
  Entry& back() { return data()[count - 1]; }
  const Entry& back() const { return data()[count - 1]; }
  Entry* begin() { return data(); }
  Entry* end() { return data() + count; }
  const Entry* begin() const { return data(); }
  const Entry* end() const { return data() + count; }

 private:
  static constexpr size_t kInline = 4;
  Entry* data() { return count > kInline ? more.data() : held; }
  const Entry* data() const { return count > kInline ? more.data() : held; }
  void clear();

  Entry held[kInline];
  std::vector<Entry> more;
  size_t count = 0;
};

}  // namespace engine
