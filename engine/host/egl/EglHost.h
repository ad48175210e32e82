#pragma once
// Headless host: an EGL context (Mesa's surfaceless platform when available) drawing into a
// framebuffer object of the requested size.
#include <EGL/egl.h>

#include <cstdint>
#include <vector>

#include "engine/host/Host.h"

namespace engine {

class EglHost : public Host {
 public:
  ~EglHost() override;
  bool open(int w, int h, const std::string& title) override;
  void close() override;
  uint32_t framebuffer() const override { return fbo; }
  int pixelsWide() const override { return width; }
  int pixelsHigh() const override { return height; }
  bool pollEvents(const HostEvents&) override { return true; }
  void present() override;
  bool isHeadless() const override { return true; }
  bool replaceContext() override;
  bool setPresentNoise(bool on) override {
    noise = on;
    return true;
  }
  // Makes this host's context current again (after another context was used).
  void makeCurrent();
  // Resizes the off-screen frame buffer.
  bool resize(int w, int h);

 private:
  bool makeFramebuffer(int w, int h);
  void dropFramebuffer();
  void fillWithNoise();
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
  uint32_t fbo = 0, colorTex = 0, stencilRb = 0;
  int width = 0, height = 0;
  bool noise = false;
  uint64_t noiseState = 0x9E3779B97F4A7C15ull;
  std::vector<uint8_t> noisePixels;
};

}  // namespace engine
