"""Demos in the page, in headless Chromium, against the native kelmar-replay.

demo_test.py PAGE_FOLDER REPLAY OUT_FOLDER VERSION: serves a copy of the page with demos
beside it and checks, each against what kelmar-replay writes for the same demo:
- a demo the native game recorded (native_demo.txt: long_play.txt played back by
  `kelmar --playback ... --record` under Xvfb, a joystick demo to the defeat text)
  played through ?playback=NAME&trace gives the replay's trace byte for byte;
- a demo with F12 at frame 5, fetched from another origin that allows it (CORS), offers
  a screen.bmp byte for byte the replay's (the frame-rate label reads 000 before frame 10);
- keys held while a demo plays count for nothing, and steer once it is over;
- ?record&trace, keys held, then Esc offers a demo.txt whose replay writes the page's trace;
- ?record left for another page offers the demo so far; left by closing the tab, the demo
  is offered by the page when it is next opened;
- a demo file dropped on a page that showed an error reloads it to play that demo;
- bad options, demos and addresses show their reason on the page as text, and no game runs;
  an endless answer is cut at the demo size limit;
- a page whose kelmar.data or kelmar.wasm is missing names the file and the server's answer;
- the status line never lies over the picture and goes once sound runs.
Downloads, traces and pictures are left in OUT_FOLDER. The sizes and times of the shared
game (fetch, start, end) are printed, not checked: the machine is shared.
"""
import filecmp
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Failure, QuietHandler, link_page, report_failure, serve, start_chromium, wait_for  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
LIMIT = 16 << 20         # the demo size limit of the script reader

STATE = """
var status = document.getElementById('status'), failure = document.getElementById('failure-text');
return {ended: document.body.dataset.ended === undefined ? null : document.body.dataset.ended,
        failed: !!failure && !failure.parentNode.hidden, failure: failure ? failure.textContent : '',
        markup: failure ? failure.children.length : 0, presents: Module.kelmarPresents || 0,
        times: Module.kelmarTimes || null,
        sound: Module.kelmarAudio ? Module.kelmarAudio.context.state : 'none',
        status: status.hidden ? null : status.textContent};
"""


