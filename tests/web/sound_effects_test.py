"""The page's sound effects, heard in headless Chromium.

sound_effects_test.py PAGE_FOLDER: serves the page on 127.0.0.1 and loads it
twice, without and with ?sound-effects. Each time it taps the Web Audio node's
output (what the mixer handed the browser) before the first key press, holds
Right and Ctrl until the lance flies and the context runs, and reads the loudest sample
of the output: silence without the option, a shot with it.
"""
import os
import sys

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Failure, report_failure, serve, start_chromium, wait_for  # noqa: E402

# Wraps the audio node's pull once; returns the loudest output sample so far and the pulls seen.
TAP = """
var a = Module.kelmarAudio;
if (!a) return null;
if (!a.tapped) {
  var pull = a.node.onaudioprocess;
  a.peak = 0;
  a.pulls = 0;
  a.node.onaudioprocess = function(event) {
    pull(event);
    a.pulls++;
    for (var c = 0; c < 2; c++) {
      var d = event.outputBuffer.getChannelData(c);
      for (var i = 0; i < d.length; i++) a.peak = Math.max(a.peak, Math.abs(d[i]));
    }
  };
  a.tapped = true;
}
return {peak: a.peak, pulls: a.pulls, state: a.context.state, rate: a.context.sampleRate,
        presents: Module.kelmarPresents || 0};
"""

# Blue pixels of the lance above the ship: a shot has left.
LANCE = """
var data = document.getElementById('canvas').getContext('2d').getImageData(0, 0, 1024, 620).data;
var lance = 0;
for (var i = 0; i < data.length; i += 4)
  if (data[i + 2] > 180 && data[i + 2] > data[i] + 80) lance++;
return lance;
"""


def listen(browser, url):
    """The loudest sample of the page's output over a second of play after the first shots."""
    browser.get(url)
    tap = lambda: browser.execute_script(TAP)
    wait_for('the first frames', lambda: (lambda t: t if t and t['presents'] > 50 else None)(tap()), 60)
    if tap()['state'] != 'suspended':
        raise Failure('the context ran before a key was pressed')
    # Ctrl alone does not let a page sound (a modifier is no user activation): Right goes with it.
    ActionChains(browser).key_down(Keys.RIGHT).key_down(Keys.CONTROL).perform()
    wait_for('the lance to fly', lambda: browser.execute_script(LANCE) > 200, 30)
    ActionChains(browser).key_up(Keys.RIGHT).perform()
    running = wait_for('the context to run', lambda: (lambda t: t if t['state'] == 'running' else None)(tap()), 10)
    # A second's pulls after the shots began: they hold what fire sounds like (a shot every 60 ms).
    enough = running['pulls'] + max(1, running['rate'] // 2048)
    heard = wait_for('a second of output', lambda: (lambda t: t if t['pulls'] >= enough else None)(tap()), 30)
    ActionChains(browser).key_up(Keys.CONTROL).perform()
    return heard['peak']


def main():
    page = sys.argv[1]
    server, url = serve(os.path.abspath(page))
    browser = start_chromium()
    try:
        quiet = listen(browser, url)
        if quiet != 0:
            raise Failure('without ?sound-effects the page sounded (loudest sample %.4f)' % quiet)
        loud = listen(browser, url + '?sound-effects')
        # A shot's peak is about a quarter of full scale at its volume.
        if loud < 0.05:
            raise Failure('with ?sound-effects the shots were not heard (loudest sample %.4f)' % loud)
        print('sound effects: loudest sample %.3f with ?sound-effects, %.3f without' % (loud, quiet))
        return 0
    except Failure as failure:
        return report_failure(browser, failure)
    finally:
        browser.quit()
        server.shutdown()


if __name__ == '__main__':
    sys.exit(main())
