// The page's profile view (#profil) in Chromium as a person meets it: reached
// from the one-bend form and back, the list of flanges and bends and the
// « Profil » text in step both ways, its keys, the marks, the profile kept in
// the browser, the sheet copied and printed, and a phone held upright.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { copying, downloaded, dxfFiles, openPage, ready, settle, startBrowserAndSite } from './harness.mjs';

let browser, url, stop;
before(async () => ({ browser, url, stop } = await startBrowserAndSite()));
after(() => stop?.());

async function withView(contextOptions, body) {
  const { context, page } = await openPage(browser, url, contextOptions);
  try {
    await page.click('#plis');
    await viewReady(page);
    await body(page, context);
  } finally {
    await context.close();
  }
}
const viewReady = (page) => page.waitForSelector('#vue-profil[data-ready="true"]:not([hidden])');

async function type(page, id, text) {
  await page.click('#' + id);
  await page.keyboard.press('Control+A');
  await page.keyboard.insertText(text);
  await settle(page);
}
const value = (page, id) => page.inputValue('#' + id);
// The list as shown: each row's cells (an empty string for a cell not shown).
const listCells = (page) => page.evaluate(() => [...document.querySelectorAll('#p-liste tbody tr')]
  .map((tr) => [...tr.querySelectorAll('input, select')].map((e) => (e.hidden ? '' : e.value))));
const activeId = (page) => page.evaluate(() => document.activeElement.id);

test('the link on the one-bend form opens the view, which computes; back leaves the form as it was', async () => {
  const { context, page } = await openPage(browser, url);
  try {
    // On the form where the window has its button, over none of its controls.
    const link = await page.locator('#plis').boundingBox();
    assert.ok(link && link.width > 100, 'the link is shown');
    assert.equal(await page.textContent('#plis'), 'Profil à plusieurs plis…');
    const over = await page.evaluate(() => {
      const r = document.getElementById('plis').getBoundingClientRect();
      return [...document.querySelectorAll('#Form1 input, #Panel1')].filter((e) => {
        const b = e.getBoundingClientRect();
        return b.left < r.right && r.left < b.right && b.top < r.bottom && r.top < b.bottom;
      }).map((e) => e.id);
    });
    assert.deepEqual(over, []);
    await type(page, 'ci1', '50');
    await page.click('#plis');
    await viewReady(page);
    assert.equal(new URL(page.url()).hash, '#profil');
    assert.equal(await page.title(), 'Profil à plusieurs plis');
    assert.equal(await activeId(page), 'profil', 'the profile text has the focus first');
    assert.ok(await page.locator('#app').isHidden());
    await page.keyboard.insertText('40 90 100 90 40');
    await settle(page);
    assert.equal(await page.textContent('#p-de'), '  173.42');
    assert.equal(await page.getAttribute('#p-de', 'aria-label'), 'Développé : 173.42', 'heard with its length');
    assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll('#p-lignes tbody tr')]
      .map((tr) => [...tr.cells].map((c) => c.textContent))),
    [['Pli 1', '   38.36', '  135.07'], ['Pli 2', '  135.07', '   38.36']]);
    // The drawing: an SVG as large as its place, one unit a CSS pixel, with
    // the flanges' lengths and the bend lines' places written on it.
    const svg = await page.evaluate(() => {
      const d = document.getElementById('p-dessin');
      const img = d.querySelector('img');
      const s = new DOMParser().parseFromString(decodeURIComponent(img.src.slice(img.src.indexOf(',') + 1)), 'image/svg+xml');
      const box = d.getBoundingClientRect();
      return [s.documentElement.getAttribute('viewBox'), [box.width - img.width, box.height - img.height],
        `${img.width} ${img.height}`, [...s.querySelectorAll('text')].map((t) => t.textContent)];
    });
    assert.equal(svg[0], '0 0 ' + svg[2]);
    assert.ok(svg[1].every((d) => d >= 0 && d < 1), 'the drawing fills its place');
    // Its numbers with the point, as the view's tables and read-out.
    for (const written of ['40', '100', '38.36', '135.07', '173.42']) assert.ok(svg[3].includes(written), written);
    assert.ok(!svg[3].some((t) => t.includes(',')), svg[3].join(' '));
    await page.click('#p-retour');
    await page.waitForSelector('#vue-profil', { state: 'hidden' });
    assert.equal(await value(page, 'ci1'), '50');
    assert.equal(await page.title(), 'Prise par pli');
    // Ctrl+Shift+P from the form, and the address itself, open it again.
    await page.click('#ci2');
    await page.keyboard.press('Control+Shift+P');
    await viewReady(page);
    assert.equal(await value(page, 'profil'), '40 90 100 90 40');
  } finally {
    await context.close();
  }
  // Reloading the address opens the view, the « Profil » field focused and
  // the page not scrolled down to it (on a phone the field is below the fold).
  const again = await openPage(browser, url + '#profil',
    { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  try {
    await viewReady(again.page);
    await again.page.waitForFunction(() => document.readyState === 'complete');
    await settle(again.page);
    assert.deepEqual(await again.page.evaluate(() => [document.activeElement.tagName, document.activeElement.id,
      document.activeElement.getAttribute('aria-label'), window.scrollY]), ['INPUT', 'profil', 'Profil', 0]);
  } finally {
    await again.context.close();
  }
});