class DemoHandler(QuietHandler):
    """The folder, an endless answer at /endless.txt, and below /cors/ the folder again with
    the server's permission for any page to read it."""

    def do_GET(self):
        self.cors = self.path.startswith('/cors/')
        if self.cors:
            self.path = self.path[len('/cors'):]
        if self.path == '/endless.txt':
            self.send_response(200)
            self.send_header('Content-Type', 'text/plain')
            self.end_headers()
            line = b'1 CTRL\n' * 8192
            try:
                for _ in range(2 * LIMIT // len(line)):
                    self.wfile.write(line)
            except ConnectionError:   # the page hung up, as it should
                pass
            return
        try:
            super().do_GET()
        except ConnectionError:       # the page hung up on a file over the limit
            pass

    def finish(self):
        try:
            super().finish()
        except ConnectionError:
            pass

    def end_headers(self):
        if getattr(self, 'cors', False):
            self.send_header('Access-Control-Allow-Origin', '*')
        super().end_headers()


class Page:
    def __init__(self, browser, downloads, out):
        self.browser, self.downloads, self.out = browser, downloads, out

    def state(self):
        return self.browser.execute_script(STATE)

    def open(self, url):
        shutil.rmtree(self.downloads, ignore_errors=True)
        os.makedirs(self.downloads)
        self.browser.get(url)

    def wait_end(self, what, timeout):
        return wait_for(what, lambda: (lambda s: s if s['ended'] is not None or s['failed'] else None)(self.state()),
                        timeout)

    def download(self, name, timeout=30):
        """Waits for the page to have offered name and Chromium to have finished writing it."""
        path = os.path.join(self.downloads, name)

        def done():
            partial = [f for f in os.listdir(self.downloads) if f.endswith('.crdownload')]
            return os.path.exists(path) and not partial
        wait_for(name + ' to be downloaded', done, timeout)
        size = -1
        while size != os.path.getsize(path):
            size = os.path.getsize(path)
            time.sleep(0.3)
        return path

    def keep(self, path, name):
        shutil.copy(path, os.path.join(self.out, name))


def replay(tool, run, demo, frames, name):
    """kelmar-replay's trace of the demo (and its screen.bmp, if F12 is held) in the folder run."""
    for f in ('screen.bmp', name):
        if os.path.exists(os.path.join(run, f)):
            os.remove(os.path.join(run, f))
    subprocess.run([tool, '--frames', str(frames), '--input', demo, '--trace', name], cwd=run, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return os.path.join(run, name)


def last_frame(demo):
    lines = [line for line in open(demo).read().split('\n') if line and not line.startswith('#')]
    return int(lines[-1].split()[0])


def same(a, b, what):
    if not filecmp.cmp(a, b, shallow=False):
        raise Failure('%s: %s differs from %s' % (what, a, b))


def main():
    page_dir, tool, out, version = sys.argv[1], os.path.abspath(sys.argv[2]), sys.argv[3], sys.argv[4]
    os.makedirs(out, exist_ok=True)
    work = tempfile.mkdtemp(prefix='kelmar-demo-test-')
    root = os.path.join(work, 'site')
    run = os.path.join(work, 'run')
    os.makedirs(run)
    os.symlink(os.path.join(os.path.dirname(os.path.dirname(HERE)), 'data'), os.path.join(run, 'data'))
    # The page and the demos beside it; copies of it without its data or its program.
    game = os.path.join(root, 'game')
    for folder, leave in (('game', None), ('nodata', 'kelmar.data'), ('nowasm', 'kelmar.wasm')):
        link_page(page_dir, os.path.join(root, folder), leave)
    shutil.copy(os.path.join(HERE, 'native_demo.txt'), game)
    demos = {
        'shot.txt': '# kelmar %s demo\n1 RIGHT\n5 RIGHT F12\n6 RIGHT CTRL\n150 LEFT SPACE\n200 ESC\n' % version,
        'dropped.txt': '# kelmar %s demo\n1 LEFT SHIFT\n90 UP CTRL\n180 ESC\n' % version,
        'bad.txt': '# kelmar %s demo\n1 CTRL\n2 WARP\n' % version,
        'left.txt': '# kelmar 0.9.0 demo\n1 LEFT\n400 LEFT\n',
    }
    for name, text in demos.items():
        open(os.path.join(game, name), 'w').write(text)
    with open(os.path.join(game, 'big.txt'), 'wb') as f:
        f.write(b'1 CTRL\n' * (LIMIT // 7 + 1))
    server, url = serve(root, DemoHandler)
    other, other_url = serve(root, DemoHandler)   # another origin: the port differs
    downloads = os.path.join(work, 'downloads')
    browser = start_chromium(downloads)
    page = Page(browser, downloads, out)
    try:
        checks = [shared_game, screenshot, take_over, recording, left_while_recording, dropped, errors, missing_files,
                  status_line]
        if os.environ.get('KELMAR_DEMO_CHECKS'):
            checks = [c for c in checks if c.__name__ in os.environ['KELMAR_DEMO_CHECKS'].split(',')]
        for check in checks:
            check(page, url + 'game/', other_url, tool, run, game, url)
        return 0
    except Failure as failure:
        return report_failure(browser, failure)
    finally:
        browser.quit()
        server.shutdown()
        other.shutdown()
        shutil.rmtree(work, ignore_errors=True)


def shared_game(page, game_url, other_url, tool, run, game, url):
    demo = os.path.join(game, 'native_demo.txt')
    frames = last_frame(demo)
    page.open(game_url + '?playback=native_demo.txt&trace')
    state = page.wait_end('the native demo to play to its end', frames / 100.0 * 4 + 60)
    if state['failed'] or state['ended'] != '0':
        raise Failure('the native demo did not play to its end: %r' % state)
    trace = page.download('trace.jsonl')
    page.keep(trace, 'native_demo.jsonl')
    expected = replay(tool, run, demo, frames, 'native_demo.jsonl')
    same(trace, expected, 'the page\'s trace of native_demo.txt')
    last = json.loads(open(trace).read().rstrip('\n').split('\n')[-1])
    t = state['times']
    print('shared game: native_demo.txt, %d bytes, %d frames (a joystick demo; the ship lost: %s); trace of %d '
          'frames equal to kelmar-replay\'s' % (t['demoBytes'], frames, last.get('ship') is None, last['f']))
    print('  page opened to program and data loaded %.0f ms; demo fetched in %.1f ms; game started %.0f ms and '
          'first frame %.0f ms after opening; played to its end in %.1f s (%.2f of %d frames at 100 a second)'
          % (t['loaded'] - t['opened'], t['fetchEnd'] - t['fetchStart'], t['started'] - t['opened'],
             t['firstFrame'] - t['opened'], (t['ended'] - t['firstFrame']) / 1000,
             frames / 100.0 / ((t['ended'] - t['firstFrame']) / 1000), frames))


def screenshot(page, game_url, other_url, tool, run, game, url):
    demo = os.path.join(game, 'shot.txt')
    page.open(game_url + '?playback=' + other_url + 'cors/game/shot.txt')
    state = page.wait_end('the F12 demo to end', 60)
    if state['failed'] or state['ended'] != '0':
        raise Failure('the F12 demo from another origin did not play: %r' % state)
    bmp = page.download('screen.bmp')
    page.keep(bmp, 'shot-page.bmp')
    replay(tool, run, demo, last_frame(demo), 'shot.jsonl')
    shutil.copy(os.path.join(run, 'screen.bmp'), os.path.join(page.out, 'shot-replay.bmp'))
    same(bmp, os.path.join(run, 'screen.bmp'), 'screen.bmp of F12 at frame 5')
    print('F12 at frame 5, demo fetched from another origin with its permission: screen.bmp (%d bytes) equal to '
          'kelmar-replay\'s' % os.path.getsize(bmp))


def take_over(page, game_url, other_url, tool, run, game, url):
    """Right held while the demo steers left counts for nothing; once the demo is over it steers.
    The demo is of another version, which the page says."""
    page.open(game_url + '?playback=left.txt&trace')
    wait_for('the first frames', lambda: page.state()['presents'] > 10, 60)
    ActionChains(page.browser).key_down(Keys.RIGHT).perform()
    held_from = page.state()['presents']
    status = page.browser.execute_script("return document.getElementById('status').textContent")
    if 'recorded by kelmar 0.9.0, this is %s: it may play differently' % sys.argv[4] not in status:
        raise Failure('the page does not say that left.txt is of another version: %r' % status)
    wait_for('the demo to be over', lambda: page.state()['presents'] > 520, 60)
    ActionChains(page.browser).key_up(Keys.RIGHT).key_down(Keys.ESCAPE).perform()
    state = page.wait_end('Esc to end the game', 30)
    ActionChains(page.browser).key_up(Keys.ESCAPE).perform()
    if state['ended'] != '0':
        raise Failure('the game after the demo ended with %r' % state)
    xs = [json.loads(line)['ship'][0] for line in open(page.download('trace.jsonl'))]
    if held_from >= 300 or max(xs[held_from:401]) > xs[held_from] or xs[400] != min(xs):
        raise Failure('Right held from frame %d moved the ship during the demo: x %r' % (held_from, xs[:401:20]))
    if max(xs[401:]) <= xs[400] + 50:
        raise Failure('Right held after the demo did not move the ship: x %d at frame 400, %r after'
                      % (xs[400], xs[401::20]))
    print('Right held from frame %d: the demo kept the ship at x %d to its end (frame 400), then the player '
          'steered it to x %d' % (held_from, xs[400], max(xs[401:])))


def recording(page, game_url, other_url, tool, run, game, url):
    page.open(game_url + '?record&trace')
    wait_for('the first frames', lambda: page.state()['presents'] > 50, 60)
    keys = ActionChains(page.browser)
    keys.key_down(Keys.RIGHT).key_down(Keys.CONTROL).pause(0.6).key_up(Keys.RIGHT).key_down(Keys.LEFT).pause(0.4)
    keys.key_up(Keys.CONTROL).key_down(Keys.SPACE).pause(0.4).key_up(Keys.LEFT).key_up(Keys.SPACE).perform()
    ActionChains(page.browser).key_down(Keys.ESCAPE).perform()
    state = page.wait_end('Esc to end the recorded game', 30)
    ActionChains(page.browser).key_up(Keys.ESCAPE).perform()
    if state['ended'] != '0':
        raise Failure('the recorded game ended with %r' % state)
    demo, trace = page.download('demo.txt'), page.download('trace.jsonl')
    page.keep(demo, 'recorded.txt')
    page.keep(trace, 'recorded.jsonl')
    text = open(demo).read()
    lines = text.rstrip('\n').split('\n')
    if lines[0] != '# kelmar %s demo' % sys.argv[4] or not lines[-1].endswith(' ESC'):
        raise Failure('the recorded demo starts with %r and ends with %r' % (lines[0], lines[-1]))
    for token in ('RIGHT', 'LEFT', 'CTRL', 'SPACE'):
        if token not in text:
            raise Failure('the recorded demo never holds %s:\n%s' % (token, text))
    same(trace, replay(tool, run, demo, last_frame(demo), 'recorded.jsonl'), 'the replay of the recorded demo')
    print('?record: %d frames in %d bytes; kelmar-replay of demo.txt writes the page\'s trace' %
          (last_frame(demo), len(text)))


def left_while_recording(page, game_url, other_url, tool, run, game, url):
    browser = page.browser
    page.open(game_url + '?record')
    browser.execute_script('localStorage.clear()')

    def record_up():
        wait_for('the first frames', lambda: page.state()['presents'] > 50, 60)
        ActionChains(browser).key_down(Keys.UP).pause(0.3).key_up(Keys.UP).perform()
        wait_for('the demo to hold UP', lambda: 'UP' in browser.execute_script(
            "return new TextDecoder().decode(FS.readFile('/demo.txt'))"), 10)
    record_up()
    browser.execute_script("location.href = 'kelmar.js'")   # another page of the same site
    text = open(page.download('demo.txt')).read()
    if not text.startswith('# kelmar ') or ' UP' not in text:
        raise Failure('leaving the page offered %r' % text)
    # A closed tab downloads nothing: the page opened again offers what it recorded.
    first = browser.current_window_handle
    browser.switch_to.new_window('tab')
    browser.get(game_url + '?record')
    record_up()
    closed = browser.execute_script("return new TextDecoder().decode(FS.readFile('/demo.txt'))")
    browser.close()
    browser.switch_to.window(first)
    browser.get(game_url + '?playback=shot.txt')
    offered = wait_for('the demo to be offered again', lambda: browser.execute_script("""
        var box = document.getElementById('unsaved'), link = document.getElementById('unsaved-link');
        return box.hidden ? null : {text: document.getElementById('unsaved-text').textContent, name: link.download,
                                    kept: JSON.parse(localStorage.getItem('kelmar.unsaved')).text};"""), 20)
    if offered['name'] != 'demo.txt' or not offered['kept'].startswith(closed) or ' UP' not in offered['kept']:
        raise Failure('the page opened again offers %r, not the demo of the closed tab %r' % (offered, closed))
    browser.execute_script("document.getElementById('unsaved-close').click()")
    page.wait_end('the demo to end', 60)
    if browser.execute_script("return localStorage.getItem('kelmar.unsaved')") is not None:
        raise Failure('the demo kept is not forgotten when asked')
    print('?record left for another page: demo.txt offered (%d bytes); left by closing the tab: offered when the '
          'page is next opened: "%s"' % (len(text), offered['text']))


def dropped(page, game_url, other_url, tool, run, game, url):
    page.open(game_url + '?trace&playback=bad.txt')
    wait_for('the error of bad.txt', lambda: page.state()['failed'], 30)
    text = demos_text(game, 'dropped.txt')
    page.browser.execute_script("""
        var data = new DataTransfer();
        data.items.add(new File([arguments[0]], 'dropped.txt', {type: 'text/plain'}));
        document.getElementById('canvas').dispatchEvent(new DragEvent('drop', {dataTransfer: data, bubbles: true}));
        """, text)
    wait_for('the page to reload without playback', lambda: 'playback' not in page.browser.current_url, 20)
    state = page.wait_end('the dropped demo to end', 60)
    if state['failed'] or state['ended'] != '0':
        raise Failure('the dropped demo did not play: %r' % state)
    trace = page.download('trace.jsonl')
    demo = os.path.join(game, 'dropped.txt')
    same(trace, replay(tool, run, demo, last_frame(demo), 'dropped.jsonl'), 'the page\'s trace of the dropped demo')
    print('a demo dropped on the page that showed bad.txt\'s error: reloaded to %s and played it as kelmar-replay '
          'does' % page.browser.current_url[len(url):])


def demos_text(game, name):
    return open(os.path.join(game, name)).read()


def errors(page, game_url, other_url, tool, run, game, url):
    html = '<img src=x onerror="document.title=1">.txt'
    cases = [
        ('?playback=missing.txt', 'cannot fetch the demo missing.txt: the server answered 404'),
        ('?playback=bad.txt', "bad.txt:3: "),
        ('?playback=big.txt', 'the input script big.txt is larger than 16 MiB'),
        ('?playback=/endless.txt', 'the input script /endless.txt is larger than 16 MiB'),
        ('?playback=ftp://127.0.0.1/shot.txt', 'only http and https addresses are fetched, not ftp:'),
        ('?playback=javascript:alert(1)', 'only http and https addresses are fetched, not javascript:'),
        ('?playback=' + other_url + 'game/shot.txt', 'does not let this page read it'),
        ('?playback=' + html.replace(' ', '%20').replace('"', '%22'), 'cannot fetch the demo ' + html),
        ('?fast=1', "kelmar: unknown option '--fast=1'"),
        ('?playback', 'kelmar: --playback needs a value (--playback URL)'),
        ('?playback=a.txt&playback=b.txt', 'kelmar: --playback is given twice'),
        ('?record=../demo.txt', "kelmar: '../demo.txt' is no file name"),
    ]
    for query, expected in cases:
        page.open(game_url + query)
        state = wait_for('the error of ' + query, lambda: (lambda s: s if s['failed'] or s['ended'] else None)(
            page.state()), 60)
        if not state['failed'] or expected not in state['failure']:
            raise Failure('%s shows %r, not %r' % (query, state['failure'], expected))
        if state['presents'] or state['ended'] is not None or state['markup']:
            raise Failure('%s: the game ran or the error became markup: %r' % (query, state))
        if page.browser.title != 'Kelmar':
            raise Failure('%s: the error text ran as markup' % query)
        print('  %-44s %s' % (query[:44], state['failure'].split('\n')[0]))
    print('%d bad options, demos and addresses show their reason as text, and no game runs' % len(cases))


def missing_files(page, game_url, other_url, tool, run, game, url):
    for folder, name in (('nodata/', 'kelmar.data'), ('nowasm/', 'kelmar.wasm')):
        page.open(url + folder)
        state = wait_for('the page to name the missing ' + name, lambda: (lambda s: s if s['failed'] else None)(
            page.state()), 15)
        if name + ': the server answered 404' not in state['failure']:
            raise Failure('without %s the page shows %r' % (name, state['failure']))
        print('without %s: "%s"' % (name, state['failure'].replace('\n', ' / ')))


def status_line(page, game_url, other_url, tool, run, game, url):
    over = """
    var canvas = document.getElementById('canvas').getBoundingClientRect();
    var status = document.getElementById('status');
    // The picture inside the canvas's box, scaled to fit and centred.
    var scale = Math.min(canvas.width / 1024, canvas.height / 768);
    var top = canvas.top + (canvas.height - 768 * scale) / 2, bottom = top + 768 * scale;
    var line = status.getBoundingClientRect();
    return {shown: !status.hidden && line.height > 0, text: status.textContent,
            over: !status.hidden && line.height > 0 && line.top < bottom && line.bottom > top};
    """
    page.open(game_url)
    wait_for('the first frames', lambda: page.state()['presents'] > 50, 60)
    for size in ((1280, 960), (1600, 900), (900, 1000)):
        page.browser.set_window_size(*size)
        time.sleep(0.2)
        line = page.browser.execute_script(over)
        if not line['shown'] or line['over']:
            raise Failure('at %d x %d the status line %r is over the picture or not shown' % (size + (line,)))
    ActionChains(page.browser).key_down(Keys.UP).pause(0.1).key_up(Keys.UP).perform()
    wait_for('sound to run', lambda: page.state()['sound'] == 'running', 10)
    wait_for('the status line to go once sound runs', lambda: not page.browser.execute_script(over)['shown'], 5)
    page.browser.set_window_size(1280, 960)
    print('status line "%s": beside the picture, never over it, and gone once sound runs' % line['text'])


if __name__ == '__main__':
    sys.exit(main())
