#pragma once
// Pictures being decoded on worker threads, in the order asked for, and uploaded on the GL
// thread when they are settled. The texture exists (sized, marked pending) before its pixels.
// A PNG the asset build wrote is decoded a band of rows at a time into a few buffers that go
// round between the worker and the GL thread, so a sheet never has a whole decoded copy beside
// the driver's; anything else is decoded whole and uploaded at once.
#include <condition_variable>
#include <cstddef>
#include <deque>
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
  // Settles every queued texture, oldest first; returns how many. While no band is ready, idle
  // (if given) is called for other work on this thread until it returns false.
  int settleAll(const std::function<bool()>& idle = nullptr);
  size_t pendingCount() const;
  // Stops the workers: what has not started is dropped, what has is waited for.
  void cancel();

 private:
  // Rows decoded for the upload: GL rows y .. y + rows - 1 (bottom-up).
  struct Band {
    PixelBuffer px;
    int y = 0, rows = 0;
  };
  struct Job {
    RefPtr<Texture> texture;
    std::string name, bytes;
    Texture::Alpha alpha = Texture::Alpha::Straight;
    Failed failed;
    size_t need = 0;  // decoded bytes it may hold at once
    bool stream = false, started = false, done = false;
    bool taken = false;  // the GL thread has begun uploading it
    int rowsIn = 0;      // uploaded so far
    std::string error;
    std::deque<Band> ready;
    std::vector<PixelBuffer> spare;  // uploaded, to be filled again
  };
  using Jobs = std::list<Job>;
  void decoder();
  // Decodes the job's pixels (without the lock), handing every band to put, which may keep
  // its buffer and give back another to fill; false from put stops. Failure goes to job.error.
  void produce(Job& job, const std::function<bool(Band&)>& put);
  // GL thread, lock held on entry and exit.
  void uploadBand(Jobs::iterator it, Band& band, std::unique_lock<std::mutex>& lock);
  void uploadNext(Jobs::iterator it, std::unique_lock<std::mutex>& lock);
  void decodeHere(Jobs::iterator it, std::unique_lock<std::mutex>& lock);
  void finish(Jobs::iterator it, std::unique_lock<std::mutex>& lock);
  // Joins the workers once none runs.
  void joinIdle(std::unique_lock<std::mutex>& lock);

  mutable std::mutex m;
  std::condition_variable cv;
  Jobs jobs;
  std::vector<std::thread> threads;
  unsigned running = 0;
  bool cancelled = false;
  // Decoded bytes not uploaded yet; a worker waits rather than pass the budget.
  size_t waiting = 0, budget = 64u << 20, peak = 0;
};

}  // namespace engine
