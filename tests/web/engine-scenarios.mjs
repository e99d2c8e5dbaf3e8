// The page in another engine (PPP_ENGINE: firefox or webkit), one browser
// session: every scenario file played byte for byte as in Chromium, the
// modal error box, and the calculator offline after one visit where the
// engine has service workers.
//   PPP_ENGINE=firefox node --test tests/web/engine-scenarios.mjs
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join, relative } from 'node:path';
import { serveSite, settle, sourceDir } from './harness.mjs';
import { openEngine } from './engines.mjs';
import { play, sameOutput } from './replay.mjs';

let engine, page, server, url;
before(async () => {
  engine = await openEngine(process.env.PPP_ENGINE);
  page = engine.page;
  ({ server, url } = await serveSite());
  console.log(`# ${engine.name}`);
});
after(async () => {
  await engine?.close();
  server?.close();
});

// The page loaded anew: a form as first shown.
async function open(address = url) {
  await engine.goto(address);
  await ready();
}
// Waits for the form, however long the engine takes to compile the module
// (the test's own limit stops a page that never comes up).
async function ready() {
  while (!await page.evaluate(() => document.documentElement.dataset.ready === 'true'))
    await new Promise((r) => setTimeout(r, 25));
}

async function type(id, text) {
  await page.click('#' + id);
  await page.keyboard.press('Control+A');
  await page.keyboard.insertText(text);
  await settle(page);
}
const readout = () => page.evaluate(() => document.getElementById('de').textContent);

// The one-bend form's scenario files, the profile window's (played on the
// profile view), the blanks' (the DXF files the page offers) and the shop's
// (its folders imported through the « Atelier »).
const scripts = ['scenarios', 'profile', 'dxf', 'atelier'].flatMap((folder) => readdirSync(join(sourceDir, 'tests', folder))
  .filter((f) => f.endsWith('.ppp')).sort().map((f) => join(sourceDir, 'tests', folder, f)));
for (const script of scripts) {
  test(relative(join(sourceDir, 'tests'), script), async () => {
    await open();
    let actual;
    try {
      actual = await play(page, readFileSync(script, 'utf8'), dirname(script));
    } finally {
      // One session plays every file: the profile the page keeps (written when
      // the page goes away) is not the next file's.
      await page.evaluate(() => {
        window.dispatchEvent(new Event('pagehide'));
        localStorage.clear();
      });
    }
    sameOutput(assert, actual, readFileSync(script.replace(/\.ppp$/, '.out')));
  });
}

// The bending sheet as the print style lays it out (its print rules applied
// to the screen): the module's sheet alone, its force and its warning.
test('« Imprimer la fiche de pliage… » prints the bending sheet alone', async () => {
  await open(url + '#profil');
  while (!await page.evaluate(() => document.getElementById('vue-profil')?.dataset.ready === 'true'
    && !document.getElementById('vue-profil').hidden))
    await new Promise((r) => setTimeout(r, 25));
  await page.click('#p-ray');
  await page.keyboard.press('Control+A');
  await page.keyboard.press('Delete');
  await type('p-matiere', 'Acier S235');
  await type('p-ve', '16');
  await type('p-largeur', '1000');
  await type('profil', '8 90 100 90 40');
  await page.evaluate(() => { window.print = () => { window.printed = (window.printed || 0) + 1; }; });
  await page.click('#p-imprimerpliage');
  const [printed, text] = await page.evaluate(() => {
    for (const sheet of document.styleSheets)
      for (const rule of sheet.cssRules) if (rule.media && rule.media.mediaText.includes('print')) rule.media.appendMedium('screen');
    return [window.printed, document.body.innerText];
  });
  assert.equal(printed, 1);
  for (const expected of ['Fiche de pliage', '149,1', 'Avertissement'])
    assert.ok(text.includes(expected), `${expected} in\n${text}`);
  assert.ok(!text.includes('Fiche de profil') && !text.includes('Nouveau profil'), `the bending sheet alone:\n${text}`);
  await page.evaluate(() => {
    window.dispatchEvent(new Event('pagehide'));
    localStorage.clear();
  });
});

test('a fault opens the modal error box; OK gives the form back', async () => {
  await open();
  await type('ep', '1e309');
  assert.deepEqual(await page.evaluate(() => {
    const d = document.getElementById('error');
    return [d.open, d.matches(':modal'), document.getElementById('error-text').textContent, document.activeElement.id];
  }), [true, true, 'Débordement en virgule flottante.', 'error-ok']);
  await page.click('#error-ok');
  await settle(page);
  assert.deepEqual(await page.evaluate(() => [document.getElementById('error').open, document.activeElement.id]),
    [false, 'ep']);
  assert.equal(await readout(), '    0.71');
});

test('offline after one visit, where the engine has service workers', async (t) => {
  const { server: sub, url: subUrl } = await serveSite('/atelier/pli/');
  let stopped = false;
  try {
    await open(subUrl);
    const workers = await page.evaluate(() => 'serviceWorker' in navigator && window.isSecureContext);
    if (!workers) {
      t.skip('no service workers in this engine');
      return;
    }
    await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      if (!navigator.serviceWorker.controller)
        await new Promise((r) => navigator.serviceWorker.addEventListener('controllerchange', r, { once: true }));
    });
    sub.closeAllConnections();
    await new Promise((r) => sub.close(r));
    stopped = true;
    await open(subUrl);
    assert.equal(await readout(), '    0.71');
    await type('ci1', '50');
    await type('ci2', '30');
    assert.equal(await readout(), '   80.71');
  } finally {
    if (!stopped) sub.close();
  }
});
