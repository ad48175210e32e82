#include "engine/render/DecodeQueue.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

namespace {
constexpr unsigned kMaxDecoders = 4;
}

void DecodeQueue::decoder() {
  std::unique_lock<std::mutex> lock(m);
  for (;;) {
    auto it = jobs.begin();
    while (it != jobs.end() && it->started) ++it;
    if (cancelled || it == jobs.end()) break;
    if (waiting > 0 && waiting + it->need > budget) {
      cv.wait(lock);
      continue;
    }
    it->started = true;
    waiting += it->need;
    peak = std::max(peak, waiting);
    lock.unlock();
    it->px.decode(it->bytes, it->texture->getPixelsWide(), it->texture->getPixelsHigh());
    std::string().swap(it->bytes);
    lock.lock();
    it->done = true;
    cv.notify_all();
  }
  --running;
  cv.notify_all();
}

void DecodeQueue::add(Texture* t, const std::string& name, std::string&& bytes,
                      Texture::Alpha alpha, size_t budgetNow, Failed failed) {
  std::lock_guard<std::mutex> lock(m);
  budget = budgetNow;
  jobs.emplace_back();
  Job& job = jobs.back();
  job.texture = t;
  job.name = name;
  job.bytes = std::move(bytes);
  job.alpha = alpha;
  job.failed = std::move(failed);
  job.need = (size_t)t->getPixelsWide() * t->getPixelsHigh() * 4;
  if (running < kMaxDecoders) {
    ++running;
    threads.emplace_back(&DecodeQueue::decoder, this);
  }
}

void DecodeQueue::joinIdle(std::unique_lock<std::mutex>& lock) {
  if (running != 0) return;
  std::vector<std::thread> idle;
  idle.swap(threads);
  lock.unlock();
  for (std::thread& t : idle) t.join();
  lock.lock();
}

void DecodeQueue::settle(Texture& texture) {
  std::unique_lock<std::mutex> lock(m);
  for (auto it = jobs.begin(); it != jobs.end(); ++it) {
    if (it->texture.get() != &texture) continue;
    if (!it->started) {
      // Not begun yet: decoded here rather than waited for.
      it->started = true;
      waiting += it->need;
      peak = std::max(peak, waiting);
      lock.unlock();
      it->px.decode(it->bytes, texture.getPixelsWide(), texture.getPixelsHigh());
      lock.lock();
      it->done = true;
    }
    cv.wait(lock, [&] { return it->done; });
    Job job = std::move(*it);
    jobs.erase(it);
    joinIdle(lock);
    lock.unlock();
    job.texture->setPending(false);
    if (!job.px.data) {
      if (job.failed)
        job.failed(*job.texture, job.px.error);
      else
        ELOG_ERROR("render", "cannot decode image %s: %s", job.name.c_str(), job.px.error.c_str());
    } else {
      if (job.alpha == Texture::Alpha::Straight) job.px.premultiply();
      job.texture->upload(job.px.data, Texture::Alpha::Premultiplied);
    }
    job.px.drop();
    lock.lock();
    waiting -= job.need;
    cv.notify_all();
    return;
  }
}

int DecodeQueue::settleAll() {
  int n = 0;
  for (;;) {
    Texture* next = nullptr;
    {
      std::lock_guard<std::mutex> lock(m);
      if (jobs.empty()) break;
      next = jobs.front().texture.get();
    }
    settle(*next);
    ++n;
  }
  std::unique_lock<std::mutex> lock(m);
  joinIdle(lock);
  return n;
}

size_t DecodeQueue::takePeakWaiting() {
  std::lock_guard<std::mutex> lock(m);
  size_t p = peak;
  peak = waiting;
  return p;
}

size_t DecodeQueue::pendingCount() const {
  std::lock_guard<std::mutex> lock(m);
  return jobs.size();
}

void DecodeQueue::cancel() {
  std::unique_lock<std::mutex> lock(m);
  cancelled = true;
  cv.notify_all();
  cv.wait(lock, [&] { return running == 0; });
  joinIdle(lock);
  std::list<Job> dropped;
  dropped.swap(jobs);
  waiting = 0;
  cancelled = false;
  lock.unlock();
  for (Job& job : dropped) job.texture->setPending(false);
}

}  // namespace engine
