// The shop on the page in Chromium: the « Atelier » (#atelier) importing and
// exporting the batch tool's files, a refused cell, storage that refuses;
// « Mesurer un pli » changing the profile's length; the bending sheet
// copied and printed from the profile view.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { copying, downloaded, launch, openPage, serveSite, settle, sourceDir } from './harness.mjs';

let browser, server, url;
before(async () => {
  browser = await launch();
  ({ server, url } = await serveSite());
});
after(async () => {
  await browser?.close();
  server?.close();
});

async function withPage(contextOptions, body) {
  const { context, page } = await openPage(browser, url, contextOptions);
  try {
    await body(page, context);
  } finally {
    await context.close();
  }
}
const toProfile = async (page) => {
  await page.evaluate(() => { location.hash = '#profil'; });
  await page.waitForSelector('#vue-profil[data-ready="true"]:not([hidden])');
};
const toAtelier = async (page) => {
  await page.click('#p-atelier');
  await page.waitForSelector('#atelier[data-ready="true"]:not([hidden])');
};
async function type(page, id, text) {
  await page.click('#' + id);
  await page.keyboard.press('Control+A');
  if (text === '') await page.keyboard.press('Delete'); else await page.keyboard.insertText(text);
  await settle(page);
}
const text = (page, id) => page.textContent('#' + id);
const status = (page) => text(page, 'a-etat');
async function importFile(page, table, file) {
  const before = await page.evaluate(() => Number(document.getElementById('atelier').dataset.imports || 0));
  await page.setInputFiles(`#a-importer-${table}`, file);
  await page.waitForFunction((n) => Number(document.getElementById('atelier').dataset.imports || 0) > n, before);
}

// The U channel of the shop's examples: 2 mm, mild steel, V 16, 1000 wide.
async function uChannel(page, v = '16', text = '40 90 100 90 40') {
  await type(page, 'p-ray', '');
  await type(page, 'p-matiere', 'Acier S235');
  await type(page, 'p-ve', v);
  await type(page, 'p-largeur', '1000');
  await type(page, 'profil', text);
}

