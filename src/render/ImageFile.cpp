#include "render/ImageFile.h"

#include "Utilites/FileUtils.h"
#include "render/ImageLoader.h"

std::FILE* OpenImageFile(const std::string& fileName, const char* mode)
{
    // A picture still being written in the background is read (or written
    // over) only once it is whole.
    ImageLoader::WaitForWrite(fileName);
    return std::fopen(utils::ResolvePath(fileName).c_str(), mode);
}
