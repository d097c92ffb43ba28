// SettingsGuard, which keeps a test's changes of the saved settings (game type, skin, sound,
// animations) from reaching the next test: it remembers them when made and puts them back when it
// ends.
#pragma once

#include "GameType.h"

#include <cstdint>

class SettingsGuard {
  public:
    SettingsGuard();
    ~SettingsGuard();
    SettingsGuard(const SettingsGuard&) = delete;
    SettingsGuard& operator=(const SettingsGuard&) = delete;

  private:
    GameType savedGameType;
    std::int32_t savedSkin;
    bool savedSoundOn;
    bool savedAnimationsOn;
};
