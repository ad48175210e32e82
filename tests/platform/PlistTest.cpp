/*
 * Checks that property lists in XML and in binary form are read into the same engine values, and
 * that unusable input yields a null value plus a log line giving the file and the reason. Builders
 * at the top make the inputs: one fixed XML document, its binary twin made with the plist library,
 * and hand-assembled binaries for shapes such as loops and keys holding a NUL. The tests write
 * these bytes to a temporary folder and read them by name through the shared FileSystem, which the
 * fixture points at that folder, or hand the bytes straight to the parser.
 */
#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cstdlib>
#include <vector>

#include "engine/files/FileSystem.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

using engine::FileSystem;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;
using support::LogCapture;
using support::TempFolder;

namespace {

// The XML declaration has to be the very first bytes of the document, so the raw string starts
// right after its opening parenthesis. An entry changed here must be changed in expected() too.
const char* kXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>translations</key>
  <array>
    <dict>
      <key>key</key><string>Best</string>
      <key>translations</key>
      <dict><key>ja</key><string>ベスト</string><key>zh-Hans</key><string>最佳</string></dict>
    </dict>
  </array>
  <key>points</key>
  <array><string>{10,20}</string><string>{-5.5,0}</string></array>
  <key>count</key><integer>42</integer>
  <key>below</key><integer>-7</integer>
  <key>speed</key><real>1.25</real>
  <key>on</key><true/>
  <key>off</key><false/>
  <key>when</key><date>2011-03-04T05:06:07Z</date>
  <key>blob</key><data>AAH/</data>
  <key>empty</key><dict/>
</dict>
</plist>
)";

// Dates are expected as their text and data as a string of raw bytes: the base64 AAH/ decodes to
// 00 01 ff. That string is built with an explicit length of 3, since its first byte is a NUL and a
// plain literal would come out empty.
Value expected() {
  ValueMap entry{
      {"key", Value("Best")},
      {"translations", Value(ValueMap{{"ja", Value("ベスト")}, {"zh-Hans", Value("最佳")}})}};
  return Value(ValueMap{
      {"translations", Value(ValueVector{Value(entry)})},
      {"points", Value(ValueVector{Value("{10,20}"), Value("{-5.5,0}")})},
      {"count", Value(42)},
      {"below", Value(-7)},
      {"speed", Value(1.25)},
      {"on", Value(true)},
      {"off", Value(false)},
      {"when", Value("2011-03-04T05:06:07Z")},
      {"blob", Value(std::string("\0\x01\xff", 3))},
      {"empty", Value(ValueMap{})},
  });
}

std::string toBinary(const std::string& xml) {
  plist_t root = nullptr;
  plist_from_xml(xml.data(), static_cast<uint32_t>(xml.size()), &root);
  EXPECT_NE(root, nullptr);
  char* bin = nullptr;
  uint32_t len = 0;
  plist_to_bin(root, &bin, &len);
  // The length is passed because binary plists contain NUL bytes. The copy is made before the
  // library's buffer is freed.
  std::string out(bin, len);
  std::free(bin);
  plist_free(root);
  return out;
}

// A binary plist of arrays each holding the next, `levels` deep; with loop the last holds the
// first again.
std::string nestedBinary(uint32_t levels, bool loop) {
  // Appends the number with its most significant byte first, the byte order of binary plists.
  auto be32 = [](std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
  };
  std::string out = "bplist00";
  std::vector<uint32_t> offsets;
  for (uint32_t i = 0; i < levels; ++i) {
    offsets.push_back(static_cast<uint32_t>(out.size()));
    // Each object but the last refers to the next by index. With 3 levels and loop the references
    // run 0, 1, 2 and back to 0; without loop object 2 is false, so n levels give n - 1 arrays.
    if (i + 1 < levels || loop) {
      out += '\xa1';  // an array of one
      be32(out, i + 1 < levels ? i + 1 : 0);
    } else {
      out += '\x08';  // false
    }
  }
  // The offset table starts where the objects end; the trailer below needs this position.
  uint32_t table = static_cast<uint32_t>(out.size());
  for (uint32_t o : offsets) be32(out, o);
  out += std::string(6, '\0');
  // Four bytes each, because 100000 levels need object indexes and offsets that do not fit in two.
  out += '\x04';  // offset size
  out += '\x04';  // reference size
  // The trailer ends with the object count, the index of the root object and the table's position,
  // each as eight bytes written in two halves.
  for (uint64_t v : {uint64_t(levels), uint64_t(0), uint64_t(table)}) {
    be32(out, static_cast<uint32_t>(v >> 32));
    be32(out, static_cast<uint32_t>(v));
  }
  return out;
}

// A binary plist of one dictionary { key: 1 }, the key object given as its bytes (marker and
// payload).
std::string oneKeyBinary(const std::string& keyObject) {
  std::string out = "bplist00";
  // Offsets are single bytes, so the key object must be short enough for the whole layout to stay
  // below 256 bytes. With the key "abc" the objects lie at 8, 11 and 15 and the table at 17.
  std::vector<uint8_t> offsets;
  offsets.push_back(static_cast<uint8_t>(out.size()));
  out += "\xd1\x01\x02";  // a dictionary of one: key object 1, value object 2
  offsets.push_back(static_cast<uint8_t>(out.size()));
  out += keyObject;
  offsets.push_back(static_cast<uint8_t>(out.size()));
  out += "\x10\x01";  // the integer 1
  uint8_t table = static_cast<uint8_t>(out.size());
  for (uint8_t o : offsets) out += static_cast<char>(o);
  out += std::string(6, '\0');
  out += '\x01';  // offset size
  out += '\x01';  // reference size
  // Seven zero bytes and the value make one eight-byte big-endian number.
  for (uint8_t v : {uint8_t(3), uint8_t(0), table}) out += std::string(7, '\0') + char(v);
  return out;
}

