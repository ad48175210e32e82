#pragma once
// Windowed host: an SDL2 window with a GLES 2 context. The mouse is touch 0; B sends the app to
// the background and F brings it back; Escape or closing the window quits. A surface larger
// than the screen opens as a smaller window of the same aspect (WindowFit); the Stage scales
// the drawing to the window.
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
  void setWindowScale(float s) override { windowScale = s; }

 private:
  void fitInsideFrame();
  SDL_Window* window = nullptr;
  int surfaceW = 0, surfaceH = 0;
  int roomX = 0, roomY = 0, roomW = 0, roomH = 0;
  bool frameFitted = false;
  void* context = nullptr;
  int width = 0, height = 0;
  bool mouseDown = false;
  bool videoInited = false;
  float windowScale = 0;
};

}  // namespace engine
