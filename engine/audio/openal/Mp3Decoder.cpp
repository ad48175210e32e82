#include "engine/audio/openal/Mp3Decoder.h"

#include <mpg123.h>
#include <sys/types.h>

#include <cstring>
#include <mutex>

namespace engine {

namespace {

// mpg123_init is needed once by libraries older than 1.27 and harmless after.
void initOnce() {
  static std::once_flag once;
  std::call_once(once, [] { mpg123_init(); });
}

ssize_t readFrom(void* handle, void* buf, size_t n) {
  return static_cast<FileStream*>(handle)->read(static_cast<char*>(buf), n);
}

off_t seekIn(void* handle, off_t offset, int whence) {
  auto* in = static_cast<FileStream*>(handle);
  const off_t base = whence == SEEK_SET   ? 0
                     : whence == SEEK_CUR ? static_cast<off_t>(in->tell())
                                          : static_cast<off_t>(in->size());
  const off_t to = base + offset;
  if (to < 0 || !in->seek(static_cast<uint64_t>(to))) return -1;
  return to;
}

}  // namespace

Mp3Decoder::~Mp3Decoder() { close(); }

void Mp3Decoder::close() {
  if (mh) {
    mpg123_close(mh);
    mpg123_delete(mh);
  }
  mh = nullptr;
  input.reset();
  sampleRate = channelCount = 0;
  frames = 0;
}

bool Mp3Decoder::open(std::string bytes, std::string& error) {
  return open(std::make_unique<MemoryStream>(std::move(bytes)), error);
}

bool Mp3Decoder::open(std::unique_ptr<FileStream> in, std::string& error) {
  close();
  initOnce();
  if (!in || in->size() == 0) {
    error = "the file is empty";
    return false;
  }
  int err = MPG123_OK;
  mh = mpg123_new(nullptr, &err);
  if (!mh) {
    error = std::string("no decoder: ") + mpg123_plain_strerror(err);
    return false;
  }
  input = std::move(in);
  // Quiet: the reasons come back here and are logged once, by the caller. No resync: bytes
  // between frames are damage, not something to skip over.
  mpg123_param(mh, MPG123_FLAGS, MPG123_QUIET | MPG123_GAPLESS | MPG123_NO_RESYNC, 0);
  mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_SKIP_ID3V2, 0);
  mpg123_format_none(mh);
  const long* rates = nullptr;
  size_t count = 0;
  mpg123_rates(&rates, &count);
  for (size_t i = 0; i < count; ++i)
    mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  auto fail = [this, &error](const char* what) {
    error = std::string(what) + ": " + mpg123_strerror(mh);
    close();
    return false;
  };
  if (mpg123_replace_reader_handle(mh, readFrom, seekIn, nullptr) != MPG123_OK)
    return fail("no reader");
  if (mpg123_open_handle(mh, input.get()) != MPG123_OK) return fail("not an mp3 stream");
  long r = 0;
  int ch = 0, enc = 0;
  if (mpg123_getformat(mh, &r, &ch, &enc) != MPG123_OK) {
    error = "not audio: no mp3 frame in it";
    close();
    return false;
  }
  // What the stream's own header (the encoder's tag) says, then what its frames hold.
  const off_t declared = mpg123_length(mh);
  if (mpg123_scan(mh) != MPG123_OK) return fail("damaged");
  const off_t scanned = mpg123_length(mh);
  if (scanned <= 0) {
    error = "not audio: no samples in it";
    close();
    return false;
  }
  // One frame of slack for how the tag counts the encoder's padding.
  if (declared > 0 && scanned + 1152 < declared) {
    // No resync: the frames end at the first damaged one, or where the bytes were cut off.
    error = "damaged or truncated: its frames end after " + std::to_string(scanned) + " of " +
            std::to_string(declared) + " samples";
    close();
    return false;
  }
  sampleRate = static_cast<int>(r);
  channelCount = ch;
  frames = scanned;
  return true;
}

long Mp3Decoder::read(int16_t* out, long count, std::string& error) {
  if (!mh || count <= 0) return 0;
  const size_t frameBytes = sizeof(int16_t) * channelCount;
  size_t want = static_cast<size_t>(count) * frameBytes, got = 0;
  auto* dst = reinterpret_cast<unsigned char*>(out);
  while (got < want) {
    size_t done = 0;
    int rc = mpg123_read(mh, dst + got, want - got, &done);
    got += done;
    if (rc == MPG123_DONE) break;
    if (rc == MPG123_NEW_FORMAT) continue;
    if (rc != MPG123_OK) {
      if (rc == MPG123_NEED_MORE) break;  // the bytes ended inside a frame
      error = std::string("damaged: ") + mpg123_strerror(mh);
      return -1;
    }
    if (done == 0) break;
  }
  return static_cast<long>(got / frameBytes);
}

bool Mp3Decoder::rewind() { return mh && mpg123_seek(mh, 0, SEEK_SET) == 0; }

bool Mp3Decoder::decodeAll(std::string input, std::vector<int16_t>& samples, int& rate,
                           int& channels, std::string& error) {
  Mp3Decoder d;
  if (!d.open(std::move(input), error)) return false;
  samples.assign(static_cast<size_t>(d.length()) * d.channels(), 0);
  long n = d.read(samples.data(), static_cast<long>(d.length()), error);
  if (n < 0) return false;
  if (n == 0) {
    error = "not audio: nothing decodes";
    return false;
  }
  samples.resize(static_cast<size_t>(n) * d.channels());
  rate = d.rate();
  channels = d.channels();
  return true;
}

}  // namespace engine
