#pragma once
// Storage of vectors let go, for the next ones: what a game makes and drops each round takes the
// last one's storage instead of the heap's. At most Lists kept, none longer than Longest; any
// thread may take or give back. One shelf a type, never destroyed (owners may go at exit).
#include <cstddef>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {

template <class T, size_t Lists, size_t Longest>
class VectorShelf {
 public:
  static VectorShelf& get() {
    static auto* shelf = new VectorShelf();
    return *shelf;
  }
  VectorShelf() { kept.reserve(Lists); }  // giving back never grows the shelf itself
  // Empty, with room for at least n: a kept one if one is that long, else new.
  std::vector<T> take(size_t n) {
    {
      std::lock_guard<std::mutex> g(lock);
      for (size_t i = kept.size(); i-- > 0;) {
        if (kept[i].capacity() < n) continue;
        std::vector<T> out = std::move(kept[i]);
        kept[i] = std::move(kept.back());
        kept.pop_back();
        return out;
      }
    }
    std::vector<T> out;
    out.reserve(n);
    return out;
  }
  // Keeps v's storage (emptied) when there is room; v is left empty either way.
  void giveBack(std::vector<T>& v) {
    if (v.capacity() == 0 || v.capacity() > Longest) return;
    v.clear();
    std::lock_guard<std::mutex> g(lock);
    if (kept.size() < Lists) kept.push_back(std::move(v));
  }

 private:
  std::mutex lock;
  std::vector<std::vector<T>> kept;
};

}  // namespace engine
