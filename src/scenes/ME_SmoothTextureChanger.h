#pragma once

#include "Utilites/Color.h"
#include "Utilites/UsingPointer.h"
#include "render/Texture.h"

#include <string>
#include <vector>

// Shows one picture and cross-fades to each picture asked for after it, in
// order; a picture already waiting cuts the queue back to before it. Each
// picture may carry a caption printed over it. The scenes' talking mouths
// use it.
class ME_SmoothTextureChanger {
public:
    using TexturePointer = UsingPointer<Render::Texture>;

    struct Image {
        TexturePointer texture;
        std::string captionText;
        std::string captionFont;
        float captionScale = 1.0f;
        Color captionColor;
        int captionOffsetX = 0;
        int captionOffsetY = 0;
        bool hasCaption = false;
    };

    static constexpr float DEFAULT_SPEED = 7.0f;

    explicit ME_SmoothTextureChanger(const TexturePointer& startTexture, float speed = DEFAULT_SPEED);
    explicit ME_SmoothTextureChanger(const Image& startImage);

    void SetTexture(const TexturePointer& newTexture);
    void SetTexture(const Image& image);
    // Shows the texture at once, forgetting the queue.
    void Reset(const TexturePointer& texture);
    void Update(float dt);
    void Draw(int x, int y);

    void SetAlphaFactor(float alpha) { _alphaFactor = alpha; }
    const TexturePointer& GetCurrentTexture() const { return _currentImage.texture; }
    float GetCurrentImageShare() const { return _currentImageShare; }
    const std::vector<Image>& GetNextTextures() const { return _nextTextures; }

private:
    void DrawImage(const Image& image, int x, int y, float opacity);

    float _alphaFactor;
    float _speed;
    Image _currentImage;
    float _currentImageShare;
    std::vector<Image> _nextTextures;
};