std::string nestedXml(int levels) {
  std::string out = "<plist version=\"1.0\">";
  for (int i = 0; i < levels; ++i) out += "<array>";
  for (int i = 0; i < levels; ++i) out += "</array>";
  return out + "</plist>";
}

// FileSystem is one instance shared by the whole process, so it is reset both before and after
// each test to keep search paths from leaking between them.
class PlistTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FileSystem::instance().reset();
    FileSystem::instance().setSearchPaths({tmp.path()});
  }
  void TearDown() override { FileSystem::instance().reset(); }
  TempFolder tmp;
};

TEST_F(PlistTest, XmlAndBinaryGiveTheSameValues) {
  std::string bin = toBinary(kXml);
  ASSERT_EQ(bin.compare(0, 8, "bplist00"), 0);
  tmp.write("Strings.plist", kXml);
  tmp.write("Strings-bin.plist", bin);
  Value want = expected();
  for (const char* name : {"Strings.plist", "Strings-bin.plist"}) {
    Value got = FileSystem::instance().readPlist(name);
    EXPECT_EQ(got, want) << name << "\n" << got.describe();
    // Checks the stored type itself, so an integer read as a double would be noticed whatever ==
    // makes of the two.
    EXPECT_EQ(got.asValueMap().at("count").getType(), Value::Type::Int) << name;
    EXPECT_EQ(got.asValueMap().at("speed").getType(), Value::Type::Double) << name;
  }
  EXPECT_EQ(FileSystem::readPlistData(bin), want);
  // A point list reads through the point parser.
  auto& points = want.asValueMap().at("points").asValueVector();
  EXPECT_EQ(FileSystem::pointFromString(points[1].asString()), engine::Vec2(-5.5f, 0));
}

TEST_F(PlistTest, MalformedFilesGiveNullAndNameFileAndReason) {
  std::string xml = kXml;
  std::string bin = toBinary(kXml);
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"truncated.plist", xml.substr(0, xml.size() / 2), "malformed XML"},
      {"unclosed.plist", "<plist version=\"1.0\"><dict><key>a</key><string>b</dict></plist>",
       "malformed XML"},
      {"garbage.plist", "this is not a plist at all", "neither"},
      {"empty.plist", "", "empty"},
      {"cut.plist", bin.substr(0, bin.size() - 12), "broken binary"},
      {"header.plist", "bplist00", "broken binary"},
      // Nesting that would exhaust the stack of a recursive reader, and a container in itself.
      {"deep.plist", nestedXml(200000), "nested deeper"},
      {"deep-bin.plist", nestedBinary(100000, false), "nested deeper"},
      {"loop-bin.plist", nestedBinary(3, true), "in a loop"},
  };
  for (auto& c : cases) {
    tmp.write(c.name, c.bytes);
    // A fresh capture for each case, so a line logged for an earlier file cannot satisfy this one.
    LogCapture log;
    Value v = FileSystem::instance().readPlist(c.name);
    EXPECT_TRUE(v.isNull()) << c.name << ": " << v.describe();
    EXPECT_TRUE(log.has({tmp / c.name, c.reason})) << c.name << "\n" << log.all();
  }
  LogCapture log;
  EXPECT_TRUE(FileSystem::instance().readPlist("missing.plist").isNull());
  EXPECT_TRUE(log.has({"missing.plist", "not found"})) << log.all();

  // Nesting as deep as real files go still reads.
  Value v = FileSystem::readPlistData(nestedBinary(40, false));
  // Each step copies the inner element into a new Value before assigning, since that element lives
  // inside v. After 38 steps v is the last of the 39 arrays, the one holding false.
  for (int i = 0; i < 38; ++i) v = Value(v.asValueVector().at(0));  // 39 arrays, then false
  EXPECT_EQ(v, Value(ValueVector{Value(false)}));
  EXPECT_EQ(FileSystem::readPlistData(nestedXml(40)).getType(), Value::Type::Vector);
}

// The plist library aborts on a dictionary key holding a NUL; such a file is refused instead.
TEST_F(PlistTest, DictionaryKeysWithNulAreRefusedAndOthersRead) {
  using namespace std::string_literals;
  struct Case {
    const char* name;
    // The s suffix on the literals keeps their NUL bytes, where a plain literal would be cut at
    // the first. The low half of the marker counts characters: 0x62 announces two UTF-16 units.
    // "\x53" stands apart from the letters after it because a and b would be read as further hex
    // digits.
    std::string key;   // marker and payload
    const char* want;  // the key read back, or null when the file is refused
  } cases[] = {
      {"utf16-nul.plist", "\x62\x00\x61\x00\x00"s, nullptr},  // u"a\0"
      {"utf16-only-nul.plist", "\x61\x00\x00"s, nullptr},
      {"ascii-nul.plist",
       "\x53"
       "a\0b"s,
       nullptr},
      {"utf16.plist", "\x62\x00\xe9\x00\x74"s, "\xc3\xa9t"},  // u"\u00e9t"
      {"ascii.plist",
       "\x53"
       "abc"s,
       "abc"},
  };
  for (auto& c : cases) {
    tmp.write(c.name, oneKeyBinary(c.key));
    LogCapture log;
    Value v = FileSystem::instance().readPlist(c.name);
    if (!c.want) {
      EXPECT_TRUE(v.isNull()) << c.name << ": " << v.describe();
      EXPECT_TRUE(log.has({tmp / c.name, "key holds a NUL"})) << c.name << "\n" << log.all();
    } else {
      EXPECT_EQ(v, Value(ValueMap{{c.want, Value(int64_t(1))}})) << c.name << ": " << v.describe();
    }
  }
}

}  // namespace
