/*
 * Decodes images on worker threads and passes the pixels to their textures in bands. add() queues
 * a job and starts a worker if fewer than kMaxDecoders run; decoder() takes jobs in order and has
 * produce() fill bands, which wait in the job until settle() or settleAll() uploads them. finish()
 * then removes the job, returns its share of the budget and deals with a failure. One mutex guards
 * the jobs and counters, and one condition variable signals their changes; decoding and uploads
 * run with the mutex released. The settling calls upload, so they belong on the GL thread.
 */
#include "engine/render/DecodeQueue.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/PngRows.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {
constexpr unsigned kMaxDecoders = 4;
// A band is about this many bytes; a worker runs this many bands ahead of the uploads.
constexpr size_t kBandBytes = 512u << 10;
constexpr size_t kBandsAhead = 2;

// A 1024 pixel wide image has 4096 bytes a row, so a band is 524288 / 4096 = 128 rows; the result
// stays between 1 and h.
int bandRows(int w, int h) { return std::max(1, std::min(h, (int)(kBandBytes / ((size_t)w * 4)))); }
}  // namespace

// Runs without the lock and reports failure through job.error. put() may take the band's buffer
// away or leave it for reuse, and stops the work by returning false. An image that cannot be
// streamed goes out as one band of full height.
void DecodeQueue::produce(Job& job, const std::function<bool(Band&)>& put) {
  const int W = job.texture->getPixelsWide(), H = job.texture->getPixelsHigh();
  const size_t row = (size_t)W * 4;
  Band band;
  PngRows png;
  if (job.stream && png.open(job.bytes)) {
    if (png.width() != W || png.height() != H) {
      job.error = "it is " + std::to_string(png.width()) + "x" + std::to_string(png.height()) +
                  ", its index says " + std::to_string(W) + "x" + std::to_string(H);
      return;
    }
    const int step = bandRows(W, H);
    for (int top = 0; top < H;) {
      const int n = std::min(step, H - top);
      // Allocates only when the band came back without a buffer large enough, so spares get used
      // again.
      if (band.px.size < (size_t)step * row && !band.px.allocate((size_t)step * row)) {
        job.error = "no room for the pixels";
        return;
      }
      // The file's rows come top-down; GL's go bottom-up, so each lands turned over.
      for (int i = 0; i < n; ++i)
        if (!png.next(band.px.data + (size_t)(n - 1 - i) * row)) {
          job.error = png.getError();
          return;
        }
      if (job.alpha == Texture::Alpha::Straight) band.px.premultiply((size_t)n * row);
      // With H = 300 and bands of 128 rows, the bands start at y = 172, 44 and 0, the last with 44
      // rows.
      band.y = H - top - n;
      band.rows = n;
      top += n;
      if (!put(band)) return;
    }
    return;
  }
  if (!band.px.decode(job.bytes, W, H)) {
    job.error = band.px.error.empty() ? "cannot decode" : band.px.error;
    return;
  }
  if (job.alpha == Texture::Alpha::Straight) band.px.premultiply();
  band.y = 0;
  band.rows = H;
  put(band);
}

void DecodeQueue::decoder() {
  std::unique_lock<std::mutex> lock(m);
  for (;;) {
    auto it = jobs.begin();
    while (it != jobs.end() && it->started) ++it;
    if (cancelled || it == jobs.end()) break;
    // A job over the budget still runs when nothing else is held, or it would wait for ever. With
    // a budget of 10 MB and 6 MB held, a job needing 5 MB waits until finish() gives some back.
    if (waiting > 0 && waiting + it->need > budget) {
      cv.wait(lock);
      continue;
    }
    // The reference is used after the unlock, so the container must keep its elements in place
    // while others are added or erased.
    Job& job = *it;
    job.started = true;
    waiting += job.need;
    peak = std::max(peak, waiting);
    lock.unlock();
    produce(job, [this, &job](Band& band) {
      std::unique_lock<std::mutex> l(m);
      // Holds the worker back until the GL thread has taken a band, which keeps the job within the
      // memory counted for it.
      cv.wait(l, [&] { return cancelled || job.ready.size() < kBandsAhead; });
      if (cancelled) return false;
      job.ready.push_back(std::move(band));
      band = Band();
      if (!job.spare.empty()) {
        band.px = std::move(job.spare.back());
        job.spare.pop_back();
      }
      cv.notify_all();
      return true;
    });
    // Swapping frees the file's memory now, which clear() need not do.
    std::string().swap(job.bytes);
    lock.lock();
    job.done = true;
    cv.notify_all();
  }
  // The lock is held from finding no work to this count, so add() either leaves its job to a
  // worker that will still look, or sees the lower count and starts another.
  --running;
  cv.notify_all();
}

