#pragma once
// The printf conversions of a text used as a format (a translation, a share text), so that it
// is only ever filled with the arguments it was written for.
#include <string>

class PrintfFormat {
 public:
  // The conversions in order, one token each: a "*" for each starred width or precision, the
  // length modifier, then the kind of argument read: "d" (d, i), "u" (u, o, x, X), "f" (the
  // floating kinds), "c", "s" or "p". "%d %s %s" -> "dss", "%-5ld" -> "ld", "%*d" -> "*d";
  // "%%" is none. "?" stands for what no argument list can fit: a '%' that ends the text, an
  // unknown conversion, a positional one ("%1$d") and "%n".
  static std::string signature(const std::string& fmt);
  // The format reads exactly the arguments of the signature ("d", "dss", ...).
  static bool takes(const std::string& fmt, const std::string& signature);
  // The translation reads the same arguments as the key it translates.
  static bool sameArguments(const std::string& key, const std::string& translation);
};
