#pragma once
// The library's process-wide service node: localized texts, scrambled counters and missions,
// the play refill clock, online parameters, the ship catalogue and a few shared flags.
// Most helpers are static and never create the instance.
//
// Randomness: QMHelper::random01() is the one draw r = lrand48() / 2^31 (in double, so r < 1),
// QMHelper::randomIndex(n) an index in [0, n) and QMHelper::random(a, b) a float between the
// bounds that never reaches b. The generator is seeded by getInstance(); games may reseed it.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Shared/Mission.h"
#include "Shared/ShipInfo.h"
#include "engine/base/Color.h"
#include "engine/base/Math.h"
#include "engine/base/Value.h"
#include "engine/scene/Node.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

class QMHelper : public engine::Node {
 public:
  // The one instance, never null; the first call creates it and runs init().
  static QMHelper* getInstance();
  bool init() override;
  ~QMHelper() override;

  // Localization (texts from "Strings.plist", by English key).
  // The text for key on this device; the key itself when there is none or it is empty.
  std::string localizedString(const std::string& key) const;
  // On a Chinese device, "name_cn.ext" (inserted before the first '.') when that file exists;
  // otherwise the name unchanged.
  static std::string convertToLocalFile(const std::string& fileName);
  // The device's language as the localization table codes it: "zh-Hans", "ja" or "".
  static std::string translationCode();
  // Rebuilds the texts (and the built-in mission) from a strings file; init reads
  // "Strings.plist". A missing file or one without "translations" leaves both empty.
  void loadStrings(const std::string& file);
  // Reads "Strings.plist" into the file system's kept plists without making the instance (no
  // seeding), so that an instance first made in play (a share tap) reads no file.
  static void preloadStrings();

  // The ship catalogue (a copy); entry 0 is the free starting ship.
  std::vector<ShipInfo> getAllShipInfos() const;

  // Online parameters: asks the app side; the reply arrives on receiveOnlinParams (the app
  // side's spelling: docs/engine.md, "Names kept as they are spelt").
  void updateOnlinParams();
  void receiveOnlinParams(engine::Node* sender, const engine::ValueMap* data);
  // Null until a reply came.
  virtual const engine::ValueMap* getonlineParams() const;
  virtual void setonlineParams(const engine::ValueMap& params);
  virtual bool getIsPopToRate() const { return isPopToRate; }
  virtual void setIsPopToRate(bool v) { isPopToRate = v; }
  virtual int getPopToRateTime() const { return popToRateTime; }
  virtual void setPopToRateTime(int v) { popToRateTime = v; }
  virtual bool getHasShownTut() const { return hasShownTut; }
  virtual void setHasShownTut(bool v) { hasShownTut = v; }

  // Scrambled counters (the settings store, the fixed key). A name never written reads 0.
  int getCountOfThings(const std::string& name);
  // Tests the missions watching name (dispatching "missionCompleted"), then writes.
  void setCountOfThings(const std::string& name, int value);
  // Read, add, write: no mission test, no clamping.
  void changeCountOfThings(const std::string& name, int delta);
  bool hasLevelUnlocked(int level, const std::string& game);
  void setLevelUnlockedTo(int level, const std::string& game);
  void unlockLevel(int level, const std::string& game);
  int getRatingsForLevel(int level, const std::string& game);
  void setRatingsForLevel(int level, const std::string& game, int rating);
  const std::vector<Mission>& getMissions() const { return missions; }
  void addMission(const Mission& mission) { missions.push_back(mission); }

  // The play refill clock: "playNumRemain" plays, one more every secondsPerHeart seconds up to
  // maxHearts; "nextTimeToGenerateHeart" is the due time in Unix seconds.
  int timesRemainToPlay();
  void tagNextTimeToGenHeart();
  void changeTimesRemainToPlayByValue(int delta);
  // Seconds until the next play; 0 after granting what is due (and restarting the clock).
  int secondsRemainToGenerateNewPlayTime();
  int getSecondsPerHeart() const { return secondsPerHeart; }
  float getMaxHearts() const { return maxHearts; }

  // Randomness and time.
  static double random01();
  static int randomIndex(int count);
  // a + (b - a) * random01(), as float.
  static float random(float a, float b);
  // Wall-clock milliseconds, wrapped to 32 bits, in seconds. Use differences only.
  static double currentTime();

  // Labels, sprites and subtrees.
  // A TrueType label replacing the old one in its parent (text, anchor, position, colour kept).
  static engine::Label* changeLabelWithFont(engine::Label* label, const std::string& fontFile,
                                            float fontSize);
  static void scaleToSize(engine::Node* node, const engine::Size& size);
  // Draws the sprite as a black silhouette keeping its texture's alpha.
  static void graySprite(engine::Sprite* sprite);
  static void fadeOutAllChild(engine::Node* node, float fadeDuration, float delay);
  // tag -100 matches any node; a node that does not match keeps its whole subtree untouched.
  static void tintAllChildWithTagToColor(engine::Node* node, int tag, float duration,
                                         const engine::Color3B& color);
  static void markAllChildToTag(engine::Node* node, int tag);
  static void stopAllChildActions(engine::Node* node);

  // Angles (degrees) and circle geometry.
  static float PointToDegreeA(const engine::Point& p);
  // Clockwise from straight up, pointing from -> to.
  static float angleWithStartAndDestinationPoints(const engine::Point& from,
                                                  const engine::Point& to);
  static float getWorldRotation(engine::Node* node);
  // The two points at distance r from (x, y) on the line through p and (x, y).
  static std::vector<engine::Point> crossover_point(const engine::Point& p, float x, float y,
                                                    float r);
  static engine::Point GetPoint(float cx, float cy, float r, float x1, float y1, float x2,
                                float y2);
  static int isIntersect(float x1, float y1, float x2, float y2, float px, float py);
  // 1 inside, 0 outside, 2 on the boundary (the edges join consecutive points only).
  static int pointsInPolygon(const std::vector<engine::Point>& points, const engine::Point& p);
  static bool hitTrianglePoint(const engine::Point& a, const engine::Point& b,
                               const engine::Point& c);
  static bool hitPoint(const engine::Point& a, const engine::Point& b, const engine::Point& c,
                       const engine::Point& p);

  // Text: the pieces between delimiter characters, empty pieces dropped.
  static std::vector<std::string> gosplit(const std::string& text, const std::string& delimiters);

 protected:
  QMHelper();

  std::map<std::string, std::string> localizedTexts;
  std::vector<ShipInfo> shipInfos;
  std::vector<Mission> missions;
  engine::ValueMap onlineParams;
  bool hasOnlineParams = false;
  bool isPopToRate = false;
  int popToRateTime = 0;
  bool hasShownTut = false;
  int secondsPerHeart = 600;
  float maxHearts = 5.0f;
  // Alive while our "receiveOnlinParams" registration (or a reply taken from it) is held by
  // the bridge: another owner of the group may remove it before our reply comes.
  std::weak_ptr<int> registration;
};

// text with every character found in chars removed.
std::string RemoveChars(const std::string& text, const std::string& chars);
