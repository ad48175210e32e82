/*
 * Turns messages into JSON text and replies back into strings, using jansson. envelope() builds an
 * object tree and dumps it; parseReply() checks the text, then the name, then flattens the
 * parameters, with realText() for reals. nameOf() is a parse that keeps just the name. No state is
 * held between calls.
 */
#include "engine/bridge/BridgeCodec.h"

#include <jansson.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "engine/base/Log.h"

namespace engine {

namespace {
const char* kTag = "bridge";
const char* kName = "calling_method_name";
const char* kParams = "calling_method_params";

// Owns one reference and drops it on every return path; json_decref accepts null, so a failed
// parse needs no special case. Values from json_object_get are borrowed and must not be wrapped in
// it.
struct JsonPtr {
  json_t* p;
  explicit JsonPtr(json_t* j) : p(j) {}
  ~JsonPtr() { json_decref(p); }
  JsonPtr(const JsonPtr&) = delete;
  JsonPtr& operator=(const JsonPtr&) = delete;
};

std::string dump(json_t* j) {
  char* text = json_dumps(j, JSON_COMPACT | JSON_ENSURE_ASCII | JSON_PRESERVE_ORDER);
  if (!text) return std::string();
  std::string out(text);
  // json_dumps allocates the text with malloc by default and leaves it to the caller to free.
  std::free(text);
  return out;
}
}  // namespace

std::string BridgeCodec::envelope(const std::string& name, const Params* params) {
  JsonPtr root(json_object());
  json_t* jname = json_stringn(name.data(), name.size());
  if (!jname) {
    ELOG_ERROR(kTag, "message name is not UTF-8; nothing sent");
    return std::string();
  }
  // The _new setters take over the reference, so jname needs no release here.
  json_object_set_new(root.p, kName, jname);
  if (params) {
    json_t* obj = json_object();
    for (auto& kv : *params) {
      json_t* v = json_stringn(kv.second.data(), kv.second.size());
      // The setter takes over v even when it fails, so neither branch has anything to release.
      if (!v || json_object_setn_new(obj, kv.first.data(), kv.first.size(), v) != 0) {
        ELOG_ERROR(kTag, "message %s: parameter \"%s\" is not UTF-8; left out", name.c_str(),
                   kv.first.c_str());
      }
    }
    json_object_set_new(root.p, kParams, obj);
  }
  return dump(root.p);
}

// Tries 15, 16, then 17 significant digits. 0.1 reads back at 15; 0.1 + 0.2 gives "0.3" at 15 and
// 16, which is another double, and ends as "0.30000000000000004". 17 digits are enough for any
// finite double.
std::string BridgeCodec::realText(double v) {
  char buf[40];
  for (int precision = 15; precision <= 17; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, v);
    if (std::strtod(buf, nullptr) == v) break;
  }
  return buf;
}

BridgeCodec::Result BridgeCodec::parseReply(const std::string& text, BridgeReply& out, int* line,
                                            std::string* error) {
  // Clears what an earlier parse left in out, so a failed one does not show old data.
  out = BridgeReply();
  json_error_t err;
  JsonPtr root(json_loadb(text.data(), text.size(), 0, &err));
  if (!root.p) {
    if (line) *line = err.line;
    if (error) *error = err.text;
    return Result::BadJson;
  }
  // Valid JSON that is not an object, such as [1], counts as having no name.
  json_t* name = json_is_object(root.p) ? json_object_get(root.p, kName) : nullptr;
  if (!name) return Result::NoName;
  if (!json_is_string(name)) return Result::NameNotString;
  out.name.assign(json_string_value(name), json_string_length(name));
  json_t* params = json_object_get(root.p, kParams);
  if (json_is_object(params)) {
    out.hasData = true;
    const char* key;
    size_t keyLen;
    json_t* v;
    json_object_keylen_foreach(params, key, keyLen, v) {
      std::string k(key, keyLen);
      switch (json_typeof(v)) {
        case JSON_STRING:
          out.data[k] = Value(std::string(json_string_value(v), json_string_length(v)));
          break;
        case JSON_INTEGER: {
          char buf[32];
          std::snprintf(buf, sizeof buf, "%" JSON_INTEGER_FORMAT, json_integer_value(v));
          out.data[k] = Value(std::string(buf));
          break;
        }
        case JSON_REAL:
          out.data[k] = Value(realText(json_real_value(v)));
          break;
        case JSON_TRUE:
          out.data[k] = Value(std::string("1"));
          break;
        case JSON_FALSE:
          out.data[k] = Value(std::string("0"));
          break;
        default:
          break;  // null, arrays and objects have no string form here
      }
    }
  }
  return Result::Ok;
}

std::string BridgeCodec::nameOf(const std::string& text) {
  BridgeReply r;
  return parseReply(text, r) == Result::Ok ? r.name : std::string();
}

}  // namespace engine
