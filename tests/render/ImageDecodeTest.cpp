// Decoding into a caller's buffer: rows in either order, interlaced PNGs, JPEG, and refusals of
// damaged files; PNGs read a row at a time.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/PngRows.h"

using engine::Image;
using engine::PngRows;

// The PNG coder's in-memory writer, which its header keeps to the implementation (Image.cpp).
extern "C" unsigned char* stbi_write_png_to_mem(const unsigned char* pixels, int stride, int x,
                                                int y, int n, int* len);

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
      // Formats no asset uses are not decoded at all.
      {"a PPM picture", std::string("P6\n2 2\n255\n") + std::string(12, '\x7f')},
      {"a BMP picture",
       std::string("BM\x3a\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x01\0\0\0\x01\0\0\0\x01\0"
                   "\x18\0\0\0\0\0\x04\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x10\x20\x30\0",
                   58)},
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

// Every colour type the asset build may write, each with every row filter forced in turn (the
// filters predict from the pixel to the left, the one above and the one above left, whose
// distance depends on the colour type): the rows read one by one give the pixels that were
// written, as the whole-image decoder gives them; a file cut short stops with a reason.
TEST(PngRowsTest, EveryColourTypeAndRowFilterReadsBackExactly) {
  const int w = 37, h = 23;
  for (int comp = 1; comp <= 4; ++comp)
    for (int filter = 0; filter <= 4; ++filter) {
      SCOPED_TRACE("channels " + std::to_string(comp) + ", filter " + std::to_string(filter));
      std::vector<uint8_t> src((size_t)w * h * comp);
      for (size_t i = 0; i < src.size(); ++i) src[i] = (uint8_t)((i * 2654435761u) >> 13);
      stbi_write_force_png_filter = filter;
      int len = 0;
      unsigned char* png = stbi_write_png_to_mem(src.data(), w * comp, w, h, comp, &len);
      stbi_write_force_png_filter = -1;
      ASSERT_NE(png, nullptr);
      const std::string bytes(reinterpret_cast<char*>(png), (size_t)len);
      free(png);
      int sw = 0, sh = 0, sc = 0;
      stbi_uc* whole = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                             (int)bytes.size(), &sw, &sh, &sc, 4);
      ASSERT_NE(whole, nullptr);
      PngRows rows;
      ASSERT_TRUE(rows.open(bytes));
      ASSERT_EQ(rows.width(), w);
      ASSERT_EQ(rows.height(), h);
      std::vector<uint8_t> line((size_t)w * 4);
      int wrong = 0;
      for (int y = 0; y < h; ++y) {
        ASSERT_TRUE(rows.next(line.data())) << "row " << y << ": " << rows.getError();
        for (int x = 0; x < w; ++x) {
          const uint8_t* s = &src[((size_t)y * w + x) * comp];
          const uint8_t want[4] = {s[0], comp >= 3 ? s[1] : s[0], comp >= 3 ? s[2] : s[0],
                                   comp == 2   ? s[1]
                                   : comp == 4 ? s[3]
                                               : (uint8_t)255};
          for (int k = 0; k < 4; ++k) {
            wrong += line[x * 4 + k] != want[k];
            wrong += line[x * 4 + k] != whole[((size_t)y * w + x) * 4 + k];
          }
        }
      }
      stbi_image_free(whole);
      EXPECT_EQ(wrong, 0);
      EXPECT_FALSE(rows.next(line.data())) << "no row past the last";

      // Only the first half of the pixel data, then the end: the rows before come, then a
      // reason, then nothing.
      const size_t idat = bytes.find("IDAT");
      ASSERT_NE(idat, std::string::npos);
      const auto* b = reinterpret_cast<const unsigned char*>(bytes.data()) + idat - 4;
      const size_t n = (size_t)b[0] << 24 | (size_t)b[1] << 16 | (size_t)b[2] << 8 | b[3];
      const std::string half = bytes.substr(0, idat - 4) +
                               chunk("IDAT", bytes.substr(idat + 4, n / 2)) + chunk("IEND", "");
      PngRows partial;
      ASSERT_TRUE(partial.open(half));
      int got = 0;
      while (got <= h && partial.next(line.data())) ++got;
      EXPECT_LT(got, h);
      EXPECT_FALSE(partial.getError().empty());
      EXPECT_FALSE(partial.next(line.data()));
      EXPECT_FALSE(decode(half, true).ok);
    }
}

// What it does not stream goes to the whole-image decoder, which still reads it.
TEST(PngRowsTest, InterlacedAndNonPngBytesAreLeftToTheWholeImageDecoder) {
  PngRows laced, jpeg, empty;
  EXPECT_FALSE(laced.open(makePng(true)));
  EXPECT_FALSE(jpeg.open("\xff\xd8\xff\xe0 not a png"));
  EXPECT_FALSE(empty.open(""));
  Decoded d = decode(makePng(true), false);
  ASSERT_TRUE(d.ok) << d.error;
  EXPECT_EQ(d.px, decode(makePng(false), false).px);
}
