// The page's four figures and its size (make bench), each printed with its goal:
//   - the first paint: navigation to the first contentful paint of the built
//     page beside the same page with its scripts removed (a static copy of the
//     built index.html, so the form's own content) and beside a minimal static
//     page with nine inputs, the three alternating, each load in a new context
//     so that nothing is cached; in Chromium;
//   - the form answering the keyboard after load (the page's mark
//     ppp-interactive, taken in the same loads) beside the minimal page's
//     first paint: three runs, each within its goal;
//   - a keystroke in the one-bend form to its dependent fields written, over
//     200 keys, median and worst, and what of it is the page's own work,
//     beside the same keys in the minimal page (the browser's edit alone, the
//     figure's floor on the machine); in Chromium;
//   - a keystroke in the profile view holding 50 bends to the next frame,
//     over 200 keys, in Chromium and Firefox ESR; then keys checked one by one:
//     after the frame, every result and the drawing are the module's;
//   - the size of the site's files, before compression.
// The pages are served cross-origin isolated (COOP and COEP), which changes
// nothing they do but lets their clocks read to a few microseconds instead of
// a tenth of a millisecond (Chromium) or a millisecond (Firefox).
//   node bench/web/web-bench.mjs SITE_DIR [LOADS_PER_RUN]
import { cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve } from '../../web/serve.mjs';
import { launch } from '../../tests/web/chromium.mjs';
import { openEngine } from '../../tests/web/engines.mjs';

const [site, loadsArg = '15'] = process.argv.slice(2);
const loads = Number(loadsArg);
const RUNS = 3;
const here = dirname(fileURLToPath(import.meta.url));

// The site, the minimal page beside it, and the site's page without its
// scripts (every <script> element out; the rest byte for byte), served from
// one server.
const root = mkdtempSync(join(tmpdir(), 'ppp-bench-'));
cpSync(site, join(root, 'site'), { recursive: true });
cpSync(join(here, 'minimal.html'), join(root, 'minimal.html'));
const built = readFileSync(join(site, 'index.html'), 'utf8');
const unscripted = built.replace(/<script\b[^>]*>[\s\S]*?<\/script>/gi, '');
if (unscripted === built || /<script\b/i.test(unscripted)) throw new Error('the page\'s scripts could not be removed');
writeFileSync(join(root, 'site', 'sans-scripts.html'), unscripted);
const { server, url } = await serve(root, 0, '/', {
  'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp',
});
const browser = await launch();

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); const n = s.length;
  return n % 2 ? s[(n - 1) / 2] : (s[n / 2 - 1] + s[n / 2]) / 2; };
const ms = (x) => x.toFixed(x < 10 ? 2 : 1) + ' ms';
const met = (ok) => (ok ? 'met' : 'NOT MET');
const load = () => loadavg().map((x) => x.toFixed(1)).join(' ');

// Time from the start of the navigation to each entry named (first
// contentful paint; a mark of the page: ppp-interactive, the form answering
// the keyboard once the module is bound). A new context opens a new window,
// whose own browser pages (Chromium's toolbar and omnibox, in a renderer of
// their own) load for a few hundred milliseconds beside the page on two cores:
// the navigation starts half a second later, once they are loaded, as a page
// opened in a browser already open. The entries are awaited by an observer,
// not by a timer polling in the page.
const settle = 500;
async function until(address, entries) {
  const context = await browser.newContext({ serviceWorkers: 'block' });
  const page = await context.newPage();
  await new Promise((r) => setTimeout(r, settle));
  await page.goto(address);
  const times = await page.evaluate((entries) => Promise.all(entries.map((name) => new Promise((resolve) => {
    const type = name === 'first-contentful-paint' ? 'paint' : 'mark';
    new PerformanceObserver((list, observer) => {
      const m = list.getEntries().find((e) => e.name === name);
      if (!m) return;
      observer.disconnect();
      resolve(m.startTime);
    }).observe({ type, buffered: true });
  }))), entries);
  await context.close();
  return times;
}

// Waits in the page until `fn` holds (each engine's page has evaluate).
async function waitIn(page, fn, arg) {
  while (!await page.evaluate(fn, arg)) await new Promise((r) => setTimeout(r, 20));
}