test('the list and the « Profil » text follow each other; Inser, Ctrl+Suppr, Ctrl+Entrée and Enter in the list', async () => {
  await withView({}, async (page) => {
    await type(page, 'profil', '40 90 100 -90r3v-1,5 40');
    assert.deepEqual(await listCells(page), [
      ['40', '90', '', 'haut', ''], ['100', '90', '3', 'bas', '-1,5'], ['40', '', '', '', '']]);
    // A cell typed: the text follows, and the results.
    await type(page, 'p-cell-1-0', '120');
    assert.equal(await value(page, 'profil'), '40 90 120 -90r3v-1,5 40');
    await page.selectOption('#p-cell-0-3', 'bas');
    assert.equal(await value(page, 'profil'), '40 -90 120 -90r3v-1,5 40');
    // Enter moves on along the row, then to the next row's flange.
    await page.click('#p-cell-0-3');
    await page.keyboard.press('Escape');
    await page.keyboard.press('Enter');
    assert.equal(await activeId(page), 'p-cell-0-4');
    await page.keyboard.press('Enter');
    assert.equal(await activeId(page), 'p-cell-1-0');
    // Inser: a flange and a 90° bend before the row.
    await page.keyboard.press('Insert');
    assert.equal(await value(page, 'profil'), '40 -90  90 120 -90r3v-1,5 40');
    assert.equal(await activeId(page), 'p-cell-1-0');
    await page.keyboard.insertText('30');
    await settle(page);
    assert.equal(await value(page, 'profil'), '40 -90 30 90 120 -90r3v-1,5 40');
    // Ctrl+Suppr takes it away again; Ctrl+Entrée adds a row at the end.
    await page.keyboard.press('Control+Delete');
    assert.equal(await value(page, 'profil'), '40 -90 120 -90r3v-1,5 40');
    await page.keyboard.press('Control+Enter');
    assert.equal(await activeId(page), 'p-cell-3-0');
    await page.keyboard.insertText('25');
    await settle(page);
    assert.equal(await value(page, 'profil'), '40 -90 120 -90r3v-1,5 40 90 25');
    assert.equal((await listCells(page)).length, 4);
    // Enter from the last cell adds a row too; the buttons do what the keys do.
    await page.click('#p-supprimer');
    await page.click('#p-ajouter');
    await page.click('#p-supprimer');
    assert.equal(await value(page, 'profil'), '40 -90 120 -90r3v-1,5 40');
    // Enter in a field moves on in tab order; the list is one stop of Tab, at
    // its current cell, and the arrows move between its rows.
    await page.click('#p-ep');
    await page.keyboard.press('Enter');
    assert.equal(await activeId(page), 'p-ray');
    await page.click('#p-cell-1-1');
    await page.click('#profil');
    await page.keyboard.press('Tab');
    assert.equal(await activeId(page), 'p-cell-1-1');
    await page.keyboard.press('ArrowUp');
    assert.equal(await activeId(page), 'p-cell-0-1');
    await page.keyboard.press('Tab');
    assert.equal(await activeId(page), 'p-ajouter');
  });
});

