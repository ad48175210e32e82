#pragma once
// Canned answers for a host without an app side: a text file, one reply a line,
//   <message name> <reply envelope JSON>
// e.g.  getOnlineParams {"calling_method_name":"receiveOnlinParams","calling_method_params":{}}
// Blank lines and lines starting with '#' are skipped. A message may have several lines; each is
// sent back, in file order, every time the message is sent.
#include <map>
#include <string>
#include <vector>

namespace engine {

class BridgeReplies {
 public:
  // Reads the file; false (logged with the path) when it cannot be read. Lines without a name
  // and a reply are logged with their number and skipped.
  bool load(const std::string& path);
  void loadText(const std::string& text, const std::string& source = "<text>");
  // The replies for a message name, in order.
  std::vector<std::string> repliesFor(const std::string& name) const;
  // The replies for a message envelope, by its name.
  std::vector<std::string> answer(const std::string& envelope) const;
  bool empty() const { return replies.empty(); }

 private:
  std::map<std::string, std::vector<std::string>> replies;
};

}  // namespace engine
