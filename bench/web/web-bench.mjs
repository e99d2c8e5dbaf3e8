// The page's speed and size, in one Chromium run (make bench):
//   - navigation to the read-out's first text, the page beside a minimal
//     static page with nine inputs (the two alternate, each in a new context,
//     so nothing is cached);
//   - a keystroke in a field to every dependent field updated, over 200 keys:
//     the key handled (the DOM written) and the next frame; the same in the
//     profile view with a profile of 50 bends;
//   - the size of the site's files, before compression.
//   node bench/web/web-bench.mjs SITE_DIR [RUNS]
import { cpSync, mkdtempSync, readdirSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve } from '../../web/serve.mjs';
import { launch } from '../../tests/web/chromium.mjs';

const [site, runsArg = '25'] = process.argv.slice(2);
const runs = Number(runsArg);
const here = dirname(fileURLToPath(import.meta.url));

// The minimal page is served beside the site, from the same server.
const root = mkdtempSync(join(tmpdir(), 'ppp-bench-'));
cpSync(site, join(root, 'site'), { recursive: true });
cpSync(join(here, 'minimal.html'), join(root, 'minimal.html'));
const { server, url } = await serve(root, 0);
const browser = await launch();

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); const n = s.length;
  return n % 2 ? s[(n - 1) / 2] : (s[n / 2 - 1] + s[n / 2]) / 2; };
const ms = (x) => x.toFixed(x < 10 ? 2 : 1) + ' ms';

// Time from the start of the navigation to the first frame with the page's
// text (first contentful paint: the calculator's read-out comes in its first
// frame with the whole form, the minimal page's inputs in theirs), or to a
// mark of the page: the form answering the keyboard (once the module is bound).
// A new context opens a new window, whose own browser pages (Chromium's
// toolbar and omnibox, in a renderer of their own) load for a few hundred
// milliseconds beside the page on two cores: the navigation starts half a
// second later, once they are loaded, as a page opened in a browser already
// open. The entry is awaited by an observer, not by a
// timer polling in the page.
const settle = 500;
async function until(address, mark = 'first-contentful-paint') {
  const context = await browser.newContext({ serviceWorkers: 'block' });
  const page = await context.newPage();
  await new Promise((r) => setTimeout(r, settle));
  await page.goto(address);
  const t = await page.evaluate((mark) => new Promise((resolve) => {
    const type = mark === 'first-contentful-paint' ? 'paint' : 'mark';
    new PerformanceObserver((list, observer) => {
      const m = list.getEntries().find((e) => e.name === mark);
      if (!m) return;
      observer.disconnect();
      resolve(m.startTime);
    }).observe({ type, buffered: true });
  }), mark);
  await context.close();
  return t;
}

