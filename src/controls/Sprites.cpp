/*
 * Draws background sprites. A plain sprite draws its texture, if it has one, and an effect player
 * keeps its single effect at the sprite's position, restarting it whenever the sprite moves.
 */
#include "controls/Sprites.h"

void BaseSprite::Update(float) {}

void Sprite::Draw()
{
    if (_texture) {
        _texture->Draw(_x, _y);
    }
}

EffectPlayer::EffectPlayer(const std::string& effectName, float timeScale) : _timeScale(timeScale)
{
    // The position is still 0, 0 here, so the first Draw after SetPosition restarts the effect
    // there.
    ParticleEffect* effect = _effects.AddEffect(effectName);
    effect->_x = static_cast<float>(_x);
    effect->_y = static_cast<float>(_y);
    effect->Restart();
}

ParticleEffect* EffectPlayer::GetEffect() const
{
    // The observer deletes a finished effect and takes it off the list.
    return _effects.IsEmpty() ? nullptr : _effects.GetEffects().front();
}

void EffectPlayer::Draw()
{
    ParticleEffect* effect = GetEffect();
    if (effect == nullptr) {
        return;
    }
    float x = static_cast<float>(_x);
    float y = static_cast<float>(_y);
    if (effect->_x != x || effect->_y != y) {
        effect->_x = x;
        effect->_y = y;
        effect->Restart();
    }
    _effects.Draw();
}
