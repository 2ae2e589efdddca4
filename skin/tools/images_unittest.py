#!/usr/bin/python3
"""The committed skin images are the generator's drawings, recompressed
without changing a pixel: the generator draws every image again into a
scratch folder (without recompression) and each committed image must decode
to exactly the same pixels, every frame of the GIF included, at both scales.
Every image has its 2x version, exactly twice the size, which scaled down
is the 1x image within a small tolerance. Also checks that recompression
keeps a pixel-exact image and refuses nothing it should keep.
"""
import os
import subprocess
import sys
import tempfile
import unittest

from PIL import Image, ImageSequence

HERE = os.path.dirname(os.path.abspath(__file__))
IMG = os.path.normpath(os.path.join(HERE, '..', 'img'))
IMG2X = os.path.normpath(os.path.join(HERE, '..', 'img2x'))
# Largest difference of a premultiplied channel between a 2x image scaled
# down and its 1x image: both come from the same drawing, scaled down in one
# step or in two, each rounded to 8 bits.
TOLERANCE = 3
# The GIF's frames are quantised to a palette of their own at each size.
GIF_TOLERANCE = 8
sys.path.insert(0, HERE)
import recompress  # noqa: E402


def frames(path):
    with Image.open(path) as img:
        return [(f.size, f.convert('RGBA').tobytes()) for f in ImageSequence.Iterator(img)]


def listing(folder):
    return sorted(os.path.relpath(os.path.join(d, f), folder) for d, _, fs in os.walk(folder) for f in fs)


def premultiplied(img):
    """The channel values of an 'RGBa' image."""
    return img.tobytes()


class CommittedImagesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.drawn1x = os.path.join(cls.tmp.name, 'img')
        cls.drawn2x = os.path.join(cls.tmp.name, 'img2x')
        env = dict(os.environ, QIRA_SKIN_IMG_OUT=cls.drawn1x, QIRA_SKIN_IMG2X_OUT=cls.drawn2x,
                   QIRA_SKIN_NO_RECOMPRESS='1')
        subprocess.run([sys.executable, os.path.join(HERE, 'make_images.py')], env=env, check=True,
                       capture_output=True)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_every_image_decodes_to_the_drawn_pixels(self):
        for committed_dir, drawn_dir in ((IMG, self.drawn1x), (IMG2X, self.drawn2x)):
            drawn = listing(drawn_dir)
            self.assertEqual(drawn, listing(committed_dir))
            for rel in drawn:
                with self.subTest(rel, folder=committed_dir):
                    self.assertEqual(frames(os.path.join(committed_dir, rel)), frames(os.path.join(drawn_dir, rel)))

    def test_every_2x_image_is_twice_the_size_and_the_same_picture(self):
        self.assertEqual(listing(IMG2X), listing(IMG))
        for rel in listing(IMG):
            with self.subTest(rel):
                small, large = frames(os.path.join(IMG, rel)), frames(os.path.join(IMG2X, rel))
                self.assertEqual(len(small), len(large))
                for (size1, pixels1), (size2, pixels2) in zip(small, large):
                    self.assertEqual(size2, (size1[0] * 2, size1[1] * 2))
                    down = premultiplied(Image.frombytes('RGBA', size2, pixels2).convert('RGBa').resize(
                        size1, Image.BOX))
                    worst = max(abs(a - b) for a, b in zip(down, premultiplied(
                        Image.frombytes('RGBA', size1, pixels1).convert('RGBa'))))
                    self.assertLessEqual(worst, GIF_TOLERANCE if rel.endswith('.gif') else TOLERANCE)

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
