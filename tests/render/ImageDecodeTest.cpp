// Decoding into a caller's buffer: rows in either order, interlaced PNGs, JPEG, and refusals of
// damaged files.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/render/Image.h"

using engine::Image;

namespace {

const int kSide = 3;

// A distinct colour for every pixel of the 3x3 test picture.
void colourAt(int x, int y, uint8_t* p) {
  p[0] = (uint8_t)(x * 80 + 10);
  p[1] = (uint8_t)(y * 80 + 20);
  p[2] = (uint8_t)(x * 30 + y * 50);
  p[3] = (uint8_t)(255 - x - y);
}

uint32_t crc32(const std::string& bytes) {
  uint32_t c = 0xffffffffu;
  for (unsigned char b : bytes) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1)));
  }
  return ~c;
}

void put32(std::string& s, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) s += (char)((v >> shift) & 0xff);
}

std::string chunk(const std::string& type, const std::string& data) {
  std::string s;
  put32(s, (uint32_t)data.size());
  s += type + data;
  put32(s, crc32(type + data));
  return s;
}

// A zlib stream of one stored block: no compression needed to make a valid file.
std::string stored(const std::string& raw) {
  std::string z = "\x78\x01";
  z += '\x01';
  const uint16_t n = (uint16_t)raw.size();
  z += (char)(n & 0xff);
  z += (char)(n >> 8);
  z += (char)(~n & 0xff);
  z += (char)((~n >> 8) & 0xff);
  z += raw;
  uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  put32(z, (b << 16) | a);
  return z;
}

// The 3x3 RGBA picture as a PNG, plain or Adam7-interlaced, every scanline unfiltered.
std::string makePng(bool interlaced) {
  std::string raw;
  auto row = [&raw](int y, int x0, int step) {
    raw += '\0';
    for (int x = x0; x < kSide; x += step) {
      uint8_t p[4];
      colourAt(x, y, p);
      raw.append(reinterpret_cast<char*>(p), 4);
    }
  };
  if (!interlaced) {
    for (int y = 0; y < kSide; ++y) row(y, 0, 1);
  } else {
    // The seven passes as they fall on a 3x3 picture (passes 2 and 3 hold nothing).
    row(0, 0, 8);  // 1
    row(0, 2, 4);  // 4
    row(2, 0, 2);  // 5
    row(0, 1, 2);  // 6
    row(2, 1, 2);
    row(1, 0, 1);  // 7
  }
  std::string ihdr;
  put32(ihdr, kSide);
  put32(ihdr, kSide);
  ihdr += std::string("\x08\x06\x00\x00", 4);
  ihdr += interlaced ? '\x01' : '\x00';
  return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", stored(raw)) +
         chunk("IEND", "");
}

struct Decoded {
  bool ok = false;
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  std::string error;
};

Decoded decode(const std::string& bytes, bool bottomUp) {
  Decoded d;
  d.ok = Image::decodeTo(
      bytes,
      [&d](int w, int h) {
        d.px.assign((size_t)w * h * 4, 0);
        return d.px.data();
      },
      bottomUp ? Image::Rows::BottomUp : Image::Rows::TopDown, d.w, d.h, d.error);
  return d;
}

}  // namespace

TEST(ImageDecode, RowsComeInTheOrderAskedForPlainAndInterlaced) {
  for (bool interlaced : {false, true}) {
    for (bool bottomUp : {false, true}) {
      SCOPED_TRACE(std::string(interlaced ? "interlaced" : "plain") +
                   (bottomUp ? " bottom-up" : " top-down"));
      Decoded d = decode(makePng(interlaced), bottomUp);
      ASSERT_TRUE(d.ok) << d.error;
      ASSERT_EQ(d.w, kSide);
      ASSERT_EQ(d.h, kSide);
      for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
          uint8_t want[4];
          colourAt(x, bottomUp ? kSide - 1 - y : y, want);
          const uint8_t* got = &d.px[(y * kSide + x) * 4];
          for (int k = 0; k < 4; ++k)
            EXPECT_EQ(got[k], want[k]) << x << "," << y << " channel " << k;
        }
    }
  }
  // Image::decode gives the same top-down pixels.
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  ASSERT_TRUE(Image::decode(makePng(true), "laced.png", px, w, h));
  EXPECT_EQ(px, decode(makePng(false), false).px);
}

TEST(ImageDecode, JpegRowsFollowTheSameRule) {
  const std::string path = testing::TempDir() + "/image_decode_rows.jpg";
  // Top half red, bottom half blue.
  std::vector<uint8_t> top(16 * 16 * 4);
  for (int i = 0; i < 16 * 16; ++i) {
    const bool upper = i < 8 * 16;
    top[i * 4 + 0] = upper ? 255 : 0;
    top[i * 4 + 2] = upper ? 0 : 255;
    top[i * 4 + 3] = 255;
  }
  ASSERT_TRUE(Image::save(path, top.data(), 16, 16));
  FILE* f = fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::string bytes;
  for (int c; (c = fgetc(f)) != EOF;) bytes += (char)c;
  fclose(f);
  remove(path.c_str());
  for (bool bottomUp : {false, true}) {
    Decoded d = decode(bytes, bottomUp);
    ASSERT_TRUE(d.ok) << d.error;
    ASSERT_EQ(d.w, 16);
    const uint8_t* first = d.px.data();
    EXPECT_EQ(first[0] > 128, !bottomUp) << "red of the first row";
    EXPECT_EQ(first[2] > 128, bottomUp) << "blue of the first row";
  }
}

TEST(ImageDecode, DamagedOrRefusedFilesFailWithAReason) {
  const std::string good = makePng(false);
  std::string badType = good;
  badType[good.find("IHDR") + 13] = 9;  // no such colour type
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"a bad header", badType},
      {"cut short", good.substr(0, good.size() / 2)},
      {"not an image", "hello, not a picture"},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    Decoded d = decode(c.bytes, true);
    EXPECT_FALSE(d.ok) << c.what;
    EXPECT_FALSE(d.error.empty()) << c.what;
  }
  // The caller may refuse the size it is told.
  int w = 0, h = 0;
  std::string error;
  EXPECT_FALSE(Image::decodeTo(
      good, [](int, int) -> uint8_t* { return nullptr; }, Image::Rows::BottomUp, w, h, error));
  EXPECT_FALSE(error.empty());
}
