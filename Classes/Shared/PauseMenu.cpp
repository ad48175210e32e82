/*
 * Opens and closes a pause menu over a play layer by running the list of steps in the game's
 * style. open copies the style's settings into members, and step, find and close read them later,
 * so closing uses the same walk and lookup as opening. The order of the steps matters: the dimmer
 * must exist before it is shown, and the menu must be loaded before buttons are bound or switches
 * shown.
 */
#include "Shared/PauseMenu.h"

#include "Shared/GameArt.h"
#include "Shared/SoundSwitch.h"
#include "Shared/VisibleArea.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scenefile/LoaderLibrary.h"

using namespace engine;

// Pausing one node does not reach its children here, so the tree is walked by hand to a fixed
// depth. Nodes below the chosen level are left alone, and the layer itself comes last.
void PauseMenu::freeze(Node* layer, Walk walk, bool pausing) {
  auto apply = [pausing](Node* node) { pausing ? node->pause() : node->resume(); };
  for (Node* child : layer->getChildren()) {
    for (Node* grandchild : child->getChildren()) {
      switch (walk) {
        case Walk::TwoLevels:
          apply(grandchild);
          break;
        case Walk::ThreeLevels:
          apply(grandchild);
          for (Node* deeper : grandchild->getChildren()) apply(deeper);
          break;
        case Walk::ThreeLevelsDeepestFirst:
          for (Node* deeper : grandchild->getChildren()) apply(deeper);
          apply(grandchild);
          break;
      }
    }
    apply(child);
  }
  apply(layer);
}

bool PauseMenu::open(Node* playLayer, const Style& style, const std::vector<Binding>& bindings,
                     bool freezeLayer) {
  // A second open changes nothing, so the settings needed by the later close survive.
  if (isOpen()) return false;
  layer = playLayer;
  tag = style.tag;
  walk = style.walk;
  byIndex = style.byIndex;
  freshLibrary = style.freshLibrary;
  z = style.z;
  musicPaused = false;
  frozen = false;
  for (Step s : style.steps) step(s, playLayer, bindings, freezeLayer);
  return true;
}

void PauseMenu::step(Step s, Node* playLayer, const std::vector<Binding>& bindings,
                     bool freezeLayer) {
  switch (s) {
    case Step::Dim: {
      dimmer = ColorLayer::create(Color4B(0, 0, 0, 150));
      TouchListener* swallow = TouchListener::create();
      swallow->setSwallow(true);
      const char* logTag = tag;
      swallow->onBegan = [logTag](Touch*) {
        ELOG(logTag, "touch menu");
        // Claiming the touch, with swallowing on, keeps it from listeners behind the dimmer.
        return true;
      };
      EventDispatcher::instance().addListener(swallow, dimmer);
      break;
    }
    case Step::PauseMusic:
      Audio::instance().pauseMusic();
      musicPaused = true;
      break;
    case Step::Freeze:
      if (freezeLayer) {
        // A style should place this before ShowDimmer and LoadMenu, since the walk would otherwise
        // pause the dimmer and the menu as well.
        freeze(playLayer, walk, true);
        frozen = true;
      }
      break;
    case Step::ShowDimmer:
      if (dimmer) {
        dimmer->setPosition(0, 0);
        playLayer->addChild(dimmer, z);
      }
      break;
    case Step::LoadMenu:
      menu = GameArt(tag).sceneFile(kFile, playLayer,
                                    freshLibrary ? LoaderLibrary::createDefault() : nullptr);
      menu->setPosition(VisibleArea::center());
      // One level above the dimmer, so the menu is not darkened by it.
      playLayer->addChild(menu, z + 1);
      break;
    case Step::Bind:
      for (const Binding& b : bindings) {
        // A key without a button is logged and skipped; the remaining bindings are still made.
        auto* button = dynamic_cast<Button*>(find(b.first));
        if (!button) {
          if (byIndex)
            ELOG_ERROR(tag, "%s has no button at %d", kFile, b.first);
          else
            ELOG_ERROR(tag, "%s has no button %d", kFile, b.first);
          continue;
        }
        button->addHandler(ButtonEvent::UpInside, b.second);
      }
      break;
    case Step::ShowSwitches: {
      SoundSwitch::showStates(dynamic_cast<Button*>(find(kMusic)),
                              dynamic_cast<Button*>(find(kSound)));
      break;
    }
  }
}

Node* PauseMenu::find(int key) const {
  if (!menu) return nullptr;
  // The same key means a tag or a child position depending on the style: by index, key 2 is the
  // third child, and a key out of range gives null.
  if (!byIndex) return menu->getChildByTag(key);
  const auto& items = menu->getChildren();
  return key >= 0 && static_cast<size_t>(key) < items.size() ? items[static_cast<size_t>(key)]
                                                             : nullptr;
}

bool PauseMenu::close(bool thawLayer) {
  if (!isOpen()) return false;
  // Music is resumed only if this menu paused it.
  if (musicPaused) Audio::instance().resumeMusic();
  musicPaused = false;
  dimmer->removeFromParent();
  dimmer = nullptr;
  if (menu) {
    // Its own button is running this handler: keep the menu alive to the end of the frame.
    menu->retain();
    menu->autorelease();
    menu->removeFromParent();
  }
  menu = nullptr;
  // Runs after the dimmer and menu have left the layer, so the walk covers the play nodes alone.
  if (thawLayer && layer) freeze(layer, walk, false);
  frozen = false;
  return true;
}
