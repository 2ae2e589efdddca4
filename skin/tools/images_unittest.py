#!/usr/bin/python3
"""The committed skin images are the generator's drawings, recompressed
without changing a pixel: the generator draws every image again into a
scratch folder (without recompression) and each committed image must decode
to exactly the same pixels, every frame of the GIF included. Also checks that
recompression keeps a pixel-exact image and refuses nothing it should keep.
"""
import os
import subprocess
import sys
import tempfile
import unittest

from PIL import Image, ImageSequence

HERE = os.path.dirname(os.path.abspath(__file__))
IMG = os.path.normpath(os.path.join(HERE, '..', 'img'))
sys.path.insert(0, HERE)
import recompress  # noqa: E402


def frames(path):
    with Image.open(path) as img:
        return [(f.size, f.convert('RGBA').tobytes()) for f in ImageSequence.Iterator(img)]


class CommittedImagesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        env = dict(os.environ, QIRA_SKIN_IMG_OUT=cls.tmp.name, QIRA_SKIN_NO_RECOMPRESS='1')
        subprocess.run([sys.executable, os.path.join(HERE, 'make_images.py')], env=env, check=True,
                       capture_output=True)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_every_image_decodes_to_the_drawn_pixels(self):
        drawn = sorted(os.path.relpath(os.path.join(d, f), self.tmp.name)
                       for d, _, fs in os.walk(self.tmp.name) for f in fs)
        committed = sorted(os.path.relpath(os.path.join(d, f), IMG) for d, _, fs in os.walk(IMG) for f in fs)
        self.assertEqual(drawn, committed)
        for rel in drawn:
            with self.subTest(rel):
                self.assertEqual(frames(os.path.join(IMG, rel)), frames(os.path.join(self.tmp.name, rel)))

    def test_recompression_keeps_hidden_colours(self):
        # Transparent pixels with colours behind them: a lossy tool would clear them.
        img = Image.new('RGBA', (64, 64))
        img.putdata([(x * 4, y * 4, (x ^ y) & 255, 0 if x < 16 else 255) for y in range(64) for x in range(64)])
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, 'a.png')
            img.save(path)
            recompress.recompress(path)
            self.assertEqual(frames(path), [((64, 64), img.tobytes())])


if __name__ == '__main__':
    unittest.main()
