// ArtClip: turns generated pictures into a clip file with ClipWriter.
// Writes only the clip's own file below the data folder it is given.
#include "ArtClip.h"

#include "ClipWriter.h"

bool ArtClip::WriteTo(const std::string& dataDir) const {
    ClipWriter clip(frameRate);
    for (const Picture& picture : frames) {
        const int index = clip.AddImage(ClipWriter::Image::Bgr24(
            picture.Width(), picture.Height(), picture.Bgr(), Picture::ColourKey));
        if (index < 0) return false;
        clip.AddFrame(index, 0, 0, {ClipWriter::CommandStop});
    }
    return clip.WriteFile(dataDir + "/" + path);
}
