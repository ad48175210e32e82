#pragma once
// The sound and music switch buttons every game shows: a tap stores the negation of the
// stored switch, shows the button at 255 when on and 100 when off, and sets the volume to the
// game's on-volume or 0.
#include "engine/base/Ref.h"

namespace engine {
class Node;
}

class SoundSwitch {
 public:
  // Flip "soundOn" and the effects volume; returns the new state.
  static bool toggleSound(engine::Ref* button, float onVolume);
  // Flip "musicOn" and the music volume; returns the new state.
  static bool toggleMusic(engine::Ref* button, float onVolume);
  // The opacity a switch button shows for a state.
  static int opacityFor(bool on) { return on ? 255 : 100; }
  // The stored switches (on when never stored).
  static bool soundOn();
  static bool musicOn();
  // Shows the switch buttons (either may be null) at the opacity of their stored states.
  static void showStates(engine::Node* music, engine::Node* sound);
};
