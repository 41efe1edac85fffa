"""The reference of tools/startup_cpu.py decodes the pictures the program
decoded: a picture a resource file names, or a font sheet, is read for its
size when it is registered, so one opening of it decoded nothing."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import startup_cpu  # noqa: E402


class DecodedPicturesTest(unittest.TestCase):
    def setUp(self):
        self._folder = tempfile.TemporaryDirectory()
        self.data = self._folder.name
        for folder in ("fonts", "textures"):
            os.mkdir(os.path.join(self.data, folder))
        with open(os.path.join(self.data, "resources.xml"), "w") as f:
            f.write('<Resources><Textures upload="refcount" storage="disk-preload">\n'
                    '  <texture id="shown" path="textures/shown.png"/>\n'
                    '  <texture id="unused" path="textures/unused.jpg"/>\n'
                    '</Textures><Textures><texture id="part" kind="partial" base="shown"/></Textures>'
                    '</Resources>\n')
        with open(os.path.join(self.data, "fonts", "Sheet_12.txt"), "w") as f:
            f.write("numChars = 0\n")
        open(os.path.join(self.data, "fonts", "Sheet_12.png"), "wb").close()

    def tearDown(self):
        self._folder.cleanup()

    def path(self, name):
        return os.path.join(self.data, name)

    def test_each_opened_picture_is_told_decoded_or_sized(self):
        cases = [
            # (picture, openings, decoded)
            ("textures/shown.png", 2, True),
            ("textures/unused.jpg", 1, False),
            ("fonts/Sheet_12.png", 1, False),
            ("fonts/Sheet_12.png", 2, True),
            ("textures/cursor.png", 1, True),
            ("textures/shown.png", 3, True),
        ]
        for picture, openings, decoded in cases:
            with self.subTest(picture=picture, openings=openings):
                opened = [self.path(picture)] * openings + [self.path("resources.xml")]
                pictures, count = startup_cpu.decoded_pictures(opened, self.data)
                self.assertEqual(pictures, [self.path(picture)] if decoded else [])
                self.assertEqual(count, 1)

    def test_a_picture_counts_once_however_it_was_spelt(self):
        opened = [os.path.join(self.data, "textures", ".", "shown.png"), self.path("textures/shown.png")]
        self.assertEqual(startup_cpu.decoded_pictures(opened, self.data), ([self.path("textures/shown.png")], 1))


class FloorTest(unittest.TestCase):
    """The floor is the bare window's own report, read from a run in the
    program's environment with the cache folder given; a failed run is no
    figure."""

    def setUp(self):
        self._folder = tempfile.TemporaryDirectory()
        self.cache = os.path.join(self._folder.name, "cache")

    def tearDown(self):
        self._folder.cleanup()

    def tool(self, body):
        path = os.path.join(self._folder.name, "bare_window")
        with open(path, "w") as f:
            f.write("#!/bin/sh\n" + body + "\n")
        os.chmod(path, 0o755)
        return path

    def test_the_report_of_a_run_with_the_programs_drivers_and_cache(self):
        tool = self.tool('echo "$SDL_VIDEODRIVER $SDL_AUDIODRIVER $XDG_CACHE_HOME" >&2\n'
                         '[ "$SDL_VIDEODRIVER $XDG_CACHE_HOME" = "offscreen %s" ] || exit 3\n'
                         'echo "bare window: 0.213 s of CPU"' % self.cache)
        self.assertEqual(startup_cpu.floor_seconds(tool, self.cache), 0.213)

    def test_a_failed_run_ends_the_measure(self):
        for body in ('echo "bare window: 0.2 s of CPU"; exit 1', 'echo "no window"'):
            with self.subTest(body=body), self.assertRaises(SystemExit):
                startup_cpu.floor_seconds(self.tool(body), self.cache)


if __name__ == "__main__":
    unittest.main()
