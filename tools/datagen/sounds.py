"""The sounds, synthesized: 16-bit mono WAV files at 22050 Hz in data/sound/.

- click.wav: a short soft "plip" (70 ms) for buttons and screens.
- button_active.wav: a faint high blip (45 ms) as a button lights up under
  the mouse; button_pressed.wav: a soft low "tock" (80 ms) as it is pressed.
- menu.wav: the menu music, an 8 s loop: a quiet pad under a slow pentatonic
  bell pattern. Every pad frequency makes whole cycles over the loop and the
  bells' tails wrap round to its start, so the loop has no seam.
"""
import io
import math
import random
import struct
import wave

RATE = 22050


def _wav(samples):
    """samples: floats in -1..1."""
    data = b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, s)) * 32767))) for s in samples)
    buffer = io.BytesIO()
    with wave.open(buffer, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(data)
    return buffer.getvalue()


def _blip(length, start, end, glide, decay, level, tick, seed):
    """A sine whose pitch glides from start towards end Hz (glide: seconds per
    e-fold) as it fades (decay), with a burst of noise of strength tick at its
    onset."""
    return _wav(_blip_samples(length, start, end, glide, decay, level, tick, seed))


def _blip_samples(length, start, end, glide, decay, level, tick, seed):
    """The samples of _blip."""
    noise = random.Random(seed)
    samples = []
    phase = 0.0
    for i in range(int(RATE * length)):
        t = i / RATE
        frequency = end + (start - end) * math.exp(-t / glide)
        phase += 2 * math.pi * frequency / RATE
        attack = min(1.0, t / 0.002)
        body = math.sin(phase) * attack * math.exp(-t / decay)
        burst = noise.uniform(-1, 1) * math.exp(-t / 0.0015)
        samples.append(level * body + tick * burst)
    return samples


def click():
    # The pitch falls from 1500 Hz towards 800 Hz: a drop of water.
    return _blip(0.07, 1500, 800, 0.012, 0.016, 0.55, 0.12, 16)


def button_active():
    return _blip(0.045, 1500, 1250, 0.01, 0.012, 0.3, 0.0, 18)


def button_pressed():
    return _blip(0.08, 700, 420, 0.015, 0.02, 0.5, 0.1, 17)


LOOP = 8.0
# A minor pentatonic; one bell every half second.
BELLS = [440.00, 659.26, 523.25, 392.00, 440.00, 587.33, 659.26, 523.25,
         392.00, 659.26, 587.33, 440.00, 523.25, 392.00, 329.63, 440.00]
PAD = [220.00, 261.63, 329.63, 493.88]


def menu():
    length = int(RATE * LOOP)
    samples = [0.0] * length
    for frequency in PAD:
        # Whole cycles over the loop.
        frequency = round(frequency * LOOP) / LOOP
        for i in range(length):
            t = i / RATE
            swell = 0.75 + 0.25 * math.sin(2 * math.pi * t / (LOOP / 2))
            samples[i] += 0.045 * swell * math.sin(2 * math.pi * frequency * t)
    step = LOOP / len(BELLS)
    ring = int(RATE * 2.5)
    for n, frequency in enumerate(BELLS):
        start = int(round(n * step * RATE))
        for i in range(ring):
            t = i / RATE
            envelope = min(1.0, t / 0.004) * math.exp(-t / 0.55)
            tone = math.sin(2 * math.pi * frequency * t) + 0.25 * math.sin(4 * math.pi * frequency * t)
            samples[(start + i) % length] += 0.16 * envelope * tone
    peak = max(abs(s) for s in samples)
    return _wav([0.7 * s / peak for s in samples])


def write(output):
    """Writes the sounds; returns (samples, tracks) for the resources file:
    samples as (id, file, mix), tracks as (id, file)."""
    output.write_bytes("data/sound/click.wav", click())
    output.write_bytes("data/sound/button_active.wav", button_active())
    output.write_bytes("data/sound/button_pressed.wav", button_pressed())
    output.write_bytes("data/sound/menu.wav", menu())
    samples = [("click", "click.wav", 4), ("button_active", "button_active.wav", 2),
               ("button_pressed", "button_pressed.wav", 2)]
    # The menu music of tank type 1; the other types' tracks come with the
    # players dialog.
    return samples, [("1Menu", "menu.wav")]
