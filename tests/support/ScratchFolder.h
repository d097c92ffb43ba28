// ScratchFolder, a fresh folder of one test that is removed with its contents at the end; the
// test may make it the working directory for its lifetime.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

class ScratchFolder {
  public:
    // A new folder morvane-<label>-XXXXXX in the system's temporary folder; path stays empty when
    // it cannot be made.
    explicit ScratchFolder(const std::string& label = "test");
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    // Goes back to the previous working directory when entered, then removes the folder, also
    // when a test took away its permissions.
    ~ScratchFolder();

    // Makes the folder the working directory until the end of this object's life.
    void Enter();
    // The path of a file inside the folder.
    std::string File(const std::string& name) const;
    // The names of everything in the folder, sorted.
    std::vector<std::string> Entries() const;

    std::filesystem::path path;

  private:
    std::filesystem::path previousFolder;
};