test('a table imported then exported gives the same file; a refused cell or file keeps nothing', async () => {
  await withPage({ acceptDownloads: true }, async (page) => {
    await toProfile(page);
    await toAtelier(page);
    const folder = join(sourceDir, 'tests', 'atelier', 'essais');
    const dir = mkdtempSync(join(tmpdir(), 'ppp-atelier-'));
    try {
      for (const [table, file] of [['matieres', 'matieres.csv'], ['ves', 'outils.csv'], ['mesures', 'mesures.csv']]) {
        await importFile(page, table, join(folder, file));
        const first = await downloaded(page, () => page.click(`#a-exporter-${table}`));
        assert.equal(first.name, file);
        // The exported file read back: the same bytes again.
        const again = join(dir, file);
        writeFileSync(again, first.bytes);
        await importFile(page, table, again);
        const second = await downloaded(page, () => page.click(`#a-exporter-${table}`));
        assert.deepEqual(second.bytes, first.bytes);
        // What the browser keeps is the file exported.
        const kept = await page.evaluate((f) => JSON.parse(localStorage.getItem('prise-par-pli:atelier'))[f], file);
        assert.deepEqual(Buffer.from(kept, 'latin1'), first.bytes);
      }
      assert.equal(await status(page), 'Enregistré dans ce navigateur.');

      // A file that cannot be used: refused whole, the table as it was.
      const rows = await page.evaluate(() => document.querySelectorAll('#a-matieres tbody tr').length);
      await importFile(page, 'matieres', join(sourceDir, 'tests', 'atelier', 'casse', 'matieres.csv'));
      assert.match(await status(page), /^Fichier non importé : matieres\.csv, ligne 2, colonne rm : « 4x0 » n'est pas un nombre/);
      assert.equal(await page.evaluate(() => document.querySelectorAll('#a-matieres tbody tr').length), rows);

      // A refused cell: its row marked, why in the status line, nothing kept.
      const keptBefore = await page.evaluate(() => localStorage.getItem('prise-par-pli:atelier'));
      await type(page, 'a-matieres-0-1', '4x0');
      assert.match(await status(page), /^Matières, ligne 1, colonne rm : « 4x0 » n'est pas un nombre/);
      assert.equal(await page.evaluate(() => document.querySelector('#a-matieres tbody tr').classList.contains('marked')), true);
      assert.equal(await page.evaluate(() => localStorage.getItem('prise-par-pli:atelier')), keptBefore);
      // Mended: kept again. Then the browser refuses to keep it: said, and
      // the profile view still has the shop.
      await type(page, 'a-matieres-0-1', '420');
      assert.equal(await status(page), 'Enregistré dans ce navigateur.');
      await page.evaluate(() => { Storage.prototype.setItem = () => { throw new DOMException('full', 'QuotaExceededError'); }; });
      await page.click('#a-ajouter-ves');
      await page.keyboard.insertText('99');
      await settle(page);
      assert.match(await status(page), /^Non enregistré : /);
      await page.click('#a-retour');
      await page.waitForSelector('#vue-profil:not([hidden])');
      await type(page, 'p-ve', '');
      assert.ok((await page.$$eval('#p-ve-choix option', (o) => o.map((e) => e.value))).includes('99'));
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  });
});

test('a kept shop that cannot be read: said, the defaults used, the kept files left until an edit', async () => {
  await withPage({}, async (page) => {
    const broken = JSON.stringify({ 'matieres.csv': 'matière;rm;rayon/vé;masse volumique\nAcier S235;4x0;0,16;7,85\n' });
    await page.evaluate((b) => localStorage.setItem('prise-par-pli:atelier', b), broken);
    await page.reload();
    await toProfile(page);
    await uChannel(page);
    assert.equal(await text(page, 'p-de'), '  172.94');
    await toAtelier(page);
    assert.match(await status(page),
      /^L'atelier n'a pas pu être lu, les données d'origine sont utilisées : matieres\.csv, ligne 2, colonne rm/);
    assert.equal(await page.evaluate(() => localStorage.getItem('prise-par-pli:atelier')), broken);
    await type(page, 'a-matieres-0-1', '430');
    assert.equal(await status(page), 'Enregistré dans ce navigateur.');
    assert.notEqual(await page.evaluate(() => localStorage.getItem('prise-par-pli:atelier')), broken);
  });
});

test('« Mesurer un pli » stores a measure that changes the profile\'s length, kept for the next visit', async () => {
  await withPage({}, async (page) => {
    await toProfile(page);
    await uChannel(page);
    assert.equal(await text(page, 'p-de'), '  172.94');
    // Ctrl+Maj+A opens the « Atelier », as its button does.
    await page.keyboard.press('Control+Shift+KeyA');
    await page.waitForSelector('#atelier[data-ready="true"]:not([hidden])');
    await page.click('#a-mesurer');
    // The piece starts from the profile's material, thickness and V.
    assert.deepEqual(await page.evaluate(() => ['m-matiere', 'm-ep', 'm-ve'].map((i) => document.getElementById(i).value)),
      ['Acier S235', '2', '16']);
    await type(page, 'm-angle', '90');
    await type(page, 'm-longueur', '100');
    await type(page, 'm-a', '51,85');
    assert.match(await text(page, 'm-v'), /Aile b/);
    await type(page, 'm-b', '51,85');
    assert.equal(await text(page, 'm-v'), 'v = 100 − 51,85 − 51,85 = -3,7 mm');
    await page.click('#m-enregistrer');
    assert.equal(await page.evaluate(() => document.getElementById('a-mesure').open), false);
    assert.equal(await status(page), 'Enregistré dans ce navigateur.');
    await page.click('#a-retour');
    await page.waitForSelector('#vue-profil:not([hidden])');
    assert.equal(await text(page, 'p-de'), '  172.60');
    await page.reload();
    await page.waitForSelector('#vue-profil[data-ready="true"]:not([hidden])');
    assert.equal(await text(page, 'p-de'), '  172.60');
    assert.equal(await page.inputValue('#p-matiere'), 'Acier S235');
    assert.equal(await page.inputValue('#p-ve'), '16');
  });
});

test('the bending sheet: copied as text and HTML, printed alone, its warning written out', async () => {
  await withPage({ permissions: ['clipboard-read', 'clipboard-write'] }, async (page) => {
    await toProfile(page);
    await uChannel(page, '16', '8 90 100 90 40');
    // The warning: its sign, its colour, heard.
    const warning = await page.evaluate(() => {
      const w = document.getElementById('p-avertissements');
      return [w.hidden, w.textContent, getComputedStyle(w).color, w.getAttribute('aria-live')];
    });
    assert.equal(warning[0], false);
    assert.match(warning[1], /^⚠ /);
    assert.equal(warning[2], 'rgb(138, 90, 0)');
    assert.equal(warning[3], 'polite');
    await copying(page, () => page.click('#p-copierpliage'));
    const copied = await page.evaluate(async () => {
      const [item] = await navigator.clipboard.read();
      return [await (await item.getType('text/plain')).text(), await (await item.getType('text/html')).text()];
    });
    assert.match(copied[0], /^Fiche de pliage\n/);
    assert.match(copied[1], /<h1>Fiche de pliage<\/h1>/);
    await page.evaluate(() => { window.print = () => { window.printed = (window.printed || 0) + 1; }; });
    await page.click('#p-imprimerpliage');
    assert.equal(await page.evaluate(() => window.printed), 1);
    // The same from the keyboard: Ctrl+Maj+F copies, Ctrl+Maj+I prints.
    await page.evaluate(() => navigator.clipboard.writeText(''));
    await copying(page, () => page.keyboard.press('Control+Shift+KeyF'));
    assert.match(await page.evaluate(() => navigator.clipboard.readText()), /^Fiche de pliage\n/);
    await page.keyboard.press('Control+Shift+KeyI');
    assert.equal(await page.evaluate(() => window.printed), 2);
    const dir = mkdtempSync(join(tmpdir(), 'ppp-bending-print-'));
    try {
      const pdf = join(dir, 'fiche.pdf');
      writeFileSync(pdf, await page.pdf({ format: 'A4' }));
      const printed = execFileSync('pdftotext', ['-layout', pdf, '-'], { encoding: 'utf8' });
      for (const expected of ['Fiche de pliage', '149,1', 'Avertissement'])
        assert.ok(printed.includes(expected), `${expected} in\n${printed}`);
      assert.ok(!printed.includes('Fiche de profil') && !printed.includes('Nouveau profil'), 'the bending sheet alone');
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  });
});