// Keystrokes in the profile view's « Profil » text holding a profile of 50
// bends: a digit typed on the last flange then taken back, each key one edit
// that refills the list and recomputes every result, the read-out and the
// drawing. Timed from the key down to the input handled (the page's work and
// the browser's edit) and to the next frame (a task after the frame's
// callbacks: the frame is painted by then). Then `checked` more keys one by
// one, each looked at after its frame: the read-out, every result cell and the
// drawing's image must be what the module gives for the text typed.
async function profileTyping(page, keys = 200, checked = 20) {
  await waitIn(page, () => document.getElementById('vue-profil')?.dataset.ready === 'true'
    && !document.getElementById('vue-profil').hidden);
  const bends = Array.from({ length: 50 }, (_, i) => (i % 2 ? '-90' : '90'));
  await page.click('#profil');
  await page.keyboard.press('Control+A');
  await page.keyboard.insertText(['40', ...bends.flatMap((b) => [b, '50'])].join(' ').replace(/50$/, '40'));
  await page.keyboard.press('End');
  if (await page.evaluate(() => document.querySelectorAll('#p-resultats tbody tr').length) !== 101)
    throw new Error('the profile of 50 bends has not 101 rows of results');
  await page.evaluate(() => {
    window.pppBench = { handled: [], framed: [], wrong: [] };
    let t0 = 0;
    document.addEventListener('keydown', () => { t0 = performance.now(); }, true);
    document.addEventListener('input', () => {
      window.pppBench.handled.push(performance.now() - t0);
      requestAnimationFrame(() => setTimeout(() => window.pppBench.framed.push(performance.now() - t0), 0));
    });
  });
  const key = (i) => (i % 2 ? 'Backspace' : String(1 + ((i * 7) % 9)));
  const before = await page.evaluate(() => document.getElementById('p-de').textContent);
  for (let i = 0; i < keys; ++i) {
    await page.keyboard.press(key(i));
    if (i === 0 && await page.evaluate(() => document.getElementById('p-de').textContent) === before)
      throw new Error('the read-out did not follow the text');
  }
  await waitIn(page, (n) => window.pppBench.framed.length === n, keys);
  const { handled, framed } = await page.evaluate(() => window.pppBench);
  // The check: after each key's frame, the view against the module's answers
  // for the same profile (the state and the drawing at the image's size).
  let wrong = 0;
  for (let i = 0; i < checked; ++i) {
    await page.keyboard.press(key(i));
    await waitIn(page, (n) => window.pppBench.framed.length === n, keys + i + 1);
    const problem = await page.evaluate(() => {
      const { profile } = window.pppProfile;
      const state = JSON.parse(profile.state());
      if (document.getElementById('p-de').textContent !== state.de) return 'the read-out';
      const rows = [...document.querySelectorAll('#p-resultats tbody tr')].map((tr) => [...tr.cells].map((c) => c.textContent));
      // Each row as many cells as the table shows of the module's.
      if (rows.length !== state.results.length || rows.some((cells, r) => cells.some((c, i) => c !== state.results[r][i])))
        return 'the results';
      const img = document.querySelector('#p-dessin img');
      const svg = decodeURIComponent(img.src.slice(img.src.indexOf(',') + 1));
      if (svg !== profile.svg(Number(img.getAttribute('width')), Number(img.getAttribute('height')))) return 'the drawing';
      if (!img.complete || !img.naturalWidth) return 'the drawing not shown (not loaded, or not read)';
      return '';
    });
    if (problem) {
      ++wrong;
      console.log(`- after key ${i + 1} of the check, ${problem} not up to date after the frame`);
    }
  }
  return { handled, framed, wrong, checked };
}

const profileGoal = 1000 / 60;
function printProfile(engine, r) {
  const m = median(r.framed);
  console.log(`| ${engine}: key to every result and the drawing written | ${ms(median(r.handled))} | ${ms(Math.max(...r.handled))} | |`);
  console.log(`| ${engine}: key to the next frame | ${ms(m)} | ${ms(Math.max(...r.framed))} | median under ${profileGoal.toFixed(1)} ms: ${met(m < profileGoal)} |`);
  console.log(`| ${engine}: keys whose frame showed every result and the drawing | ${r.checked - r.wrong} of ${r.checked} | | all: ${met(r.wrong === 0)} |`);
}

