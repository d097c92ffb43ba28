// SettingsGuard: a copy of gameType, skin and soundOn.
#include "SettingsGuard.h"

#include "Settings.h"

SettingsGuard::SettingsGuard() : savedGameType(gameType), savedSkin(skin), savedSoundOn(soundOn) {}

SettingsGuard::~SettingsGuard() {
    gameType = savedGameType;
    skin = savedSkin;
    soundOn = savedSoundOn;
}
