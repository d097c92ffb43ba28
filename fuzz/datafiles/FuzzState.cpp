// Fuzzes LoadState on a state.dat written from the input, and checks that the settings stay in
// range, that a damaged file is kept beside the saved one byte for byte, and that the settings
// survive a SaveState and LoadState round trip. Writes only in its own scratch folder.
#include "Settings.h"
#include "TScoresTable.h"

#include "DurableFile.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {

std::string stateFile;

void Check(bool condition) {
    if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::cout.rdbuf(nullptr);
    // A memory-backed folder keeps the syncs of every save cheap where one exists.
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                           ? "/dev/shm"
                                           : std::filesystem::temp_directory_path();
    const std::filesystem::path folder = base / ("morvane-fuzz-state-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    stateFile = (folder / "state.dat").string();
    std::atexit(
        [] { std::filesystem::remove_all(std::filesystem::path(stateFile).parent_path()); });
    return 0;
}

// The first byte chooses the mode: even, the rest is the file's bytes as they stand; odd, the
// rest is a plain text sealed into the file, so the parser sees texts that pass the checksum.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0)
        Check(ReplaceFileContents(stateFile, input));
    else
        Check(TScoresTable().WriteSealedFile(stateFile, input));

    gameType = GameType::Collector;
    skin = 0;
    soundOn = true;
    LoadState(stateFile);
    Check(GameTypeOfNumber(GameTypeNumber(gameType)).has_value());
    Check(skin >= 0 && skin <= 6);

    const GameType loadedType = gameType;
    const std::int32_t loadedSkin = skin;
    const bool loadedSound = soundOn;
    Check(SaveState(stateFile));
    // A file that did not open whole is kept as it was, and only then.
    std::string text;
    const bool damaged = !input.empty() && !TScoresTable().OpenSeal(input, text);
    std::string kept;
    const ReadOutcome keptRead = ReadWholeFile(stateFile + ".damaged", kept);
    Check(damaged && data[0] % 2 == 0 ? keptRead == ReadOutcome::Read && kept == input
                                      : keptRead == ReadOutcome::Missing);
    std::filesystem::remove(stateFile + ".damaged");
    gameType = GameType::Remover;
    skin = 3;
    soundOn = !loadedSound;
    LoadState(stateFile);
    Check(gameType == loadedType && skin == loadedSkin && soundOn == loadedSound);
    return 0;
}
