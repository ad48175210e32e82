#include "Circle/CircleShare.h"

#include "Shared/StoreIds.h"
#include "Shared/QMHelper.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/device/Device.h"
#include "engine/files/FileSystem.h"

using namespace engine;

std::string CircleShare::title() {
  const std::string lang = Device::language();
  if (lang.compare(0, 2, "zh") == 0) return "永恒轨道";
  if (lang.compare(0, 2, "ja") == 0) return "永遠軌道";
  return "ORBITAL";
}

std::string CircleShare::storeLink() {
  return StoreIds::storeLink("circle");
}

bool CircleShare::formatFits(const std::string& fmt) {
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

std::string CircleShare::text(int score) {
  std::string fmt = QMHelper::getInstance()->localizedString(kFormat);
  if (!formatFits(fmt)) {
    ELOG_ERROR("circle", "Strings.plist: the share text \"%s\" does not fit its arguments",
               fmt.c_str());
    fmt = kFormat;
  }
  const std::string name = title();
  const std::string link = storeLink();
  return formatString(fmt.c_str(), score, name.c_str(), link.c_str());
}
