#pragma once
// The engine's log on a device: every line goes to Android's log (logcat) under its tag, at
// the matching priority. Elsewhere install() leaves the log as it is (stderr).
class AndroidLog {
 public:
  static void install();
};
