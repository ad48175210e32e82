#include "Endure/EndureShare.h"

#include "Shared/StoreIds.h"
#include "Endure/EndureArt.h"
#include "Shared/QMHelper.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/device/Device.h"
#include "engine/files/FileSystem.h"

using namespace engine;

std::string EndureShare::title() {
  return Device::language().compare(0, 2, "zh") == 0 ? "坚持到底" : "Hold On";
}

std::string EndureShare::storeLink() {
  return StoreIds::storeLink("endure");
}

std::string EndureShare::promptFor(int level) {
  if (level >= 21) return QMHelper::getInstance()->localizedString(kPassed20);
  if (level >= 11) return QMHelper::getInstance()->localizedString(kPassed10);
  return "";
}

bool EndureShare::formatFits(const std::string& fmt) {
  std::string kinds;
  for (size_t i = 0; i < fmt.size(); ++i) {
    if (fmt[i] != '%') continue;
    if (i + 1 >= fmt.size()) return false;
    const char k = fmt[++i];
    if (k == '%') continue;
    if (k != 'd' && k != 's') return false;
    kinds += k;
  }
  return kinds == "dss";
}

std::string EndureShare::text(int score) {
  std::string fmt = QMHelper::getInstance()->localizedString(kFormat);
  if (!formatFits(fmt)) {
    ELOG_ERROR(EndureArt::kTag, "Strings.plist: the share text \"%s\" does not fit its arguments",
               fmt.c_str());
    fmt = kFormat;
  }
  const std::string name = title();
  const std::string link = storeLink();
  return formatString(fmt.c_str(), score, name.c_str(), link.c_str());
}
