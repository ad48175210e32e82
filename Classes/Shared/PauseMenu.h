#pragma once
// The pause menu the games share: a dimmer that swallows touches, the play layer frozen under
// it, the menu "cr_pause_menu.ccbi" on top with its buttons bound and the sound and music
// switches showing their state. A game keeps one as a member; what differs between the games
// (its log tag, how deep it freezes, the order of the steps, its z, whether the music pauses,
// how the buttons are found, which buttons it binds) is its Style and its bindings.
#include <utility>
#include <vector>

#include "Shared/MemberHandler.h"
#include "engine/draw/ColorLayer.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"

class PauseMenu {
 public:
  static constexpr const char* kFile = "cr_pause_menu.ccbi";
  // The menu's buttons, by tag (or by child index).
  static constexpr int kMusic = 0;
  static constexpr int kSound = 1;
  static constexpr int kHome = 2;
  static constexpr int kContinue = 3;

  // How far below the layer a freeze reaches; the layer itself is always paused last.
  enum class Walk {
    TwoLevels,                // each child's children, then the child
    ThreeLevels,              // each grandchild, then its children; then the child
    ThreeLevelsDeepestFirst,  // each grandchild's children, then the grandchild; then the child
  };

  // The steps of opening, done in the order the style lists them.
  enum class Step {
    Dim,          // the dimmer, (0, 0, 0, 150), with its swallowing listener
    PauseMusic,   // the background music pauses (and resumes on close)
    Freeze,       // the layer is frozen, when open is asked to
    ShowDimmer,   // the dimmer goes on the layer at z
    LoadMenu,     // the menu goes on the layer at z + 1, at the visible centre
    Bind,         // the buttons get their handlers
    ShowSwitches  // music and sound buttons at 255 when on, 100 when off
  };

  struct Style {
    explicit Style(const char* gameTag) : tag(gameTag) {}
    const char* tag;
    Walk walk = Walk::ThreeLevels;
    std::vector<Step> steps = {Step::Dim,         Step::PauseMusic, Step::Freeze,
                               Step::ShowDimmer,  Step::LoadMenu,   Step::Bind,
                               Step::ShowSwitches};
    int z = 90;
    // Read through a new default loader library instead of the shared one.
    bool freshLibrary = false;
    // The buttons are the menu's children by index, not by tag.
    bool byIndex = false;
  };

  using Binding = std::pair<int, engine::Button::Handler>;

  // Pauses (or resumes) the layer's tree as the walk reaches it.
  static void freeze(engine::Node* layer, Walk walk, bool pausing);

  // Opens the menu on the layer; freezes it only when freezeLayer is set. False when it is
  // open already.
  bool open(engine::Node* playLayer, const Style& style, const std::vector<Binding>& bindings,
            bool freezeLayer = true);
  // Closes it; resumes the layer only when thawLayer is set. Safe from the menu's own button:
  // the menu lives to the end of the frame. False when it is not open.
  bool close(bool thawLayer = true);

  bool isOpen() const { return dimmer != nullptr; }
  // Whether the open froze the layer.
  bool froze() const { return frozen; }
  engine::ColorLayer* getDimmer() const { return dimmer; }
  engine::Node* getMenu() const { return menu; }
  // The menu's button for a tag (or index), null when it has none.
  engine::Node* find(int key) const;

 private:
  void step(Step s, engine::Node* playLayer, const std::vector<Binding>& bindings,
            bool freezeLayer);

  engine::Node* layer = nullptr;
  engine::ColorLayer* dimmer = nullptr;
  engine::Node* menu = nullptr;
  const char* tag = "";
  Walk walk = Walk::ThreeLevels;
  bool byIndex = false;
  bool musicPaused = false;
  bool frozen = false;
  bool freshLibrary = false;
  int z = 90;
};
