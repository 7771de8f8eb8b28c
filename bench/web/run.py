"""The frame rate the page holds in headless Chromium, against its peers measured in the same run.

run.py BUILD_WEB: the yield probe's bare loop with each way of yielding, then the
game's page; every figure as a ratio of the game's 100 frames a second, and the
page's against the bare loop with the yield it uses.
"""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tests', 'web'))
from browser import serve, start_chromium  # noqa: E402

GAME_RATE = 100


def main():
    build = sys.argv[1]
    server, url = serve(build)
    browser = start_chromium()
    try:
        browser.get(url + 'bench/web/yield_probe.html')
        deadline = time.monotonic() + 60
        while browser.title != 'done' and time.monotonic() < deadline:
            time.sleep(0.2)
        rates = dict(line.split() for line in browser.find_element('id', 'out').text.splitlines())
        timeout, message = float(rates['timeout']), float(rates['message'])
        browser.get(url + 'page/')
        count = "return [Module.kelmarPresents || 0, performance.now()]"
        while browser.execute_script(count)[0] < 200:
            time.sleep(0.2)
        a = browser.execute_script(count)
        time.sleep(5)
        b = browser.execute_script(count)
        page = (b[0] - a[0]) * 1000.0 / (b[1] - a[1])
    finally:
        browser.quit()
        server.shutdown()
    # Rows of bench/run-all.sh's table: figure, value, peer, ratio, goal, met.
    def row(what, value, peer, peer_text, goal=None):
        ratio = value / peer
        met = '' if goal is None else ('met' if ratio >= goal else 'MISSED')
        print('| web: %s | %.1f frames/s | %s | %.3f | %s | %s |'
              % (what, value, peer_text, ratio, '' if goal is None else '>= %.3f' % goal, met))
    print('| figure | value | peer or bound | ratio | goal | met |')
    print('|---|---|---|---|---|---|')
    pace = '%d frames/s (the game\'s pace)' % GAME_RATE
    row('bare loop, yield through setTimeout(0)', timeout, GAME_RATE, pace)
    row('bare loop, yield through a message', message, GAME_RATE, pace)
    # The game's frame-rate label then shows 99 or more.
    row('the page in headless Chromium', page, GAME_RATE, pace, 0.99)
    row('the page against the bare loop', page, message, '%.1f frames/s (bare loop, message)' % message)
    return 0


if __name__ == '__main__':
    sys.exit(main())
