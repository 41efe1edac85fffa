/*
 * Keeps one shared cache of particle pictures keyed by full name. Get loads a picture on its first
 * request and hands the same handle to later callers, and ReleaseAll unloads and empties the
 * cache. The same unit also owns the single vertex buffer that particle systems draw through,
 * which CreateSharedBuffer makes or resizes and ReleaseSharedBuffer drops.
 */
#include "controls/ParticleTextures.h"

#include "Utilites/FileUtils.h"
#include "Utilites/String.h"
#include "render/LoadScreen.h"
#include "render/RenderDevice.h"
#include "render/VertexBuffer.h"
#include "storage/TextSettings.h"

#include <map>

namespace ParticleTextures {

namespace {

std::map<std::string, std::shared_ptr<ParticleTexture>>& Cache()
{
    // A function-local static, so the map is built on first use.
    static std::map<std::string, std::shared_ptr<ParticleTexture>> cache;
    return cache;
}

HardPointer<Render::VertexBuffer>& SharedBuffer()
{
    static HardPointer<Render::VertexBuffer> buffer;
    return buffer;
}

std::shared_ptr<ParticleTexture> Load(const std::string& fullName)
{
    auto picture = std::make_shared<ParticleTexture>();
    Render::RectangleTexture& texture = picture->texture;
    std::string path = utils::GetCurrentDirectoryString() + "/" + fullName;
    bool isRead = texture.Load(path);
    // Without a device the picture is read but not uploaded, so it ends up not loaded.
    if (isRead && Render::device.IsDeviceCreated()) {
        texture.Upload();
    }
    picture->isLoaded = isRead && texture.IsUploaded();
    picture->width = texture._imageWidth;
    picture->height = texture._imageHeight;
    // Guards the division. A 100×50 image in a 128×64 texture gives uEnd = vEnd = 0.78125.
    if (texture._textureWidth > 0 && texture._textureHeight > 0) {
        picture->uEnd = static_cast<float>(texture._imageWidth) / static_cast<float>(texture._textureWidth);
        picture->vEnd = static_cast<float>(texture._imageHeight) / static_cast<float>(texture._textureHeight);
    }
    return picture;
}

} // namespace

std::string GetFullName(const std::string& name)
{
    std::string fullName = name;
    bool replaced = false;
    // GetCurrentLocale is called only when the token is present.
    if (fullName.find("[locale]") != std::string::npos) {
        String::ReplaceAll(fullName, "[locale]", GetCurrentLocale(), replaced);
    }
    // Slashes are normalised before the prefix check, so "fire.png" becomes
    // "textures/Particles/fire.png" while "textures/x.png" is kept.
    String::ReplaceAll(fullName, "\\", "/", replaced);
    if (!utils::StartsWith(fullName, "textures")) {
        fullName = "textures/Particles/" + fullName;
    }
    return fullName;
}

std::shared_ptr<ParticleTexture> Get(const std::string& fullName)
{
    auto found = Cache().find(fullName);
    if (found != Cache().end()) {
        return found->second;
    }
    std::shared_ptr<ParticleTexture> picture = Load(fullName);
    // Failed loads are cached too, so a missing file is not read again on every request.
    Cache()[fullName] = picture;
    Core::UpdateLoadScreen();
    return picture;
}

void ReleaseAll()
{
    for (auto& entry : Cache()) {
        // Handles held elsewhere survive the clear, so each one is unloaded and flagged first and
        // then draws nothing.
        entry.second->texture.Unload();
        entry.second->isLoaded = false;
    }
    Cache().clear();
}

std::size_t GetCount() { return Cache().size(); }

void CreateSharedBuffer()
{
    if (!SharedBuffer()) {
        // Made once; later calls only set the vertex count again.
        SharedBuffer() = HardPointer<Render::VertexBuffer>(new Render::VertexBuffer());
    }
    SharedBuffer()->SetVertexCount(SHARED_BUFFER_VERTICES);
}

void ReleaseSharedBuffer() { SharedBuffer() = nullptr; }

Render::VertexBuffer* GetSharedBuffer() { return SharedBuffer() ? SharedBuffer().Get() : nullptr; }

} // namespace ParticleTextures
