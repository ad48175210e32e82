/*
 * Stores, converts, compares and prints a value whose type field says which member counts. Scalars
 * sit side by side in the object, while arrays and dictionaries live on the heap and are copied in
 * depth. The const accessors convert without changing anything; the non-const container accessors
 * may replace the content. Comparing and describing recurse through nested values.
 */
#include "engine/base/Value.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sstream>

namespace engine {

namespace {
// Casting a double outside the target range is undefined; clamp first (NaN gives 0).
template <class Int>
Int clampToInt(double v) {
  if (!(v == v)) return 0;
  const double lo = static_cast<double>(std::numeric_limits<Int>::min());
  const double hi = static_cast<double>(std::numeric_limits<Int>::max());
  if (v <= lo) return std::numeric_limits<Int>::min();
  // For int64_t, hi rounds up to 2^63, one past the largest value, so equality must be caught here
  // before the cast.
  if (v >= hi) return std::numeric_limits<Int>::max();
  return static_cast<Int>(v);
}
}  // namespace

const Value Value::Null;

Value::Value(ValueVector v) : type(Type::Vector), vec(new ValueVector(std::move(v))) {}
Value::Value(ValueMap v) : type(Type::Map), map(new ValueMap(std::move(v))) {}
Value::Value(const Value& o) { copyFrom(o); }
Value::Value(Value&& o) noexcept
    : type(o.type),
      b(o.b),
      i(o.i),
      d(o.d),
      s(std::move(o.s)),
      vec(std::move(o.vec)),
      map(std::move(o.map)) {
  // The source's containers are gone, so its type must say Null too; a Vector without vec would
  // break asValueVector().
  o.type = Type::Null;
}
Value& Value::operator=(const Value& o) {
  if (this != &o) {
    // Copying first matters when o sits inside this value's own array: the copy is complete before
    // the old array is freed.
    Value tmp(o);
    *this = std::move(tmp);
  }
  return *this;
}
Value& Value::operator=(Value&& o) noexcept {
  if (this != &o) {
    type = o.type;
    b = o.b;
    i = o.i;
    d = o.d;
    s = std::move(o.s);
    vec = std::move(o.vec);
    map = std::move(o.map);
    o.type = Type::Null;
  }
  return *this;
}
Value::~Value() = default;

void Value::clear() {
  type = Type::Null;
  b = false;
  i = 0;
  d = 0;
  s.clear();
  vec.reset();
  map.reset();
}

// Expects vec and map to be empty, as in a new object: a container that o lacks is not reset here.
void Value::copyFrom(const Value& o) {
  type = o.type;
  b = o.b;
  i = o.i;
  d = o.d;
  s = o.s;
  if (o.vec) vec.reset(new ValueVector(*o.vec));
  if (o.map) map.reset(new ValueMap(*o.map));
}

bool Value::asBool() const {
  switch (type) {
    case Type::Bool:
      return b;
    case Type::Int:
      return i != 0;
    case Type::Double:
      return d != 0;
    case Type::String:
      // The match is exact, so "No" and "0.0" count as true.
      return !(s.empty() || s == "0" || s == "false" || s == "no" || s == "NO" || s == "FALSE");
    default:
      return false;
  }
}

int64_t Value::asInt64() const {
  switch (type) {
    case Type::Bool:
      return b ? 1 : 0;
    case Type::Int:
      return i;
    case Type::Double:
      return clampToInt<int64_t>(d);
    case Type::String:
      // Parsing stops at the first character that is not a digit: "12.7" gives 12 and "1e3" gives
      // 1.
      return std::strtoll(s.c_str(), nullptr, 10);  // saturates
    default:
      return 0;
  }
}

int Value::asInt() const {
  // Text goes through double here, so "1e3" gives 1000, and "12.7" is cut to 12.
  if (type == Type::String) return clampToInt<int>(std::strtod(s.c_str(), nullptr));
  if (type == Type::Double) return clampToInt<int>(d);
  int64_t v = asInt64();
  // Too large an integer sticks at the limit instead of wrapping: 5000000000 gives 2147483647.
  return v < INT_MIN ? INT_MIN : (v > INT_MAX ? INT_MAX : static_cast<int>(v));
}

double Value::asDouble() const {
  switch (type) {
    case Type::Bool:
      return b ? 1 : 0;
    case Type::Int:
      return static_cast<double>(i);
    case Type::Double:
      return d;
    case Type::String:
      return std::strtod(s.c_str(), nullptr);
    default:
      return 0;
  }
}

float Value::asFloat() const { return static_cast<float>(asDouble()); }

std::string Value::asString() const {
  char buf[64];
  switch (type) {
    case Type::Bool:
      return b ? "true" : "false";
    case Type::Int:
      return std::to_string(i);
    case Type::Double:
      // The shortest text that reads back as the same double: 0.1 is "0.1".
      for (int precision = 15; precision <= 17; ++precision) {
        // 17 digits are enough for any double, so the last round needs no fallback. NaN equals
        // nothing and simply runs through all three rounds.
        std::snprintf(buf, sizeof buf, "%.*g", precision, d);
        if (std::strtod(buf, nullptr) == d) break;
      }
      return buf;
    case Type::String:
      return s;
    default:
      return "";
  }
}

const ValueVector& Value::asValueVector() const {
  static const auto* empty = new ValueVector();  // never destroyed: frames may run during exit
  return vec ? *vec : *empty;
}
const ValueMap& Value::asValueMap() const {
  static const auto* empty = new ValueMap();
  return map ? *map : *empty;
}
ValueVector& Value::asValueVector() {
  if (type != Type::Vector) {
    // Old content is dropped, not converted: the string "a" becomes an empty array. Type Vector
    // must go with a non-null vec, because the return below does not check.
    clear();
    type = Type::Vector;
    vec.reset(new ValueVector());
  }
  return *vec;
}
ValueMap& Value::asValueMap() {
  if (type != Type::Map) {
    clear();
    type = Type::Map;
    map.reset(new ValueMap());
  }
  return *map;
}

bool Value::operator==(const Value& o) const {
  // Kinds are not converted for comparison, so the int 1 and the double 1.0 differ.
  if (type != o.type) return false;
  switch (type) {
    case Type::Null:
      return true;
    case Type::Bool:
      return b == o.b;
    case Type::Int:
      return i == o.i;
    case Type::Double:
      return d == o.d;
    case Type::String:
      return s == o.s;
    case Type::Vector:
      return asValueVector() == o.asValueVector();
    case Type::Map:
      return asValueMap() == o.asValueMap();
  }
  return false;
}

std::string Value::describe() const {
  std::ostringstream out;
  switch (type) {
    case Type::Null:
      out << "null";
      break;
    case Type::String:
      // Quotes inside the text are not escaped, so the dump is for reading and not for parsing
      // back.
      out << '"' << s << '"';
      break;
    case Type::Vector: {
      out << '[';
      bool first = true;
      for (auto& v : asValueVector()) {
        out << (first ? "" : ", ") << v.describe();
        first = false;
      }
      out << ']';
      break;
    }
    case Type::Map: {
      out << '{';
      bool first = true;
      for (auto& kv : asValueMap()) {
        out << (first ? "" : ", ") << '"' << kv.first << "\": " << kv.second.describe();
        first = false;
      }
      out << '}';
      break;
    }
    default:
      // Bool, int and double take the same text as asString().
      out << asString();
  }
  return out.str();
}

}  // namespace engine