try {
  console.log(`Load average before the page's figures: ${load()}`);
  console.log();

  // ---------------------------------------------------------------------------
  // Loads: the page (its first paint and its answering in the same load), the
  // page without its scripts, the minimal page; alternating, in three runs.
  const pages = {
    page: [url + 'site/', ['first-contentful-paint', 'ppp-interactive']],
    unscripted: [url + 'site/sans-scripts.html', ['first-contentful-paint']],
    minimal: [url + 'minimal.html', ['first-contentful-paint']],
  };
  for (const k of Object.keys(pages)) await until(...pages[k]);  // warm-up round
  const runs = [];
  for (let run = 0; run < RUNS; ++run) {
    const t = { paint: [], answer: [], unscripted: [], minimal: [] };
    for (let i = 0; i < loads; ++i) {
      const [paint, answer] = await until(...pages.page);
      t.paint.push(paint);
      t.answer.push(answer);
      t.unscripted.push((await until(...pages.unscripted))[0]);
      t.minimal.push((await until(...pages.minimal))[0]);
    }
    runs.push(t);
  }
  const all = (k) => runs.flatMap((t) => t[k]);
  console.log(`## The page in Chromium: navigation to the first contentful paint and to the form answering the keyboard (${RUNS} runs of ${loads} loads of each page, alternating)`);
  console.log();
  console.log('| Page | Min | Median | Median of each run |');
  console.log('|---|---:|---:|---|');
  const row = (name, k) => console.log(`| ${name} | ${ms(Math.min(...all(k)))} | ${ms(median(all(k)))} | ${runs.map((t) => ms(median(t[k]))).join(', ')} |`);
  row('the page, first paint', 'paint');
  row('the same page without its scripts, first paint', 'unscripted');
  row('minimal page, nine inputs, first paint', 'minimal');
  row('the page, answering the keyboard', 'answer');
  console.log();
  const floor = median(all('paint')) / median(all('unscripted'));
  const plain = median(all('paint')) / median(all('minimal'));
  const answers = runs.map((t) => median(t.answer) / median(t.minimal));
  console.log('| Figure | Ratio | Goal |');
  console.log('|---|---:|---|');
  console.log(`| first paint, the page to the same page without its scripts | ${floor.toFixed(3)} (runs: ${runs.map((t) => (median(t.paint) / median(t.unscripted)).toFixed(3)).join(', ')}) | within 1.05: ${met(floor <= 1.05)} |`);
  console.log(`| first paint, the page to the minimal page | ${plain.toFixed(2)} (the page without its scripts: ${(median(all('unscripted')) / median(all('minimal'))).toFixed(2)}) | beside it |`);
  console.log(`| answering the keyboard, the page to the minimal page's first paint | ${answers.map((a) => a.toFixed(2)).join(', ')} | at most 2 in each run: ${met(answers.every((a) => a <= 2))} (${answers.filter((a) => a <= 2).length} of ${RUNS}) |`);
  console.log();

  // ---------------------------------------------------------------------------
  // Keystrokes in ci1: digits typed then taken back, each key one edit that
  // recomputes ce1, hi, he and the read-out. Timed from the key down (its
  // first listener, on the window, capturing) to the input handled (after the
  // field's own handler, which hands the edit to the form and writes every
  // dependent field); between the two, the browser's own edit of the field
  // (from beforeinput to input) is the same in any page. The same keys in the
  // minimal page's ci1, which has no handler, are the browser's part alone:
  // the floor of this figure on the machine, measured in the same run.
  async function ci1Typing(address, form) {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(address);
    if (form) await page.waitForSelector('html[data-ready="true"]', { state: 'attached' });
    await page.click('#ci1');
    await page.keyboard.press('Control+A');
    await page.evaluate(() => {
      const b = window.pppBench = { handled: [], own: [], framed: [] };
      let t0 = 0;
      let t1 = 0;
      let t2 = 0;
      window.addEventListener('keydown', () => { t0 = performance.now(); }, true);
      window.addEventListener('beforeinput', () => { t1 = performance.now(); }, true);
      window.addEventListener('input', () => { t2 = performance.now(); }, true);
      // Bubbling to the document: after the field's own handler.
      document.addEventListener('input', () => {
        const t = performance.now();
        b.handled.push(t - t0);
        b.own.push(t - t0 - (t2 - t1));
        requestAnimationFrame(() => setTimeout(() => b.framed.push(performance.now() - t0), 0));
      });
    });
    const before = form && await page.inputValue('#he');
    for (let i = 0; i < 200; ++i) {
      await page.keyboard.press(i % 4 === 3 ? 'Backspace' : String(1 + ((i * 7) % 9)));
      if (form && i === 0 && await page.inputValue('#he') === before) throw new Error('he did not follow ci1');
    }
    await page.waitForFunction(() => window.pppBench.framed.length === 200);
    const times = await page.evaluate(() => window.pppBench);
    await context.close();
    return times;
  }
  {
    const { handled, own, framed } = await ci1Typing(url + 'site/', true);
    const plain = await ci1Typing(url + 'minimal.html', false);
    const m = median(handled);
    console.log('## A keystroke in the one-bend form (ci1 -> ce1, hi, he, de), Chromium, 200 keys');
    console.log();
    console.log('| Measure | Median | Worst | Goal |');
    console.log('|---|---:|---:|---|');
    console.log(`| key to every dependent field written | ${ms(m)} | ${ms(Math.max(...handled))} | median under 1 ms: ${met(m < 1)} |`);
    console.log(`| of which the page's own work (the browser's edit of the field left out) | ${ms(median(own))} | ${ms(Math.max(...own))} | |`);
    console.log(`| the same keys in the minimal page's ci1 (no handler: the browser's part alone) | ${ms(median(plain.handled))} | ${ms(Math.max(...plain.handled))} | the floor, beside it |`);
    console.log(`| key to the next frame | ${ms(median(framed))} | ${ms(Math.max(...framed))} | |`);
    console.log();
  }

  // ---------------------------------------------------------------------------
  // The profile view with 50 bends, in Chromium then in Firefox ESR.
  console.log('## A keystroke in the profile view, a profile of 50 bends (« Profil » -> list, results, read-out, drawing), 200 keys');
  console.log();
  console.log('| Measure | Median | Worst | Goal |');
  console.log('|---|---:|---:|---|');
  {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(url + 'site/#profil');
    const r = await profileTyping(page);
    await context.close();
    printProfile(`Chromium ${browser.version()}`, r);
  }
  {
    const engine = await openEngine('firefox');
    try {
      await engine.goto(url + 'site/#profil');
      printProfile(engine.name, await profileTyping(engine.page));
    } finally {
      await engine.close();
    }
  }
  console.log();
  console.log(`Load average after the page's figures: ${load()}`);
  console.log();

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
