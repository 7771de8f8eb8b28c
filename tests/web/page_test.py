"""Plays the page in headless Chromium, driven through chromium-driver.

page_test.py PAGE_FOLDER OUT_FOLDER: serves the page on 127.0.0.1, loads it,
waits for frames, holds Right and Ctrl and looks for the ship moving and the
lance flying in pictures taken from the canvas, presses F12 and reads the
screen.bmp the page offers as a download, lets the level play to its end and
looks for the outcome text, then presses Esc and waits for the program to end.
Sound waits for the first key press. A copy of the page without its canvas
shows the program's fatal error in the page's message box.
Canvas pictures are left in OUT_FOLDER. The frame rate the page held and the
page's load size are printed, not checked: the machine is shared.
"""
import base64
import os
import sys
import tempfile
import time

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bmp import read_bmp  # noqa: E402
from browser import Failure, link_page, report_failure, serve, start_chromium, wait_for  # noqa: E402

GAME_RATE = 100          # frames a second the game is made for
LEVEL_FRAMES = 6100      # the level's timeline ends at frame 6000
HUD_COLOR = (255, 255, 40)

# Measures the canvas where the ship and the shots are: the ship's columns in the band
# it flies in (the stars there are single pixels), and the blue lance's pixels above it.
ANALYZE = """
var canvas = document.getElementById('canvas');
var data = canvas.getContext('2d').getImageData(0, 0, 1024, 768).data;
var sum = 0, columns = 0, lance = 0, white = 0;
for (var x = 0; x < 1024; x++) {
  var n = 0;
  for (var y = 630; y < 740; y++) {
    var i = (y * 1024 + x) * 4;
    if (data[i] + data[i + 1] + data[i + 2] > 240) n++;
  }
  if (n >= 12) { sum += x; columns++; }
}
for (var y = 0; y < 620; y++)
  for (var x = 0; x < 1024; x++) {
    var i = (y * 1024 + x) * 4;
    if (data[i + 2] > 180 && data[i + 2] > data[i] + 80) lance++;
    if (y >= 310 && y < 410 && data[i] == 255 && data[i + 1] == 255 && data[i + 2] == 255) white++;
  }
return {ship: columns >= 20 ? sum / columns : -1, lance: lance, white: white,
        presents: Module.kelmarPresents || 0, now: performance.now(),
        ended: document.body.dataset.ended === undefined ? null : document.body.dataset.ended};
"""


def main():
    page, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    downloads = tempfile.mkdtemp(prefix='kelmar-downloads-')
    # The page, and beside it a copy without the canvas, so that the display cannot open.
    root = tempfile.mkdtemp(prefix='kelmar-pages-')
    os.symlink(os.path.abspath(page), os.path.join(root, 'game'))
    link_page(page, os.path.join(root, 'nocanvas'), leave='index.html')
    html = open(os.path.join(page, 'index.html'), encoding='utf-8').read()
    without = '\n'.join(line for line in html.split('\n') if '<canvas' not in line)
    open(os.path.join(root, 'nocanvas', 'index.html'), 'w', encoding='utf-8').write(without)
    server, url = serve(root)
    browser = start_chromium(downloads)
    try:
        return play(browser, url + 'game/', out, downloads, page) or fatal_box(browser, url + 'nocanvas/')
    except Failure as failure:
        return report_failure(browser, failure)
    finally:
        browser.quit()
        server.shutdown()


def shot(browser, out, name):
    png = browser.execute_script("return document.getElementById('canvas').toDataURL('image/png')")
    with open(os.path.join(out, name + '.png'), 'wb') as f:
        f.write(base64.b64decode(png.split(',', 1)[1]))


