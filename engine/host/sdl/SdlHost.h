#pragma once
// Windowed host: an SDL2 window with a GLES 2 context. The mouse is touch 0; B sends the app to
// the background and F brings it back; Escape or closing the window quits.
#include "engine/host/Host.h"

struct SDL_Window;

namespace engine {

class SdlHost : public Host {
 public:
  ~SdlHost() override;
  bool open(int w, int h, const std::string& title) override;
  void close() override;
  uint32_t framebuffer() const override { return 0; }
  int pixelsWide() const override { return width; }
  int pixelsHigh() const override { return height; }
  bool pollEvents(const HostEvents& sink) override;
  void present() override;
  bool isHeadless() const override { return false; }

 private:
  SDL_Window* window = nullptr;
  void* context = nullptr;
  int width = 0, height = 0;
  bool mouseDown = false;
  bool videoInited = false;
};

}  // namespace engine
