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
  // Empty, with room for at least n: the shortest kept one that is that long (the long ones
  // stay for long lists), else new.
  std::vector<T> take(size_t n) {
    {
      std::lock_guard<std::mutex> g(lock);
      size_t best = kept.size();
      for (size_t i = kept.size(); i-- > 0;) {
        const size_t room = kept[i].capacity();
        if (room < n || (best < kept.size() && room >= kept[best].capacity())) continue;
        best = i;
        if (room == n) break;
      }
      if (best < kept.size()) {
        std::vector<T> out = std::move(kept[best]);
        kept[best] = std::move(kept.back());
        kept.pop_back();
        return out;
      }
    }
    std::vector<T> out;
    out.reserve(n);
    return out;
  }
  // Makes lists with room for n until count of the kept ones have that room (at most Lists
  // kept, none longer than Longest): what a burst of owners made later will take.
  void stock(size_t count, size_t n) {
    if (n == 0 || n > Longest) return;
    std::lock_guard<std::mutex> g(lock);
    size_t roomy = 0;
    for (const std::vector<T>& v : kept) roomy += v.capacity() >= n;
    for (; roomy < count && kept.size() < Lists; ++roomy) {
      kept.emplace_back();
      kept.back().reserve(n);
    }
  }
  // The kept lists with room for at least n.
  size_t keptWithRoom(size_t n) {
    std::lock_guard<std::mutex> g(lock);
    size_t roomy = 0;
    for (const std::vector<T>& v : kept) roomy += v.capacity() >= n;
    return roomy;
  }
  // Lets every kept list go.
  void clear() {
    std::lock_guard<std::mutex> g(lock);
    kept.clear();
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