test('a refusal marks its input, its cell and the read-out, with the reason written out', async () => {
  await withView({}, async (page) => {
    await type(page, 'profil', '40 90 100 90 40');
    await type(page, 'profil', '3 90 100 90 40');
    const reason = "L'aile 1 est plus courte que les retraits de ses plis (4,00) : sa partie droite serait -1,00.";
    const shown = await page.evaluate(() => {
      const text = document.getElementById('profil');
      const cell = document.getElementById('p-cell-0-0');
      const reason = (n) => document.querySelector(`#vue-profil .p-reason[data-for="${n}"]`);
      return {
        frame: getComputedStyle(text).outlineColor,
        badge: getComputedStyle(text.parentElement.querySelector('.p-badge')).display,
        reason: reason('profil').textContent,
        reasonShown: reason('profil').getBoundingClientRect().height > 0,
        description: text.getAttribute('aria-description'),
        cell: [cell.classList.contains('marked'), cell.title],
        de: [document.getElementById('p-de').textContent, reason('de').textContent],
        stale: getComputedStyle(document.querySelector('#vue-profil .p-stale')).display,
      };
    });
    assert.equal(shown.frame, 'rgb(200, 0, 0)');
    assert.notEqual(shown.badge, 'none');
    assert.equal(shown.reason, reason);
    assert.ok(shown.reasonShown, 'the reason is readable without a pointer');
    assert.ok(shown.description.startsWith(reason));
    assert.deepEqual(shown.cell, [true, reason]);
    assert.deepEqual(shown.de, ['  173.42', 'Pas à jour, calculé avant : ' + reason]);
    assert.notEqual(shown.stale, 'none', 'the drawing says it is not up to date');
    // Mended: every mark goes.
    await type(page, 'p-cell-0-0', '40');
    assert.equal(await page.evaluate(() => document.querySelectorAll('#vue-profil .marked').length), 0);
    assert.equal(await page.evaluate(() => [...document.querySelectorAll('#vue-profil .p-reason')].filter((r) => !r.hidden).length), 0);
  });
});

test('the last profile is kept in the browser; « Nouveau profil » starts again', async () => {
  await withView({}, async (page) => {
    await type(page, 'p-ep', '1,5');
    await page.selectOption('#p-cotes', 'int');
    await type(page, 'profil', '20 90 30 90 20');
    const de = await page.textContent('#p-de');
    await page.reload();
    await ready(page);
    await viewReady(page);
    assert.deepEqual([await value(page, 'p-ep'), await value(page, 'p-cotes'), await value(page, 'profil'),
      await page.textContent('#p-de')], ['1,5', 'int', '20 90 30 90 20', de]);
    await page.click('#p-nouveau');
    assert.deepEqual([await value(page, 'p-ep'), await value(page, 'p-ray'), await value(page, 'p-fibre'),
      await value(page, 'p-cotes'), await value(page, 'profil'), await page.textContent('#p-de')],
    ['2', '2', '1/2', 'ext', '', '']);
    assert.deepEqual(await listCells(page), []);
    assert.equal(await activeId(page), 'profil');
  });
});

