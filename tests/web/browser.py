"""Debian's Chromium, headless, driven through chromium-driver; and a local web server."""
import functools
import http.server
import os
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service


class Failure(Exception):
    """A check of a page that did not hold; its text says what was seen."""


def wait_for(what, check, timeout):
    """Polls check() until it returns something true; fails after timeout seconds."""
    deadline = time.monotonic() + timeout
    while True:
        result = check()
        if result:
            return result
        if time.monotonic() > deadline:
            raise Failure('timed out waiting for ' + what)
        time.sleep(0.1)


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve(root, handler=QuietHandler):
    """Serves the folder on 127.0.0.1 at a free port; returns (server, base URL)."""
    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), functools.partial(handler, directory=root))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, 'http://127.0.0.1:%d/' % server.server_address[1]


def start_chromium(downloads=None):
    """Headless Chromium with a fresh profile and nothing of its own on the network."""
    options = webdriver.ChromeOptions()
    options.binary_location = '/usr/bin/chromium'
    for flag in ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                 '--disable-background-networking', '--disable-component-update', '--disable-sync',
                 '--user-data-dir=' + tempfile.mkdtemp(prefix='kelmar-chromium-'), '--window-size=1280,960']:
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument('--no-sandbox')
    browser = webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=options)
    if downloads:
        browser.execute_cdp_cmd('Browser.setDownloadBehavior', {'behavior': 'allow', 'downloadPath': downloads})
    return browser


def link_page(page, folder, leave=None):
    """Makes folder a copy of the page's folder, of links to its files but the one named leave."""
    os.makedirs(folder)
    for name in os.listdir(page):
        if name != leave:
            os.symlink(os.path.abspath(os.path.join(page, name)), os.path.join(folder, name))


def report_failure(browser, failure):
    """Prints the failure and the last messages of the page's console; returns the exit status 1."""
    print('FAIL: %s' % failure)
    for entry in browser.get_log('browser')[-20:]:
        print('  console: %s' % entry.get('message'))
    return 1
