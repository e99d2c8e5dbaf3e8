// The page in the other engines, behind the few calls of a Playwright page
// that the replay (replay.mjs) and the tests make: Debian's Firefox ESR over
// WebDriver BiDi (puppeteer-core), and WebKitGTK through its WebDriver
// (WebKitWebDriver, driven by selenium-webdriver) on a display of its own
// (Xvfb, started by scripts/xvfb.sh). Neither downloads a browser: both run the system's.
//
//   const engine = await openEngine('firefox' | 'webkit');
//   await engine.goto(url); ...engine.page is the page...; await engine.close();
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

// "Control+A", "Shift+Tab", "Alt+KeyF": the modifiers, then the key.
const chord = (keys) => {
  const parts = keys.split('+');
  return { modifiers: parts.slice(0, -1), key: parts[parts.length - 1] };
};

// ---------------------------------------------------------------------------
// Firefox ESR over WebDriver BiDi.
async function firefox() {
  const { default: puppeteer } = await import('puppeteer-core');
  const profile = mkdtempSync(join(tmpdir(), 'ppp-firefox-'));
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: process.env.PPP_FIREFOX || '/usr/bin/firefox-esr',
    headless: true,
    userDataDir: profile,
    defaultViewport: { width: 1280, height: 720 },
    extraPrefsFirefox: {
      'intl.accept_languages': 'fr-FR', 'intl.locale.requested': 'fr-FR',
      // The files the page offers (a blank) go into the profile, removed at the end, unasked.
      'browser.download.folderList': 2, 'browser.download.dir': profile, 'browser.download.useDownloadDir': true,
      'browser.download.always_ask_before_handling_new_types': false,
    },
  });
  const p = await browser.newPage();
  const page = {
    click: (selector) => p.click(selector),
    evaluate: (fn, arg) => p.evaluate(fn, arg),
    inputValue: (selector) => p.$eval(selector, (e) => e.value),
    isChecked: (selector) => p.$eval(selector, (e) => e.checked),
    // A file chosen in a file input, as the user's file dialog does.
    async setInputFiles(selector, path) {
      await (await p.$(selector)).uploadFile(path);
    },
    dispatchEvent: (selector, type) =>
      p.$eval(selector, (e, t) => e.dispatchEvent(new Event(t, { bubbles: true })), type),
    keyboard: {
      async press(keys) {
        const { modifiers, key } = chord(keys);
        for (const m of modifiers) await p.keyboard.down(m);
        await p.keyboard.press(key);
        for (const m of modifiers.reverse()) await p.keyboard.up(m);
      },
      insertText: (text) => insertText(page, text),
    },
  };
  return {
    name: 'Firefox ESR ' + (await browser.version()),
    page,
    goto: (url) => p.goto(url),
    async close() {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Text typed in one editing action, as a keyboard's input method commits it.
const insertText = (page, text) =>
  page.evaluate((t) => { document.execCommand('insertText', false, t); }, text);

// ---------------------------------------------------------------------------
// WebKitGTK through WebKitWebDriver and its MiniBrowser, on Xvfb.
const MINIBROWSER = ['/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
  '/usr/libexec/webkit2gtk-4.1/MiniBrowser'];

// A display of its own, started by the scripts' and tests' X-server helper
// (scripts/xvfb.sh), known once Xvfb accepts clients; `stop` ends it.
function startXvfb() {
  const helper = fileURLToPath(new URL('../../scripts/xvfb.sh', import.meta.url));
  const script = '. "$1" && trap \'kill "$xvfb_pid"; exit 0\' TERM && xvfb_start 1280x800x24 && echo "$DISPLAY" && ' +
    'wait "$xvfb_pid"';
  return new Promise((ok, fail) => {
    const x = spawn('sh', ['-c', script, 'xvfb', helper], { stdio: ['ignore', 'pipe', 'inherit'] });
    let out = '';
    x.stdout.on('data', (d) => {
      out += d;
      if (out.includes('\n')) ok({ display: out.trim(), stop: () => x.kill() });
    });
    x.once('error', fail);
    x.once('exit', (code) => fail(new Error(`Xvfb ended (${code})`)));
  });
}

// A free port on 127.0.0.1 for the driver.
const freePort = () => new Promise((ok, fail) => {
  const s = createServer();
  s.once('error', fail);
  s.listen(0, '127.0.0.1', () => {
    const { port } = s.address();
    s.close(() => ok(port));
  });
});

// Waits until the driver answers, or fails when it has ended: its start is
// slow on a loaded machine, and only its end says it will never answer.
async function waitForDriver(base, server) {
  for (;;) {
    try {
      if ((await fetch(base + '/status')).ok) return;
    } catch {}
    if (server.exitCode !== null || server.signalCode !== null)
      throw new Error(`WebKitWebDriver ended (${server.exitCode ?? server.signalCode})`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

async function webkit() {
  const { Builder, By, Key, Capabilities } = await import('selenium-webdriver');
  const binary = process.env.PPP_MINIBROWSER || MINIBROWSER.find((f) => existsSync(f));
  if (!binary) throw new Error('no MiniBrowser of WebKitGTK');
  const x = await startXvfb();
  const port = await freePort();
  // The files the page offers (a blank) go into a folder of the run's, named
  // as the download folder in a configuration of its own (MiniBrowser saves
  // them there unasked, else in the home folder).
  const config = mkdtempSync(join(tmpdir(), 'ppp-webkit-'));
  writeFileSync(join(config, 'user-dirs.dirs'), `XDG_DOWNLOAD_DIR="${config}"\n`);
  const server = spawn(process.env.PPP_WEBKITWEBDRIVER || '/usr/bin/WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'],
    { stdio: 'ignore', env: { ...process.env, DISPLAY: x.display, GDK_BACKEND: 'x11', LANG: 'fr_FR.UTF-8',
      XDG_CONFIG_HOME: config } });
  const stop = () => {
    server.kill();
    x.stop();
    rmSync(config, { recursive: true, force: true });
  };
  let driver;
  try {
    const base = `http://127.0.0.1:${port}`;
    await waitForDriver(base, server);
    const caps = new Capabilities().setBrowserName('MiniBrowser')
      .set('webkitgtk:browserOptions', { binary, args: ['--automation'] });
    driver = await new Builder().usingServer(base).withCapabilities(caps).build();
    await driver.manage().window().setRect({ width: 1280, height: 800 });
  } catch (e) {
    stop();
    throw e;
  }
  const KEYS = { Control: Key.CONTROL, Shift: Key.SHIFT, Alt: Key.ALT, Enter: Key.ENTER, Tab: Key.TAB,
                 Delete: Key.DELETE, Backspace: Key.BACK_SPACE, ArrowDown: Key.ARROW_DOWN, ArrowUp: Key.ARROW_UP };
  const keyOf = (k) => KEYS[k] ?? (k.startsWith('Key') ? k.slice(3).toLowerCase() : k);
  // A function of the test run in the page, awaited, its answer as JSON.
  const evaluate = (fn, arg) => driver.executeAsyncScript(
    `const done = arguments[arguments.length - 1];
     Promise.resolve((${fn})(arguments[0])).then((v) => done(v === undefined ? null : v),
                                                 (e) => done({ __error: String(e) }));`, arg ?? null)
    .then((v) => {
      if (v && v.__error) throw new Error(v.__error);
      return v;
    });
  const page = {
    // Scrolled into view first, as the other engines' drivers do: a pointer
    // move reaches only what is on screen.
    async click(selector) {
      const e = await driver.findElement(By.css(selector));
      await driver.executeScript('arguments[0].scrollIntoView({ block: "nearest", inline: "nearest" });', e);
      await driver.actions({ async: true }).move({ origin: e }).click().perform();
    },
    evaluate,
    inputValue: (selector) => evaluate((s) => document.querySelector(s).value, selector),
    isChecked: (selector) => evaluate((s) => document.querySelector(s).checked, selector),
    // A file chosen in a file input: its path typed into it, as WebDriver has it.
    setInputFiles: async (selector, path) => (await driver.findElement(By.css(selector))).sendKeys(path),
    dispatchEvent: (selector, type) =>
      evaluate(([s, t]) => { document.querySelector(s).dispatchEvent(new Event(t, { bubbles: true })); },
        [selector, type]),
    keyboard: {
      async press(keys) {
        const { modifiers, key } = chord(keys);
        let a = driver.actions({ async: true });
        for (const m of modifiers) a = a.keyDown(keyOf(m));
        a = a.keyDown(keyOf(key)).keyUp(keyOf(key));
        for (const m of modifiers.reverse()) a = a.keyUp(keyOf(m));
        await a.perform();
      },
      insertText: (text) => insertText(page, text),
    },
  };
  const caps = await driver.getCapabilities();
  return {
    name: `WebKitGTK ${caps.get('browserVersion') ?? ''}`.trim(),
    page,
    goto: (url) => driver.get(url),
    async close() {
      try {
        await driver.quit();
      } finally {
        stop();
      }
    },
  };
}

export async function openEngine(name) {
  if (name === 'firefox') return firefox();
  if (name === 'webkit') return webkit();
  throw new Error(`no such engine: ${name}`);
}