test('« Copier la fiche » and « Imprimer la fiche » give the profile sheet', async () => {
  await withView({ permissions: ['clipboard-read', 'clipboard-write'] }, async (page) => {
    await type(page, 'profil', '40 90 100 90 40');
    await copying(page, () => page.click('#p-copier'));
    const copied = await page.evaluate(async () => {
      const [item] = await navigator.clipboard.read();
      return [await (await item.getType('text/plain')).text(), await (await item.getType('text/html')).text()];
    });
    assert.match(copied[0], /^Fiche de profil\n/);
    assert.match(copied[0], /Profil\t40 90 100 90 40\n/);
    assert.match(copied[1], /<table/);
    await page.evaluate(() => { window.print = () => { window.printed = (window.printed || 0) + 1; }; });
    await page.click('#p-imprimer');
    await page.keyboard.press('Control+P');
    assert.equal(await page.evaluate(() => window.printed), 2);
    const dir = mkdtempSync(join(tmpdir(), 'ppp-profile-print-'));
    try {
      const pdf = join(dir, 'profil.pdf');
      writeFileSync(pdf, await page.pdf({ format: 'A4', preferCSSPageSize: true }));
      const text = execFileSync('pdftotext', ['-layout', pdf, '-'], { encoding: 'utf8' });
      for (const expected of ['Fiche de profil', 'Référence :', 'Matière :', 'Quantité :', '173,42', '38,36', '135,07',
        'Cotes arrondies séparément'])
        assert.ok(text.includes(expected), `${expected} in\n${text}`);
      assert.ok(!text.includes('Nouveau profil') && !text.includes('Fiche de pliage'), 'only the profile sheet is printed');
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  });
});

test('« Enregistrer le flan (DXF)… » downloads the blank; R12 beside it; with no blank, the box says why', async () => {
  const [r2000, r12] = dxfFiles('u_channel');
  await withView({}, async (page) => {
    await type(page, 'profil', '40 90 100 90 40');
    await type(page, 'p-largeur', '500');
    assert.deepEqual(await downloaded(page, () => page.click('#p-flan')), { name: 'flan.dxf', bytes: r2000 });
    await page.selectOption('#p-flan-format', 'r12');
    assert.deepEqual(await downloaded(page, () => page.keyboard.press('Control+Shift+D')), { name: 'flan.dxf', bytes: r12 });
    // The width and the version are kept.
    await page.reload();
    await ready(page);
    await viewReady(page);
    assert.deepEqual([await value(page, 'p-largeur'), await value(page, 'p-flan-format')], ['500', 'r12']);
    // No width: no file, the box says why and gives the focus back.
    await page.click('#p-largeur');
    await page.keyboard.press('Control+A');
    await page.keyboard.press('Delete');
    await page.keyboard.press('Control+Shift+D');
    await page.waitForSelector('#error[open]');
    assert.equal(await page.textContent('#error-text'), 'Pas de flan : donner la largeur de la pièce (le long des plis).');
    await page.click('#error-ok');
    assert.equal(await activeId(page), 'p-largeur');
    assert.equal(await page.evaluate(() => document.documentElement.dataset.downloads), undefined, 'no file since the reload');
  });
});

for (const [width, height] of [[360, 740], [390, 844]]) {
  test(`a phone held upright (${width}×${height}, touch): thumb-sized controls, the drawing above the list, nothing wider than the screen`, async () => {
    const phone = { viewport: { width, height }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
    const { context, page } = await openPage(browser, url, phone);
    try {
      // The link is under the form, a thumb's size.
      const link = await page.locator('#plis').boundingBox();
      assert.ok(link.height >= 44 && link.x >= 0 && link.x + link.width <= width, JSON.stringify(link));
      await page.tap('#plis');
      await viewReady(page);
      await page.tap('#profil');
      await page.keyboard.insertText('40 90 100 90 40');
      await settle(page);
      const m = await page.evaluate(() => {
        const shown = [...document.querySelectorAll('#vue-profil input, #vue-profil select, #vue-profil button, #p-retour')]
          .filter((e) => !e.hidden && e.getClientRects().length);
        return {
          small: shown.map((e) => [e.id || e.textContent, e.getBoundingClientRect().height])
            .filter(([, h]) => h < 44),
          tinyText: shown.filter((e) => e.matches('input, select'))
            .map((e) => [e.id, parseFloat(getComputedStyle(e).fontSize)]).filter(([, s]) => s < 16),
          wide: document.documentElement.scrollWidth,
          outside: [...document.querySelectorAll('#vue-profil *')].filter((e) => {
            const r = e.getBoundingClientRect();
            return r.width && (r.left < -0.5 || r.right > window.innerWidth + 0.5);
          }).map((e) => e.id || e.className || e.tagName),
          drawing: document.getElementById('p-dessin').getBoundingClientRect().bottom,
          list: document.getElementById('p-liste').getBoundingClientRect().top,
        };
      });
      assert.deepEqual(m.small, []);
      assert.deepEqual(m.tinyText, []);
      assert.ok(m.wide <= width, `page ${m.wide} px wide`);
      assert.deepEqual(m.outside, []);
      assert.ok(m.drawing <= m.list, 'the drawing above the list');
      // A tap into a field selects its whole text.
      await page.tap('#p-ep');
      assert.deepEqual(await page.evaluate(() => {
        const e = document.activeElement;
        return [e.id, e.selectionStart, e.selectionEnd];
      }), ['p-ep', 0, 1]);
    } finally {
      await context.close();
    }
  });
}
