// ReadBytes and WriteBytes through binary streams.
#include "FileBytes.h"

#include <fstream>
#include <iterator>

std::string ReadBytes(const std::string& fileName) {
    std::ifstream file(fileName, std::ios::binary);
    // Stream buffer iterators pass every byte on, white space included. On a file that did not
    // open, the first iterator already equals the end, which gives the empty string.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& fileName, const std::string& bytes) {
    std::ofstream file(fileName, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
