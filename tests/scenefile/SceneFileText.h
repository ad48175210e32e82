/*
 * Cuts the first fenced JSON block after the begin marker out of the documentation page, giving an
 * empty string when the marker or either fence is not found.
 */
#pragma once
// The example scene file of docs/scene-files.md, as the page has it.
#include <fstream>
#include <sstream>
#include <string>

inline std::string documentedExample() {
  std::ifstream in(std::string(ARCADE_SOURCE_DIR) + "/docs/scene-files.md");
  std::stringstream ss;
  ss << in.rdbuf();
  std::string page = ss.str();
  size_t begin = page.find("<!-- example: begin -->");
  if (begin == std::string::npos) return "";
  size_t open = page.find("```json\n", begin);
  if (open == std::string::npos) return "";
  // Steps over the opening fence: three backticks, four letters and a newline make 8 characters.
  open += 8;
  size_t close = page.find("```", open);
  if (close == std::string::npos) return "";
  return page.substr(open, close - open);
}
