#pragma once
// One time taken by the tap recorder: seconds of play since it was armed.
struct RecordInfo {
  float time = 0;
};
