#!/usr/bin/python3
"""Draws and writes all of the game's own data: data/ and the splash pictures
in screenbranding/ beside it.

Usage: tools/make_data.py [output root]   (default: the repository)

Needs Debian's python3 with Pillow and the DejaVu fonts (tools/setup.sh
--data). Every run writes the same bytes (fixed seeds, no time stamps), and
its output is committed: building, playing and testing never run it.

Known values a test can check:
- screenbranding/*.jpg: 800 x 600; a flat disc around the centre (400, 300)
  of radius at least 40 in the colour pictures.SPLASH_CENTRE_COLOURS names
  (JPEG: within a few units).
- the load bar: 400 x 24 in all (start 16, body 368, end 16), its lower
  left corner at screens.LOAD_BAR_POSITION (200, 96) on the load screen; its
  row 12 from the top (logical y 107 there) is (84, 182, 210) opaque from
  x 3 to x W - 4 of a bar of width W (the caps' rounding and outline outside).
- data/textures/tolmaren_signature.png: pictures.SIGNATURE_SIZE (148 x 46),
  its outermost rows and columns fully transparent.
"""
import os
import sys

sys.dont_write_bytecode = True

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

try:
    from datagen import (album, anim_screens, comforts, cups, cursors, field, field_sounds, fish, fonts,  # noqa: E402
                         helpwindow, menu_blocks, options, particles, pictures, plants, players, scenery, scenes,
                         screens, screensaver, shop, shop_screen, sounds, tank, tanks_choice, texts, tips, tooltips,
                         tutorial, widgets)
    from datagen.output import Output  # noqa: E402
except ImportError as error:
    sys.exit("%s: run tools/setup.sh --data first (Pillow for /usr/bin/python3)" % error)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    if not os.path.isdir(fonts.DEJAVU):
        sys.exit("%s is missing: run tools/setup.sh --data first" % fonts.DEJAVU)
    output = Output(os.path.normpath(root))
    cursors.write(output)
    bar_ids, bubbles = pictures.write(output)
    font_entries = fonts.write(output)
    samples, tracks = sounds.write(output)
    control_textures = widgets.write(output)
    options_textures, options_samples = options.write(output)
    saver_textures, saver_samples = screensaver.write(output)
    menu_textures, menu_samples = menu_blocks.write(output)
    tip_textures = tooltips.write(output, widgets.MENU_BUTTON_SIZE) + helpwindow.write(output)
    logo_textures, jingle, anim_textures, anim_samples = anim_screens.write(output)
    players_textures, players_tracks = players.write(output)
    album_textures, album_samples = album.write(output)
    screens.write(output, font_entries, samples + options_samples + saver_samples + menu_samples + anim_samples +
                  album_samples,
                  tracks + players_tracks, bar_ids, bubbles,
                  control_textures + options_textures + saver_textures + menu_textures + tip_textures + anim_textures +
                  players_textures + album_textures, (logo_textures, [jingle]))
    field_texts = field.write(output, field_sounds.write(output))
    texts.write(output, list(field_texts) + [(text_id, en, ru) for text_id, _, en, ru in options.TEXT_ROWS] +
                screensaver.TEXT_ROWS + menu_blocks.TEXT_ROWS + anim_screens.TEXT_ROWS + players.TEXT_ROWS +
                scenes.TEXT_ROWS + album.TEXT_ROWS + shop.TEXT_ROWS + shop_screen.text_rows() + cups.TEXT_ROWS +
                comforts.TEXT_ROWS +
                tanks_choice.text_rows() +
                [(text_id, en, ru) for text_id, _, en, ru in tooltips.TEXT_ROWS] + tips.TEXT_ROWS
                + helpwindow.TEXT_ROWS + tutorial.TEXT_ROWS + screens.text_rows())
    particles.write(output)
    tank.write(output)
    tutorial.write(output)
    shop_screen.write(output)
    cups.write(output)
    fish.write(output)
    plants.write(output)
    shop.write(output)
    scenes.write(output)
    scenery.write(output)
    print("%d files written under %s" % (len(output.written), output.root))


if __name__ == "__main__":
    main()
