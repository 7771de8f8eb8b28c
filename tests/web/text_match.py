"""Sets the WebAssembly build's "Победа!" against the native one's.

text_match.py NATIVE_PROBE WEB_PROBE_JS FOLDER: both probes draw the text at a
cell height of 120 with the face "Arial Cyr" bold. The cells must be 432 pixels
wide in both (Liberation Sans Bold), and the glyphs the same picture but for a
few edge pixels: both use FreeType 2.12.1 from Debian's sources, one built by
gcc for x86-64, the other by clang for wasm32.
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bmp import read_bmp  # noqa: E402

LIBERATION_SANS_BOLD_WIDTH = 432   # pixels, at a 120-pixel cell
MOST_DIFFERENT = 0.005              # of the glyphs' pixels, more than 16 levels apart


def main():
    native, web, folder = sys.argv[1:4]
    native_bmp = os.path.join(folder, 'victory-native.bmp')
    web_bmp = os.path.join(folder, 'victory-web.bmp')
    native_width = int(subprocess.check_output([native, native_bmp]).decode().strip())
    web_width = int(subprocess.check_output(['node', '--no-experimental-fetch', web, web_bmp]).decode().strip())
    failures = []
    if native_width != LIBERATION_SANS_BOLD_WIDTH or web_width != native_width:
        failures.append('cell widths: native %d, web %d, expected %d'
                        % (native_width, web_width, LIBERATION_SANS_BOLD_WIDTH))
    _, _, _, a = read_bmp(native_bmp)
    _, _, _, b = read_bmp(web_bmp)
    ink = different = 0
    for row_a, row_b in zip(a, b):
        for pa, pb in zip(row_a, row_b):
            if pa != (0, 0, 0) or pb != (0, 0, 0):
                ink += 1
                if max(abs(x - y) for x, y in zip(pa, pb)) > 16:
                    different += 1
    print('victory text: cells %d and %d pixels wide; %d of %d glyph pixels differ' %
          (native_width, web_width, different, ink))
    if ink < 10000:
        failures.append('only %d glyph pixels drawn' % ink)
    if different > MOST_DIFFERENT * ink:
        failures.append('%d of %d glyph pixels differ (pictures in %s)' % (different, ink, folder))
    for f in failures:
        print('FAIL: ' + f)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