void DecodeQueue::add(Texture* t, const std::string& name, std::string&& bytes,
                      Texture::Alpha alpha, size_t budgetNow, Failed failed) {
  const size_t whole = (size_t)t->getPixelsWide() * t->getPixelsHigh() * 4;
  PngRows probe;
  const bool stream = probe.open(bytes);
  // The bands a worker may be filling, have ready and have handed over, and a spare.
  const size_t bands = (size_t)bandRows(t->getPixelsWide(), t->getPixelsHigh()) *
                       t->getPixelsWide() * 4 * (kBandsAhead + 2);
  std::lock_guard<std::mutex> lock(m);
  budget = budgetNow;
  jobs.emplace_back();
  Job& job = jobs.back();
  job.texture = t;
  job.name = name;
  job.bytes = std::move(bytes);
  job.alpha = alpha;
  job.failed = std::move(failed);
  job.stream = stream;
  // A streamed 2048x2048 image counts 4 bands of 512 KB, 2 MB, instead of its whole 16 MB.
  job.need = stream ? std::min(whole, bands) : whole;
  if (running < kMaxDecoders) {
    ++running;
    threads.emplace_back(&DecodeQueue::decoder, this);
  }
}

// Joins only once every worker has counted itself out, so the joins are short. The lock is
// released meanwhile, so the jobs may have changed on return.
void DecodeQueue::joinIdle(std::unique_lock<std::mutex>& lock) {
  if (running != 0) return;
  std::vector<std::thread> idle;
  idle.swap(threads);
  lock.unlock();
  for (std::thread& t : idle) t.join();
  lock.lock();
}

void DecodeQueue::uploadBand(Jobs::iterator it, Band& band, std::unique_lock<std::mutex>& lock) {
  Texture& t = *it->texture;
  if (!it->taken) {
    // From here the GL thread fills it; drawing it must not wait for itself.
    it->taken = true;
    t.setPending(false);
  }
  // Workers go on during the upload. The iterator stays good because jobs leave the list only
  // through finish() and cancel().
  lock.unlock();
  t.updateRows(band.y, band.rows, band.px.data);
  lock.lock();
  it->rowsIn += band.rows;
}

void DecodeQueue::uploadNext(Jobs::iterator it, std::unique_lock<std::mutex>& lock) {
  Band band = std::move(it->ready.front());
  it->ready.pop_front();
  uploadBand(it, band, lock);
  // The buffer goes back to the worker, and the notice wakes it if it was waiting for room.
  it->spare.push_back(std::move(band.px));
  cv.notify_all();
}

// Marking the job started under the lock keeps workers off it. The budget is not waited for, since
// the caller needs this texture now; each band is uploaded as soon as it is filled.
void DecodeQueue::decodeHere(Jobs::iterator it, std::unique_lock<std::mutex>& lock) {
  it->started = true;
  waiting += it->need;
  peak = std::max(peak, waiting);
  lock.unlock();
  produce(*it, [this, it](Band& band) {
    std::unique_lock<std::mutex> l(m);
    uploadBand(it, band, l);
    return true;
  });
  std::string().swap(it->bytes);
  lock.lock();
  it->done = true;
}

