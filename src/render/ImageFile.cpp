#include "render/ImageFile.h"

#include "Utilites/FileUtils.h"

std::FILE* OpenImageFile(const std::string& fileName, const char* mode)
{
    return std::fopen(utils::ResolvePath(fileName).c_str(), mode);
}