def play(browser, url, out, downloads, page):
    analyze = lambda: browser.execute_script(ANALYZE)
    browser.get(url)
    wait_for('the first frames', lambda: analyze()['presents'] > 100, 60)
    a = analyze()
    time.sleep(2)
    b = analyze()
    rate = (b['presents'] - a['presents']) * 1000.0 / (b['now'] - a['now'])
    print('frame rate: %.1f frames a second, %.2f of the game\'s %d' % (rate, rate / GAME_RATE, GAME_RATE))
    size = sum(os.path.getsize(os.path.join(page, f)) for f in os.listdir(page))
    print('load size: %.2f MB (%s)' % (size / 1e6, ', '.join(
        '%s %d kB' % (f, os.path.getsize(os.path.join(page, f)) // 1000) for f in sorted(os.listdir(page)))))

    audio = "return Module.kelmarAudio ? Module.kelmarAudio.context.state : 'none'"
    before = browser.execute_script(audio)
    if before != 'suspended':
        raise Failure('sound before the first key press: %s, not a waiting context' % before)

    shot(browser, out, '1-start')
    start = b
    if start['ship'] < 0:
        raise Failure('no ship on the canvas (see %s/1-start.png)' % out)
    keys = ActionChains(browser)
    keys.key_down(Keys.RIGHT).key_down(Keys.CONTROL).perform()
    moved = wait_for('the ship to move right and the lance to fly', lambda: (lambda s: s if s['ship'] > start['ship'] + 150
                     and s['lance'] > 200 else None)(analyze()), 30)
    shot(browser, out, '2-right-and-ctrl')
    print('ship moved from x %.0f to %.0f; %d lance pixels (%d before)' %
          (start['ship'], moved['ship'], moved['lance'], start['lance']))
    ActionChains(browser).key_up(Keys.RIGHT).perform()
    after = wait_for('sound to start', lambda: (lambda st: st if st != 'suspended' else None)(
        browser.execute_script(audio)), 10)
    if after != 'running':
        raise Failure('sound after the first key press: %s' % after)
    print('sound: %s before the first key press, %s after' % (before, after))

    ActionChains(browser).key_down(Keys.F12).pause(0.1).key_up(Keys.F12).perform()
    bmp = os.path.join(downloads, 'screen.bmp')
    wait_for('screen.bmp to be downloaded', lambda: os.path.exists(bmp) and os.path.getsize(bmp) > 0, 30)
    time.sleep(0.5)   # Chromium renames the finished download into place; let it settle
    width, height, bits, rows = read_bmp(bmp)
    if (width, abs(height)) != (1024, 768):
        raise Failure('screen.bmp is %d x %d' % (width, height))
    hud = sum(1 for row in rows[4:20] for p in row[8:80] if all(abs(c - h) <= 8 for c, h in zip(p, HUD_COLOR)))
    if hud < 20:
        raise Failure('screen.bmp has no frame-rate label (%d pixels of its color)' % hud)
    print('screen.bmp: %d x %d at %d bits, %d pixels of the label\'s color' % (width, abs(height), bits, hud))

    # The rest of the level with the lance firing, up to the outcome text.
    wait_for('the level to end', lambda: analyze()['presents'] > LEVEL_FRAMES + 300, 240)
    end = wait_for('the outcome text', lambda: (lambda s: s if s['white'] > 1500 else None)(analyze()), 30)
    shot(browser, out, '3-outcome')
    print('outcome text: %d white pixels' % end['white'])
    keys = ActionChains(browser)
    keys.key_up(Keys.CONTROL).key_down(Keys.ESCAPE).perform()
    ended = wait_for('the program to end', lambda: analyze()['ended'], 30)
    ActionChains(browser).key_up(Keys.ESCAPE).perform()
    if ended != '0':
        raise Failure('the program ended with %s' % ended)
    print('Esc ended the program')
    return 0


def fatal_box(browser, url):
    browser.get(url)
    ended = wait_for('the program to end without a display',
                     lambda: browser.execute_script('return document.body.dataset.ended'), 60)
    box = browser.execute_script("""
        var box = document.getElementById('message');
        return {shown: !box.hidden && box.offsetHeight > 0,
                caption: document.getElementById('message-caption').textContent,
                text: document.getElementById('message-text').textContent};""")
    if not box['shown'] or box['caption'] != 'Kelmar' or 'Ошибка в InitDirectDraw' not in box['text']:
        raise Failure('no fatal error box on the page without a canvas: %r' % box)
    print('without a canvas: the page shows "%s" and the program ended with %s'
          % (box['text'].replace('\n', ' / '), ended))
    return 0


if __name__ == '__main__':
    sys.exit(main())