// Takes the job out before releasing the lock, so the failure callback and the GL calls run
// without it; the lock is held again on return.
void DecodeQueue::finish(Jobs::iterator it, std::unique_lock<std::mutex>& lock) {
  Job job = std::move(*it);
  jobs.erase(it);
  waiting -= job.need;
  cv.notify_all();
  joinIdle(lock);
  lock.unlock();
  Texture& t = *job.texture;
  t.setPending(false);
  job.spare.clear();
  const int W = t.getPixelsWide(), H = t.getPixelsHigh();
  // Counting rows as well as checking the error catches a decode that ended early without saying
  // why.
  if (job.error.empty() && job.rowsIn == H) {
    if (Renderer* r = Renderer::instance()) r->noteUpload((size_t)W * H * 4, t.getKey(), W, H);
  } else {
    if (job.error.empty()) job.error = "the pixels did not all arrive";
    if (job.failed) {
      job.failed(t, job.error);
    } else {
      ELOG_ERROR("render", "cannot decode image %s: %s", job.name.c_str(), job.error.c_str());
      // What came before the damage goes: a picture shows whole or not at all.
      if (job.rowsIn > 0) {
        PixelBuffer clear;
        const int step = bandRows(W, H);
        if (clear.allocate((size_t)step * W * 4))
          for (int y = 0; y < H; y += step) t.updateRows(y, std::min(step, H - y), clear.data);
      }
    }
  }
  lock.lock();
}

void DecodeQueue::settle(Texture& texture) {
  std::unique_lock<std::mutex> lock(m);
  auto it = std::find_if(jobs.begin(), jobs.end(),
                         [&](const Job& j) { return j.texture.get() == &texture; });
  if (it == jobs.end()) return;
  // Not begun yet: decoded here rather than waited for.
  if (!it->started) decodeHere(it, lock);
  for (;;) {
    // The worker sets done after its last band, so done with nothing ready means all bands are in.
    cv.wait(lock, [&] { return !it->ready.empty() || it->done; });
    if (it->ready.empty()) break;
    uploadNext(it, lock);
  }
  finish(it, lock);
}

int DecodeQueue::settleAll(const std::function<bool()>& idle) {
  int n = 0;
  bool idleLeft = idle != nullptr;
  std::unique_lock<std::mutex> lock(m);
  while (!jobs.empty()) {
    // Bands go up from whichever job has one, so every worker keeps decoding.
    auto it = std::find_if(jobs.begin(), jobs.end(), [](const Job& j) { return !j.ready.empty(); });
    if (it != jobs.end()) {
      uploadNext(it, lock);
      continue;
    }
    // The search above found no ready band under this same lock, so a done job has nothing left to
    // upload.
    it = std::find_if(jobs.begin(), jobs.end(), [](const Job& j) { return j.done; });
    if (it != jobs.end()) {
      finish(it, lock);
      ++n;
      continue;
    }
    it = std::find_if(jobs.begin(), jobs.end(), [](const Job& j) { return !j.started; });
    // With no worker left to start the job, waiting would never end.
    if (it != jobs.end() && running == 0) {
      decodeHere(it, lock);
      continue;
    }
    if (idleLeft) {
      // The workers' news is looked at again after each piece.
      lock.unlock();
      idleLeft = idle();
      lock.lock();
      continue;
    }
    // Everything was checked under the lock, so no notice can slip by between the checks and this
    // wait.
    cv.wait(lock);
  }
  joinIdle(lock);
  return n;
}

size_t DecodeQueue::takePeakWaiting() {
  std::lock_guard<std::mutex> lock(m);
  size_t p = peak;
  // The next peak starts from what is still held, not from zero.
  peak = waiting;
  return p;
}

size_t DecodeQueue::pendingCount() const {
  std::lock_guard<std::mutex> lock(m);
  return jobs.size();
}

// Workers see the flag at their next band or job and leave. Only after they are joined are the
// jobs dropped, as a worker holds a reference into its job. The flag is then cleared so the queue
// can be used again; failure callbacks are not called.
void DecodeQueue::cancel() {
  std::unique_lock<std::mutex> lock(m);
  cancelled = true;
  cv.notify_all();
  cv.wait(lock, [&] { return running == 0; });
  joinIdle(lock);
  Jobs dropped;
  dropped.swap(jobs);
  waiting = 0;
  cancelled = false;
  lock.unlock();
  for (Job& job : dropped) job.texture->setPending(false);
}

}  // namespace engine
