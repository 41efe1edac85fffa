"""The game field's sounds: a few synthesized tones (16-bit mono WAV files at
22050 Hz in data/sound/), and every sample name the field plays, each either
one of those tones or an alias of one ("aliasOf" in the resources file).

SAMPLES lists every name: no play of the field, its timer, its hints or its
result screen reports a missing sample.
"""
import math
import random

from .sounds import RATE, _wav


def _tone(length, partials, attack, decay, level, glide=0.0, noise=0.0, seed=0):
    """A sum of partials (frequency, weight) under an attack and an
    exponential decay; glide bends every frequency by that factor over the
    length; noise adds a burst at the onset."""
    rng = random.Random(seed)
    samples = []
    phases = [0.0] * len(partials)
    count = int(RATE * length)
    for i in range(count):
        t = i / RATE
        bend = 1 + glide * t / length
        value = 0.0
        for k, (frequency, weight) in enumerate(partials):
            phases[k] += 2 * math.pi * frequency * bend / RATE
            value += weight * math.sin(phases[k])
        envelope = min(1.0, t / attack) * math.exp(-t / decay)
        value = value * envelope + noise * rng.uniform(-1, 1) * math.exp(-t / 0.01)
        samples.append(level * value)
    return _wav(samples)


def _boom(length, seed):
    """Low rumbling noise with a thump: an explosion."""
    rng = random.Random(seed)
    samples = []
    smooth = 0.0
    for i in range(int(RATE * length)):
        t = i / RATE
        smooth += (rng.uniform(-1, 1) - smooth) * 0.08
        thump = math.sin(2 * math.pi * (70 - 30 * t / length) * t)
        samples.append((0.9 * smooth * 3 + 0.6 * thump) * math.exp(-t / 0.18) * 0.6)
    return _wav(samples)


def _zap(length, seed):
    """A crackling electric buzz whose loop ends where it starts."""
    rng = random.Random(seed)
    samples = []
    for i in range(int(RATE * length)):
        t = i / RATE
        buzz = math.sin(2 * math.pi * 220 * t) * 0.5 + (1 if math.sin(2 * math.pi * 110 * t) > 0 else -1) * 0.2
        crackle = rng.uniform(-1, 1) * (0.3 if rng.random() < 0.05 else 0.05)
        fade = min(1.0, t / 0.01, (length - t) / 0.01)
        samples.append(0.35 * (buzz + crackle) * fade)
    return _wav(samples)


# The tones: file name -> how it sounds.
TONES = {
    "field_pop.wav": lambda: _tone(0.12, [(880, 1.0), (1760, 0.3)], 0.003, 0.04, 0.45, glide=0.4, seed=1),
    "field_swish.wav": lambda: _tone(0.18, [(520, 0.6), (780, 0.4)], 0.01, 0.06, 0.3, glide=-0.5, noise=0.2,
                                     seed=2),
    "field_thud.wav": lambda: _tone(0.14, [(140, 1.0), (280, 0.3)], 0.002, 0.04, 0.55, glide=-0.3, noise=0.15,
                                    seed=3),
    "field_chime.wav": lambda: _tone(0.6, [(1046.5, 1.0), (1568, 0.5), (2093, 0.25)], 0.003, 0.18, 0.3, seed=4),
    "field_fanfare.wav": lambda: _tone(0.9, [(523.25, 1.0), (659.25, 0.8), (783.99, 0.7)], 0.02, 0.35, 0.3,
                                       seed=5),
    "field_boom.wav": lambda: _boom(0.7, 6),
    "field_zap.wav": lambda: _zap(0.5, 7),
    "field_tick.wav": lambda: _tone(0.06, [(1500, 1.0)], 0.001, 0.012, 0.4, seed=8),
    "field_low.wav": lambda: _tone(0.8, [(196, 1.0), (233, 0.6)], 0.02, 0.3, 0.35, glide=-0.25, seed=9),
}

# Every sample the field plays: name -> the tone file, or the name of the
# sample it is an alias of. The tones come first, each under its first name.
SAMPLES = [
    ("match", "field_pop.wav"), ("item_move", "field_swish.wav"), ("item_fall", "field_thud.wav"),
    ("clear_gold", "field_chime.wav"), ("level_complite", "field_fanfare.wav"), ("bomb1", "field_boom.wav"),
    ("lighting_run", "field_zap.wav"), ("time_shine", "field_tick.wav"), ("time_out", "field_low.wav"),
    ("item_click", "match"), ("popup", "match"), ("hint_show", "match"), ("show_help", "match"),
    ("item_wrong", "item_move"), ("resuffle", "item_move"), ("fly_text", "item_move"),
    ("lock_destroy", "item_fall"), ("item_exploid", "item_fall"),
    ("last_gold1", "clear_gold"), ("last_gold2", "clear_gold"), ("create_bonus", "clear_gold"),
    ("item_success", "clear_gold"), ("counter", "clear_gold"),
    ("level_start", "level_complite"), ("field_appear", "level_complite"), ("total_money", "level_complite"),
    ("bomb2", "bomb1"), ("bomb3", "bomb1"), ("bomb4", "bomb1"),
    ("lightning", "lighting_run"), ("item_lighting", "lighting_run"),
    ("timer_rising", "time_shine"), ("time_is_out", "time_shine"),
    ("field_hide", "time_out"), ("no_more_moves", "time_out"),
]


def write(output):
    """Writes the tones; returns the resources' sample entries: (id, file,
    mix) for a tone, (id, None, alias) for an alias."""
    for name, make in TONES.items():
        output.write_bytes("data/sound/" + name, make())
    entries = []
    for name, target in SAMPLES:
        if target.endswith(".wav"):
            entries.append((name, target, 2))
        else:
            entries.append((name, None, target))
    return entries
