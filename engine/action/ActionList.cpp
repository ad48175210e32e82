#include "engine/action/ActionList.h"

#include "engine/base/VectorShelf.h"

namespace engine {

namespace {
// Long lists of sequences gone, for the next long ones.
using LongLists = VectorShelf<ActionList::Entry, 64, 64>;
}  // namespace

ActionList::~ActionList() {
  clear();
  // A short list never had storage: the shelf is made with the first long one.
  if (more.capacity() > 0) LongLists::get().giveBack(more);
}

void ActionList::clear() {
  for (Entry& e : *this) e.action->release();
  for (Entry& e : held) e = Entry();
  more.clear();
  count = 0;
}

void ActionList::assign(FiniteTimeAction* const* list, size_t n) {
  // Retained before the old ones go, in case they are the same.
  size_t given = 0;
  for (size_t i = 0; i < n; ++i)
    if (list[i]) {
      list[i]->retain();
      ++given;
    }
  clear();
  if (given > kInline) {
    if (more.capacity() < given) {
      LongLists::get().giveBack(more);
      more = LongLists::get().take(given);
    }
    more.resize(given);
  }
  Entry* out = given > kInline ? more.data() : held;
  for (size_t i = 0; i < n; ++i)
    if (list[i]) (out++)->action = list[i];
  count = given;
}

}  // namespace engine
