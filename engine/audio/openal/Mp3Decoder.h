#pragma once
// An mp3 stream decoded by libmpg123 from a file read piece by piece (FileSystem::openFile, so
// from a folder or an archive alike) or from bytes in memory, as interleaved 16-bit frames at
// the file's own rate, mono or stereo. Encoder delay and padding are left out (gapless), so a loop
// joins sample-exactly.
//
// open() checks the whole stream's frame headers (a scan, no decoding): bytes that hold no mp3
// frame, and a stream shorter than its own header says (truncated), are refused with a reason.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/files/FileStream.h"

typedef struct mpg123_handle_struct mpg123_handle;

namespace engine {

class Mp3Decoder {
 public:
  Mp3Decoder() = default;
  ~Mp3Decoder();
  Mp3Decoder(const Mp3Decoder&) = delete;
  Mp3Decoder& operator=(const Mp3Decoder&) = delete;

  // False with the reason in error; the decoder then holds nothing. It reads the stream as it
  // decodes, so it holds only mpg123's buffers, not the file.
  bool open(std::unique_ptr<FileStream> in, std::string& error);
  bool open(std::string bytes, std::string& error);
  int rate() const { return sampleRate; }
  int channels() const { return channelCount; }
  // Frames in the whole stream.
  int64_t length() const { return frames; }
  // Up to count frames into out (count * channels() samples). The frames decoded: 0 at the end,
  // -1 on a decoding error (reason in error).
  long read(int16_t* out, long count, std::string& error);
  // Back to the first frame.
  bool rewind();

  // The whole stream at once (effects). False with the reason in error.
  static bool decodeAll(std::string bytes, std::vector<int16_t>& samples, int& rate, int& channels,
                        std::string& error);

 private:
  void close();

  mpg123_handle* mh = nullptr;
  std::unique_ptr<FileStream> input;  // what mpg123 reads through its reader replacement
  int sampleRate = 0, channelCount = 0;
  int64_t frames = 0;
};

}  // namespace engine
