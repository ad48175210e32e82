#pragma once
// A file read piece by piece, so a long one (music) is never held whole. Sources give their
// own (FileSource::openStream); bytes already in memory read through MemoryStream.
#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

class FileStream {
 public:
  virtual ~FileStream() = default;
  // Up to n bytes into buf: the count read, 0 at the end, -1 when the file cannot be read on
  // (logged by the source with the reason).
  virtual long read(char* buf, size_t n) = 0;
  // To offset bytes from the start (at most size()); false when it cannot go there.
  virtual bool seek(uint64_t offset) = 0;
  virtual uint64_t tell() const = 0;
  virtual uint64_t size() const = 0;
};

class MemoryStream : public FileStream {
 public:
  explicit MemoryStream(std::string bytes) : data(std::move(bytes)) {}
  long read(char* buf, size_t n) override;
  bool seek(uint64_t offset) override;
  uint64_t tell() const override { return pos; }
  uint64_t size() const override { return data.size(); }

 private:
  std::string data;
  size_t pos = 0;
};

}  // namespace engine
