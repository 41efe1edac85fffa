#pragma once

#include "Utilites/UsingPointer.h"
#include "render/Animation.h"
#include "scenes/ME_SmoothTextureChanger.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>

// The talking face of a scene: starts voice tracks at the times its script
// asks for and, while one plays, picks the mouth frame from the loudness of
// the voice's spectrum 25 times a second (frame 0 when silent, the last when
// loudest), cross-faded by a texture changer. Its clock starts at 0 with the
// object and runs with the object's updates.
class VoiceSyncPlayer {
public:
    // The number of spectrum values read: bins 1 .. 127 of the sound
    // system's 512-point spectrum reach a quarter of the output rate, the
    // band of a voice.
    static constexpr int SPECTRUM_VALUES = 128;
    static constexpr float SAMPLE_INTERVAL = 0.04f;

    explicit VoiceSyncPlayer(const UsingPointer<Render::Animation>& animation);
    virtual ~VoiceSyncPlayer();

    // Syncs waiting for their time at most: enough for any scene, and few
    // enough that a repeating scene's script cannot fill the program's
    // memory with them.
    static constexpr std::size_t WAITING_LIMIT = 256;

    // Every entry of the table is written into the syncs (a time already
    // there takes the new name). A time the clock has passed can no longer
    // start its voice and is left out; so are new times beyond
    // WAITING_LIMIT, reported once.
    void SetVoiceSyncs(const std::map<float, std::string>& syncs);
    void Update(float dt);
    void Draw();

    // The last name in time order with from <= t < to; "" when none.
    std::string FindVoiceSample(float from, float to) const;
    // The frame for a spectrum sum: (frames - 1) x sum, truncated, at most
    // the last frame.
    static int FrameForSum(float sum, int frameCount);

    const std::string& GetCurrentVoice() const { return _currentVoice; }
    float GetClock() const { return _clock; }
    int GetShownFrame() const { return _shownFrame; }
    ME_SmoothTextureChanger* GetChanger() const { return _changer.get(); }

protected:
    // The bytes written (4 a value), 0 while the track is not sounding, -1
    // when sound is off.
    virtual int ReadSpectrum(const std::string& track, float* values, int count);

private:
    void StartVoice(const std::string& name);
    void StopVoice();
    void ShowFrame(int frame);

    UsingPointer<Render::Animation> _animation;
    int _frameCount;
    std::unique_ptr<ME_SmoothTextureChanger> _changer;
    std::map<float, std::string> _voiceSyncs;
    std::string _currentVoice;
    float _remaining;
    float _nextSample;
    float _clock;
    int _shownFrame;
    bool _waitingLimitReported;
};
