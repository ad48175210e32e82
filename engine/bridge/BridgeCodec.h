#pragma once
// The JSON text of bridge messages, both ways:
//   {"calling_method_name":"<name>","calling_method_params":{"<key>":"<value>",...}}
// "calling_method_params" is there only when a dictionary is given, so no dictionary and an
// empty one differ. The text is compact, keys in a fixed order (name first, then the parameters
// sorted by key), every character outside ASCII escaped as \uXXXX.
#include <map>
#include <string>

#include "engine/base/Value.h"

namespace engine {

// A reply taken apart.
struct BridgeReply {
  std::string name;
  bool hasData = false;  // "calling_method_params" was an object
  ValueMap data;
};

class BridgeCodec {
 public:
  using Params = std::map<std::string, std::string>;

  // The envelope text; params may be null for none. A parameter that is not UTF-8 cannot be
  // written: it is left out and logged with the message name and key.
  static std::string envelope(const std::string& name, const Params* params);

  enum class Result { Ok, BadJson, NoName, NameNotString };
  // Takes a reply apart. Parameters: strings stay, integers and reals become their decimal text,
  // true and false "1" and "0"; other kinds are left out; a non-object gives no data. On
  // BadJson, line and error describe where the text stopped parsing.
  static Result parseReply(const std::string& text, BridgeReply& out, int* line = nullptr,
                           std::string* error = nullptr);

  // The "calling_method_name" of an envelope; "" when there is none.
  static std::string nameOf(const std::string& text);

  // The shortest decimal text that reads back as the same double ("0.1", "2", "1e+20").
  static std::string realText(double v);
};

}  // namespace engine
