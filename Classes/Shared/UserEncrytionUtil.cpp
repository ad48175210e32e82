#include "Shared/UserEncrytionUtil.h"

#include <cstdlib>

#include "Shared/EncrytionUtil.h"
#include "engine/base/Log.h"
#include "engine/store/Settings.h"

void UserEncrytionUtil::setStringForKey(engine::Settings* store, const std::string& name,
                                        const std::string& value, const std::string& key) {
  if (!store) return;
  std::string storedName = name;
  std::string storedValue = value;
  EncrytionUtil::Encryt(storedName, key);
  EncrytionUtil::Encryt(storedValue, key);
  store->setString(storedName, storedValue);
  store->flush();
}

void UserEncrytionUtil::setIntegerForKey(engine::Settings* store, const std::string& name,
                                         int value, const std::string& key) {
  setStringForKey(store, name, engine::formatString("%d", value), key);
}

std::string UserEncrytionUtil::getStringForKey(engine::Settings* store, const std::string& name,
                                               const std::string& key) {
  if (!store) return "";
  std::string storedName = name;
  EncrytionUtil::Encryt(storedName, key);
  std::string value = store->getString(storedName, "");
  EncrytionUtil::Decrpt(value, key);
  return value;
}

int UserEncrytionUtil::getIntegerForKey(engine::Settings* store, const std::string& name,
                                        const std::string& key) {
  std::string text = getStringForKey(store, name, key);
  // Leading digits after an optional sign, saturated to int on overflow.
  long long v = std::strtoll(text.c_str(), nullptr, 10);
  if (v > 2147483647LL) return 2147483647;
  if (v < -2147483648LL) return -2147483647 - 1;
  return static_cast<int>(v);
}
