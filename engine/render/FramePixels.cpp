/*
 * Holds a process-wide list of the live FramePixels objects, which readAll walks to copy each
 * one's watched rows out of the bound frame buffer. pixel() answers from that copy and makes no GL
 * call. The list has no lock, so construction, destruction and readAll must share one thread.
 */
#include "engine/render/FramePixels.h"

#include <GLES2/gl2.h>

#include <algorithm>

namespace engine {

namespace {
std::vector<FramePixels*>& everyOne() {
  static std::vector<FramePixels*>* list = new std::vector<FramePixels*>();
  return *list;
}
}  // namespace

FramePixels::FramePixels() { everyOne().push_back(this); }

FramePixels::~FramePixels() {
  auto& all = everyOne();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void FramePixels::watchRows(std::initializer_list<int> rows) { watched.assign(rows); }

bool FramePixels::pixel(int x, int y, Color4B& out) const {
  if (x < 0 || x >= keptWidth) return false;
  for (size_t i = 0; i < kept.size(); ++i) {
    if (kept[i] != y) continue;
    const uint8_t* p = &buffer[(i * static_cast<size_t>(keptWidth) + static_cast<size_t>(x)) * 4];
    out = Color4B(p[0], p[1], p[2], p[3]);
    return true;
  }
  return false;
}

// Rows outside 0..h-1 are skipped, so kept can be shorter than watched; a row's index in kept is
// its index in buffer. With w = 100 the second kept row starts at byte 400.
void FramePixels::read(int w, int h) {
  kept.clear();
  keptWidth = w;
  if (w <= 0) return;
  for (int y : watched)
    if (y >= 0 && y < h) kept.push_back(y);
  // Grows once to the largest size asked for, then is reused frame after frame.
  buffer.resize(kept.size() * static_cast<size_t>(w) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  for (size_t i = 0; i < kept.size(); ++i)
    glReadPixels(0, kept[i], w, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                 &buffer[i * static_cast<size_t>(w) * 4]);
}

void FramePixels::readAll(int w, int h) {
  for (FramePixels* p : everyOne())
    if (!p->watched.empty()) p->read(w, h);
}

}  // namespace engine