try {
  const pages = {
    'the calculator': [url + 'site/', 'first-contentful-paint'],
    'minimal page, nine inputs': [url + 'minimal.html', 'first-contentful-paint'],
    'the calculator, answering the keyboard': [url + 'site/', 'ppp-interactive'],
  };
  const times = Object.fromEntries(Object.keys(pages).map((k) => [k, []]));
  for (const k of Object.keys(pages)) await until(...pages[k]);  // warm-up round
  for (let i = 0; i < runs; ++i) for (const k of Object.keys(pages)) times[k].push(await until(...pages[k]));
  console.log(`## The page in Chromium: navigation to the read-out's first text painted (${runs} runs each, alternating)`);
  console.log();
  console.log('| Page | Min | Median |');
  console.log('|---|---:|---:|');
  for (const k of Object.keys(pages))
    console.log(`| ${k} | ${ms(Math.min(...times[k]))} | ${ms(median(times[k]))} |`);
  const [a, b] = Object.keys(pages).slice(0, 2).map((k) => median(times[k]));
  console.log();
  console.log(`Ratio of the medians, the calculator's read-out to the minimal page's: ${(a / b).toFixed(2)}`);
  const c = median(times['the calculator, answering the keyboard']);
  console.log(`Ratio of the medians, the calculator answering the keyboard to the minimal page's first paint: ${(c / b).toFixed(2)}`);
  console.log();

  // Keystrokes in ci1: digits typed then taken back, each key one edit that
  // recomputes ce1, hi, he and the read-out.
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(url + 'site/');
  await page.waitForSelector('html[data-ready="true"]', { state: 'attached' });
  await page.click('#ci1');
  await page.keyboard.press('Control+A');
  await page.evaluate(() => {
    window.handled = [];
    window.framed = [];
    window.edits = [];
    let t0 = 0;
    let t1 = 0;
    document.addEventListener('keydown', () => { t0 = performance.now(); }, true);
    document.addEventListener('input', () => { t1 = performance.now(); }, true);
    // Bubbling to the document: after the field's own handler, which hands
    // the edit to the form and writes every dependent field.
    document.addEventListener('input', () => {
      const t = performance.now();
      window.handled.push(t - t0);
      window.edits.push(t - t1);
      requestAnimationFrame(() => setTimeout(() => window.framed.push(performance.now() - t0), 0));
    });
  });
  const before = await page.inputValue('#he');
  for (let i = 0; i < 200; ++i) {
    await page.keyboard.press(i % 4 === 3 ? 'Backspace' : String(1 + ((i * 7) % 9)));
    if (i === 0 && await page.inputValue('#he') === before) throw new Error('he did not follow ci1');
  }
  await page.waitForFunction(() => window.framed.length === 200);
  const { handled, framed, edits } = await page.evaluate(() => ({ handled: window.handled, framed: window.framed, edits: window.edits }));
  await context.close();
  console.log('## A keystroke in the page (ci1 -> ce1, hi, he, de), 200 keys');
  console.log();
  console.log('| Measure | Median | Worst |');
  console.log('|---|---:|---:|');
  console.log(`| key to every dependent field written | ${ms(median(handled))} | ${ms(Math.max(...handled))} |`);
  console.log(`| of which the edit in the form and its writes to the page | ${ms(median(edits))} | ${ms(Math.max(...edits))} |`);
  console.log(`| key to the next frame | ${ms(median(framed))} | ${ms(Math.max(...framed))} |`);
  console.log();

  // Keystrokes in the profile view's « Profil » text, a profile of 50 bends:
  // a digit typed on the last flange then taken back, each key one edit that
  // refills the list and recomputes every result, the read-out and the drawing.
  {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(url + 'site/#profil');
    await page.waitForSelector('#vue-profil[data-ready="true"]:not([hidden])');
    const bends = Array.from({ length: 50 }, (_, i) => (i % 2 ? '-90' : '90'));
    await page.click('#profil');
    await page.keyboard.press('Control+A');
    await page.keyboard.insertText(['40', ...bends.flatMap((b) => [b, '50'])].join(' ').replace(/50$/, '40'));
    await page.keyboard.press('End');
    if (await page.evaluate(() => document.querySelectorAll('#p-resultats tbody tr').length) !== 101)
      throw new Error('the profile of 50 bends has not 101 rows of results');
    await page.evaluate(() => {
      window.handled = [];
      window.framed = [];
      let t0 = 0;
      document.addEventListener('keydown', () => { t0 = performance.now(); }, true);
      document.addEventListener('input', () => {
        window.handled.push(performance.now() - t0);
        requestAnimationFrame(() => setTimeout(() => window.framed.push(performance.now() - t0), 0));
      });
    });
    const before = await page.textContent('#p-de');
    for (let i = 0; i < 200; ++i) {
      await page.keyboard.press(i % 2 ? 'Backspace' : String(1 + ((i * 7) % 9)));
      if (i === 0 && await page.textContent('#p-de') === before) throw new Error('the read-out did not follow the text');
    }
    await page.waitForFunction(() => window.framed.length === 200);
    const { handled, framed } = await page.evaluate(() => ({ handled: window.handled, framed: window.framed }));
    await context.close();
    console.log('## A keystroke in the profile view, a profile of 50 bends (« Profil » -> list, results, read-out, drawing), 200 keys');
    console.log();
    console.log('| Measure | Median | Worst |');
    console.log('|---|---:|---:|');
    console.log(`| key to every result and the drawing written | ${ms(median(handled))} | ${ms(Math.max(...handled))} |`);
    console.log(`| key to the next frame | ${ms(median(framed))} | ${ms(Math.max(...framed))} |`);
    console.log();
  }

  console.log('## The site (build-web/site), before compression');
  console.log();
  let total = 0;
  for (const f of readdirSync(site).sort()) {
    const size = statSync(join(site, f)).size;
    total += size;
    console.log(`- ${f}: ${(size / 1024).toFixed(1)} KiB`);
  }
  console.log(`- total: ${(total / 1024).toFixed(1)} KiB (${total} bytes)`);
} finally {
  await browser.close();
  server.close();
  rmSync(root, { recursive: true, force: true });
}
