#pragma once
// Pictures being decoded on worker threads, in the order asked for, and uploaded on the GL
// thread when they are settled. The texture exists (sized, marked pending) before its pixels.
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/PixelBuffer.h"
#include "engine/render/Texture.h"

namespace engine {

class DecodeQueue {
 public:
  DecodeQueue() = default;
  DecodeQueue(const DecodeQueue&) = delete;
  DecodeQueue& operator=(const DecodeQueue&) = delete;
  ~DecodeQueue() { cancel(); }

  // Called on the GL thread, in place of the upload, when the bytes do not decode.
  using Failed = std::function<void(Texture& texture, const std::string& why)>;
  // Queues the file's bytes for the texture (retained until settled): straight alpha is
  // premultiplied before the upload. `budget` is how many decoded bytes may wait for their
  // upload at once (one job always may start). Without `failed` a decode that fails is logged.
  void add(Texture* texture, const std::string& name, std::string&& bytes, Texture::Alpha alpha,
           size_t budget, Failed failed = nullptr);
  // The most decoded bytes that waited for their upload at once since the last call.
  size_t takePeakWaiting();
  // Waits for the texture's pixels (decoding them here when no worker has begun) and uploads
  // them; a texture not queued is left alone.
  void settle(Texture& texture);
  // Settles every queued texture, oldest first; returns how many.
  int settleAll();
  size_t pendingCount() const;
  // Stops the workers: what has not started is dropped, what has is waited for.
  void cancel();

 private:
  struct Job {
    RefPtr<Texture> texture;
    std::string name, bytes;
    PixelBuffer px;
    Texture::Alpha alpha = Texture::Alpha::Straight;
    Failed failed;
    size_t need = 0;
    bool started = false, done = false;
  };
  void decoder();
  // Joins the workers once none runs.
  void joinIdle(std::unique_lock<std::mutex>& lock);

  mutable std::mutex m;
  std::condition_variable cv;
  std::list<Job> jobs;
  std::vector<std::thread> threads;
  unsigned running = 0;
  bool cancelled = false;
  // Decoded bytes not uploaded yet; a worker waits rather than pass the budget.
  size_t waiting = 0, budget = 64u << 20, peak = 0;
};

}  // namespace engine
