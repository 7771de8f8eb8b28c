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
    print('bare loop, yield through setTimeout(0): %6.1f frames a second  %.2f of %d' % (timeout, timeout / GAME_RATE, GAME_RATE))
    print('bare loop, yield through a message:     %6.1f frames a second  %.2f of %d' % (message, message / GAME_RATE, GAME_RATE))
    print('the game page (message yield):          %6.1f frames a second  %.2f of %d, %.2f of the bare loop'
          % (page, page / GAME_RATE, GAME_RATE, page / message))
    return 0


if __name__ == '__main__':
    sys.exit(main())
