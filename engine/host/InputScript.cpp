/*
 * Reads a script of timed input events, one a line as frame, event name and arguments, into a list
 * sorted by frame. load fetches the text and parse checks and stores it; eventsAt and lastFrame
 * then answer from the list. A bad line is logged with its number and left out, and the lines
 * after it are still read.
 */
#include "engine/host/InputScript.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/base/Log.h"

namespace engine {

namespace {

// A finite number (nan and inf are no place on the screen).
bool number(const std::string& s, float& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = strtof(s.c_str(), &end);
  // A number too large for a float comes back from strtof as infinity, so it is refused here too.
  return *end == '\0' && std::isfinite(out);
}

// A file name under the output folder: relative, and never climbing out of it.
bool insideOut(const std::string& name) {
  // Walks the name one folder at a time: "a/../b.png" is refused at its second part, while
  // "a..b.png" passes because the dots are not a whole part.
  if (name.empty() || name[0] == '/') return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
    start = end + 1;
  }
  return true;
}

bool integer(const std::string& s, int& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  long v = strtol(s.c_str(), &end, 10);
  // Used for frame numbers and touch ids, so neither can be negative.
  if (*end != '\0' || v < 0 || v > 100000000L) return false;
  out = (int)v;
  return true;
}

std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
  // Text of blanks alone has no first character to keep and gives an empty string.
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

}  // namespace

bool InputScript::load(const std::string& file) {
  struct stat st;
  // Opening a folder as a stream can succeed on Linux, so it is ruled out before the open.
  if (::stat(file.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    ELOG_ERROR("host", "input script %s is a folder, not a file", file.c_str());
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    ELOG_ERROR("host", "input script not found: %s", file.c_str());
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  // The count of bad lines is not passed on: true means that the file was read, not that each line
  // was good.
  parse(ss.str(), file);
  return true;
}

int InputScript::parse(const std::string& text, const std::string& name) {
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0, bad = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    // Trimming also takes off the carriage return of a file with Windows line ends.
    std::string line = trim(raw);
    if (line.empty() || line[0] == '#') continue;
    std::istringstream ls(line);
    std::string frameText, kind;
    ls >> frameText >> kind;
    std::vector<std::string> args;
    for (std::string a; ls >> a;) args.push_back(a);
    InputEvent e;
    e.line = lineNo;
    // Logs and counts; the caller must still continue, or the bad event would be stored.
    auto fail = [&](const char* why) {
      ELOG_ERROR("host", "%s:%d: %s: \"%s\"", name.c_str(), lineNo, why, line.c_str());
      ++bad;
    };
    if (!integer(frameText, e.frame)) {
      fail("no frame number");
      continue;
    }
    // Reads args[first] and the one after it unchecked, so callers test args.size() first in the
    // same condition.
    auto point = [&](size_t first) {
      return number(args[first], e.point.x) && number(args[first + 1], e.point.y);
    };
    if (kind == "down" || kind == "move" || kind == "up") {
      e.kind = kind == "down" ? InputEvent::Kind::Down
                              : (kind == "move" ? InputEvent::Kind::Move : InputEvent::Kind::Up);
      if (args.size() != 3 || !integer(args[0], e.id) || !point(1)) {
        fail("wants ID X Y (finite numbers)");
        continue;
      }
    } else if (kind == "tap") {
      e.kind = InputEvent::Kind::Tap;
      if (args.size() != 2 || !point(0)) {
        fail("wants X Y (finite numbers)");
        continue;
      }
    } else if (kind == "background" || kind == "foreground" || kind == "context-loss") {
      e.kind = kind == "background"   ? InputEvent::Kind::Background
               : kind == "foreground" ? InputEvent::Kind::Foreground
                                      : InputEvent::Kind::ContextLoss;
      if (!args.empty()) {
        fail("takes no arguments");
        continue;
      }
    } else if (kind == "reply") {
      e.kind = InputEvent::Kind::Reply;
      // The rest of the line, spaces and all.
      size_t at = line.find("reply");
      // The frame number has passed integer() and holds no letters, so the first "reply" is the
      // event name. In "12 reply {"a": 1}" it is at 3, and the text from 8 on, trimmed, is the
      // JSON with its inner space kept.
      e.text = trim(line.substr(at + 5));
      if (e.text.empty()) {
        fail("wants JSON");
        continue;
      }
    } else if (kind == "shot") {
      e.kind = InputEvent::Kind::Shot;
      if (args.size() != 1) {
        fail("wants one file name");
        continue;
      }
      if (!insideOut(args[0])) {
        fail("wants a file name inside the output folder");
        continue;
      }
      e.text = args[0];
    } else {
      fail("unknown event");
      continue;
    }
    events.push_back(e);
  }
  // Lines may come in any frame order. The sort is stable so that events of one frame keep their
  // order in the file, such as a down before its up; lastFrame needs the highest frame at the
  // back.
  std::stable_sort(events.begin(), events.end(),
                   [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
  return bad;
}

std::vector<InputEvent> InputScript::eventsAt(int frame) const {
  std::vector<InputEvent> out;
  for (const auto& e : events)
    if (e.frame == frame) out.push_back(e);
  return out;
}

// 0 for an empty script. A headless run without --frames takes its length from this, with at least
// one frame.
int InputScript::lastFrame() const { return events.empty() ? 0 : events.back().frame; }

}  // namespace engine
