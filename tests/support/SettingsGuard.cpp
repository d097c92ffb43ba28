// SettingsGuard: a copy of gameType, skin, soundOn and animationsOn.
#include "SettingsGuard.h"

#include "Settings.h"

SettingsGuard::SettingsGuard()
    : savedGameType(gameType), savedSkin(skin), savedSoundOn(soundOn),
      savedAnimationsOn(animationsOn) {}

SettingsGuard::~SettingsGuard() {
    gameType = savedGameType;
    skin = savedSkin;
    soundOn = savedSoundOn;
    animationsOn = savedAnimationsOn;
}
