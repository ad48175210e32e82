#pragma once
// A dynamic value: null, bool, int, double, string, array or dictionary.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Value;
using ValueVector = std::vector<Value>;
// Ordered by key so that anything written from it comes out the same way twice.
using ValueMap = std::map<std::string, Value>;

class Value {
 public:
  enum class Type { Null, Bool, Int, Double, String, Vector, Map };

  Value() = default;
  Value(bool v) : type(Type::Bool), b(v) {}
  Value(int v) : type(Type::Int), i(v) {}
  Value(int64_t v) : type(Type::Int), i(v) {}
  Value(float v) : type(Type::Double), d(v) {}
  Value(double v) : type(Type::Double), d(v) {}
  Value(const char* v) : type(Type::String), s(v ? v : "") {}
  Value(std::string v) : type(Type::String), s(std::move(v)) {}
  Value(ValueVector v);
  Value(ValueMap v);
  Value(const Value& o);
  Value(Value&& o) noexcept;
  Value& operator=(const Value& o);
  Value& operator=(Value&& o) noexcept;
  ~Value();

  Type getType() const { return type; }
  bool isNull() const { return type == Type::Null; }
  bool isNumber() const { return type == Type::Int || type == Type::Double; }

  // Conversions between the scalar kinds; strings parse as numbers, "true"/"false"/"yes"/"no"
  // and "1"/"0" as bools. Arrays and dictionaries convert to 0/false/"".
  bool asBool() const;
  int asInt() const;
  int64_t asInt64() const;
  float asFloat() const;
  double asDouble() const;
  std::string asString() const;

  // Empty containers for a value of another kind.
  const ValueVector& asValueVector() const;
  const ValueMap& asValueMap() const;
  ValueVector& asValueVector();  // turns the value into an array if it is not one
  ValueMap& asValueMap();        // turns the value into a dictionary if it is not one

  bool operator==(const Value& o) const;
  bool operator!=(const Value& o) const { return !(*this == o); }

  // Readable dump, for logs and test failures.
  std::string describe() const;

  static const Value Null;

 private:
  void clear();
  void copyFrom(const Value& o);

  Type type = Type::Null;
  bool b = false;
  int64_t i = 0;
  double d = 0;
  std::string s;
  std::unique_ptr<ValueVector> vec;
  std::unique_ptr<ValueMap> map;
};

}  // namespace engine
