/*
 * Parses a replies file into lists keyed by message name and looks them up for an envelope. load()
 * reads the whole file and passes it to loadText(), which adds to what is already held, so several
 * sources can be loaded in turn.
 */
#include "engine/bridge/BridgeReplies.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/bridge/BridgeCodec.h"

namespace engine {

namespace {
const char* kTag = "bridge";
}

bool BridgeReplies::load(const std::string& path) {
  struct stat st;
  // Opening a folder as a stream can succeed on some systems, so it is ruled out first. A path
  // that does not exist falls through to the stream check.
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    ELOG_ERROR(kTag, "the replies file %s is a folder, not a file", path.c_str());
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ELOG_ERROR(kTag, "cannot read the replies file %s", path.c_str());
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  loadText(text.str(), path);
  return true;
}

void BridgeReplies::loadText(const std::string& text, const std::string& source) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // For "  ping {}" start is 2, gap 6 and body 7, giving the name "ping" and the reply "{}". The
    // JSON itself is not checked here.
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    size_t gap = line.find_first_of(" \t", start);
    size_t body = gap == std::string::npos ? gap : line.find_first_not_of(" \t", gap);
    if (body == std::string::npos) {
      ELOG_WARN(kTag, "%s:%d: expected \"<message name> <reply JSON>\"; skipped", source.c_str(),
                number);
      continue;
    }
    replies[line.substr(start, gap - start)].push_back(line.substr(body));
  }
}

std::vector<std::string> BridgeReplies::repliesFor(const std::string& name) const {
  auto it = replies.find(name);
  return it == replies.end() ? std::vector<std::string>() : it->second;
}

std::vector<std::string> BridgeReplies::answer(const std::string& envelope) const {
  std::string name = BridgeCodec::nameOf(envelope);
  return name.empty() ? std::vector<std::string>() : repliesFor(name);
}

}  // namespace engine
