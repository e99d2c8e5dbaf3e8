// The page in Chromium as a person meets it: the keyboard, the error box, the
// sheet copied and printed, the accessibility tree, a phone held sideways or
// upright, and the calculator offline after one visit, at a sub-path, and
// replaced cleanly by a new version.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import {
  copying, downloaded, dxfFiles, openPage, ready, serveSite, settle, siteDir, sourceDir, startBrowserAndSite,
} from './harness.mjs';

let browser, url, stop;
before(async () => ({ browser, url, stop } = await startBrowserAndSite()));
after(() => stop?.());

async function withPage(options, body) {
  const { context, page } = await openPage(browser, options.url ?? url, options.context);
  try {
    await body(page, context);
  } finally {
    await context.close();
  }
}

const value = (page, id) => page.inputValue('#' + id);
const readout = (page) => page.textContent('#de');
const activeId = (page) => page.evaluate(() => document.activeElement.id);
const selection = (page) => page.evaluate(() => {
  const e = document.activeElement;
  return [e.selectionStart, e.selectionEnd, e.value.length];
});

// Replaces a field's text as a user does: a click in it, everything selected,
// the new text typed in one go.
async function type(page, id, text) {
  await page.click('#' + id);
  await page.keyboard.press('Control+A');
  await page.keyboard.insertText(text);
  await settle(page);
}

// The README's part: inner flanges of 50 and 30 at 90 degrees, 2 thick, radius 2.
const PART_SHEET = [
  "Cote extérieure de l'aile inclinée (mm)\t52.00",
  "Cote intérieure de l'aile inclinée (mm)\t50",
  "Cote intérieure de l'aile horizontale (mm)\t30",
  "Cote extérieure de l'aile horizontale (mm)\t32.00",
  'Épaisseur (mm)\t2',
  'Rayon intérieur (mm)\t2',
  'Angle entre les ailes (°)\t90',
  'Hauteur intérieure (mm)\t50.00',
  'Hauteur extérieure (mm)\t52.00',
  'Fibre neutre\t1/2 épaisseur',
  'Développé (mm)\t80.71',
  "Ligne de pli depuis le bord de l'aile inclinée (mm)\t50.36",
  "Ligne de pli depuis le bord de l'aile horizontale (mm)\t30.36",
].join('\n') + '\n';
// Copied, its numbers have the decimal comma, as a French spreadsheet reads them.
const PART_SHEET_COPIED = PART_SHEET.replace(/(\d)\.(\d)/g, '$1,$2');

test('keyboard entry selects the whole text; a click does not; Enter, Alt+F and the arrows', async () => {
  await withPage({}, async (page) => {
    assert.equal(await activeId(page), 'ep');
    assert.deepEqual(await selection(page), [0, 1, 1]);
    await page.keyboard.press('Tab');
    assert.equal(await activeId(page), 'ray');
    assert.deepEqual(await selection(page), [0, 1, 1]);
    await page.keyboard.press('Enter');
    await settle(page);
    assert.equal(await activeId(page), 'ang');
    assert.deepEqual(await selection(page), [0, 2, 2]);
    // Typing replaces the selection; each key is one edit, the read-out follows.
    await page.keyboard.type('135');
    assert.equal(await value(page, 'ang'), '135');
    assert.notEqual(await readout(page), '    0.71');
    await page.click('#ci1', { position: { x: 40, y: 12 } });
    const [start, end] = await selection(page);
    assert.equal(start, end, 'a click places the caret');
    // Alt+F: the checked fibre button; Down checks the other one, which recomputes.
    const before = await readout(page);
    await page.keyboard.press('Alt+KeyF');
    assert.equal(await activeId(page), 'r1');
    await page.keyboard.press('ArrowDown');
    assert.equal(await activeId(page), 'r2');
    assert.equal(await page.isChecked('#r2'), true);
    assert.notEqual(await readout(page), before);
    await page.keyboard.press('Shift+Tab');
    assert.equal(await activeId(page), 'he');
    // The drawing takes no focus: a click on it leaves the field as it was.
    await page.click('#Image1', { position: { x: 600, y: 440 } });
    assert.equal(await activeId(page), 'he');
  });
});

// The form is painted before its module is ready: what is typed, pasted or
// clicked meanwhile must not reach the fields, which the form alone writes.
test('before the form is bound, typing and clicks change nothing; then the form answers', async () => {
  const context = await browser.newContext({ locale: 'fr-FR' });
  try {
    const page = await context.newPage();
    let release;
    const held = new Promise((r) => { release = r; });
    await page.route('**/ppp.wasm', async (route) => { await held; await route.continue(); });
    await page.goto(url);
    await page.click('#ep');
    await page.keyboard.type('7,5');
    await page.keyboard.insertText('9');
    await page.click('#r2');
    assert.equal(await value(page, 'ep'), '2');
    assert.equal(await page.isChecked('#r1'), true);
    assert.equal(await page.getAttribute('html', 'data-ready'), null);
    release();
    await ready(page);
    assert.equal(await value(page, 'ep'), '2');
    assert.equal(await page.isChecked('#r1'), true);
    assert.equal((await readout(page)).trim(), '0.71');
    await type(page, 'ep', '3');
    assert.notEqual((await readout(page)).trim(), '0.71');
  } finally {
    await context.close();
  }
});

test('a fault opens the modal error box; OK gives the form back', async () => {
  await withPage({}, async (page) => {
    await type(page, 'ep', '1e309');
    assert.equal(await page.evaluate(() => document.getElementById('error').matches(':modal')), true);
    assert.equal(await page.textContent('#error-text'), 'Débordement en virgule flottante.');
    assert.equal(await activeId(page), 'error-ok');
    // The form behind is inert while the box is open.
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.getElementById('error').open), true);
    assert.notEqual(await activeId(page), 'ray');
    await page.click('#error-ok');
    await settle(page);
    assert.equal(await page.evaluate(() => document.getElementById('error').open), false);
    assert.equal(await activeId(page), 'ep');
    assert.equal(await value(page, 'ep'), '1e309');
    assert.equal(await readout(page), '    0.71');
    // The form goes on: a thickness that reads again recomputes.
    await page.keyboard.press('Backspace');
    await page.keyboard.press('Backspace');
    await page.keyboard.press('Backspace');
    await page.keyboard.press('Backspace');
    await settle(page);
    assert.equal(await value(page, 'ep'), '1');
    assert.notEqual(await readout(page), '    0.71');
  });
});

// Strings cross into the module as UTF-8 and a byte count, and come back from
// where it left them: nothing cut at a NUL or an astral character, nothing
// left over from a longer text before.
test('texts cross between the page and the module whole, in both directions', async () => {
  await withPage({}, async (page) => {
    const texts = ['x'.repeat(5000), '2,5 é½°', '𝔸\u0000b', '', '«\t»'];
    const { fields, list } = await page.evaluate((texts) => {
      const { form, Module } = window.ppp;
      const fields = texts.map((t) => {
        form.edit('ep', t);
        return JSON.parse(form.layout()).controls.find((c) => c.name === 'ep').text;
      });
      const rows = JSON.parse(Module.profileRows('40 90 50 -90 40'));
      rows[1][0] = '5𝔸é';
      return { fields, list: [Module.profileText(rows), Module.profileAppendRow(rows)] };
    }, texts);
    assert.deepEqual(fields, texts);
    assert.equal(list[0], '40 90 5𝔸é -90 40');
    assert.deepEqual(JSON.parse(list[1]).slice(0, 2).map((r) => r[0]), ['40', '5𝔸é']);
  });
});

test('« Copier la fiche » puts the sheet on the clipboard as text and HTML', async () => {
  await withPage({ context: { permissions: ['clipboard-read', 'clipboard-write'] } }, async (page) => {
    await type(page, 'ci1', '50');
    await type(page, 'ci2', '30');
    const read = () => page.evaluate(async () => {
      const [item] = await navigator.clipboard.read();
      const text = async (type) => (item.types.includes(type) ? (await item.getType(type)).text() : null);
      return { text: await text('text/plain'), html: await text('text/html') };
    });
    for (const how of ['shortcut', 'button']) {
      await page.evaluate(() => navigator.clipboard.writeText(''));
      await copying(page, () => (how === 'shortcut' ? page.keyboard.press('Control+Shift+C') : page.click('#copy')));
      const got = await read();
      assert.equal(got.text, PART_SHEET_COPIED, how);
      assert.match(got.html, /<table/, how);
      assert.match(got.html, /<tr><td>Développé \(mm\)<\/td><td>80,71<\/td><\/tr>/, how);
    }
    assert.equal(await page.textContent('#copy'), 'Copier la fiche');
  });
});

test('« Imprimer la fiche » prints the sheet through the print style', async () => {
  await withPage({}, async (page) => {
    await type(page, 'ci1', '50');
    await type(page, 'ci2', '30');
    // The browser's print dialog stands in for the printer: page.pdf() prints
    // what it would print.
    await page.evaluate(() => { window.print = () => { window.printed = (window.printed || 0) + 1; }; });
    await page.keyboard.press('Control+P');
    await page.click('#print');
    await settle(page);
    assert.equal(await page.evaluate(() => window.printed), 2);
    const dir = mkdtempSync(join(tmpdir(), 'ppp-print-'));
    try {
      const pdf = join(dir, 'fiche.pdf');
      writeFileSync(pdf, await page.pdf({ format: 'A4', preferCSSPageSize: true }));
      assert.match(execFileSync('pdfinfo', [pdf], { encoding: 'utf8' }), /^Pages:\s+1$/m);
      const text = execFileSync('pdftotext', ['-layout', pdf, '-'], { encoding: 'utf8' });
      const today = new Intl.DateTimeFormat('fr-FR', { day: 'numeric', month: 'long', year: 'numeric' }).format(new Date());
      for (const expected of ['Fiche de pliage', 'Date : ' + today, 'Référence :', 'Matière :', 'Quantité :',
        'Fibre neutre à 1/2 épaisseur',
        'Ravelon utilitaires — Calcul de prise par pli'])
        assert.ok(text.includes(expected), `${expected} in\n${text}`);
      // Every line of the sheet, label then value, and the values on the drawing.
      for (const line of PART_SHEET.trim().split('\n')) {
        const [label, v] = line.split('\t');
        const re = (t) => t.replace(/[/().]/g, '\\$&');
        assert.match(text, new RegExp(`${re(label)}\\s+${re(v)}`), line);
      }
      // The part drawn to scale: the bend line's place on the blank written on
      // the drawing, with the decimal comma, and in the list.
      assert.match(text, /Ligne de pli depuis le bord de l'aile inclinée \(mm\)\s+50\.36 mm/);
      assert.match(text, /(^|\s)50,36(\s|$)/);
      // Nothing of the screen's page is printed.
      assert.ok(!text.includes('Copier la fiche'));
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  });
});

test('« Enregistrer le flan (DXF)… » asks the width, remembered, and downloads the blank', async () => {
  const [width100] = dxfFiles('one_bend');
  await withPage({}, async (page) => {
    await type(page, 'ci1', '50');
    await type(page, 'ci2', '30');
    await page.click('#flan');
    assert.deepEqual(await page.evaluate(() => [document.getElementById('flan-dialogue').matches(':modal'),
      document.activeElement.id]), [true, 'flan-largeur']);
    await page.keyboard.insertText('100');
    assert.deepEqual(await downloaded(page, () => page.keyboard.press('Enter')), { name: 'flan.dxf', bytes: width100 });
    // Ctrl+Shift+D asks again, the last width first and selected; Escape saves nothing.
    await page.click('#ci2');
    await page.keyboard.press('Control+Shift+D');
    assert.deepEqual(await selection(page), [0, 3, 3]);
    await page.keyboard.press('Escape');
    await settle(page);
    assert.deepEqual(await page.evaluate(() => [document.getElementById('flan-dialogue').open,
      document.documentElement.dataset.downloads]), [false, '1']);
    // A marked field: no file, the box says why, then the form has the focus back.
    await type(page, 'ep', '2,5');
    await page.click('#flan');
    await page.click('#flan-ok');
    await page.waitForSelector('#error[open]');
    assert.match(await page.textContent('#error-text'), /^Pas de flan : /);
    await page.click('#error-ok');
    assert.equal(await activeId(page), 'ep');
  });
});

test('the accessibility tree: nine named fields, a group of two radios with one checked, the read-out', async () => {
  await withPage({}, async (page, context) => {
    assert.equal(await page.getAttribute('html', 'lang'), 'fr');
    const cdp = await context.newCDPSession(page);
    const { nodes } = await cdp.send('Accessibility.getFullAXTree');
    const live = nodes.filter((n) => !n.ignored);
    const prop = (n, name) => n.properties?.find((p) => p.name === name)?.value.value;
    const fields = live.filter((n) => n.role.value === 'textbox');
    assert.deepEqual(fields.map((n) => n.name.value).sort(), [
      "Angle entre les ailes", "Cote extérieure de l'aile horizontale", "Cote extérieure de l'aile inclinée",
      "Cote intérieure de l'aile horizontale", "Cote intérieure de l'aile inclinée", 'Hauteur extérieure',
      'Hauteur intérieure', 'Rayon intérieur', 'Épaisseur'].sort());
    const ep = fields.find((n) => n.name.value === 'Épaisseur');
    assert.equal(ep.description?.value, 'Épaisseur de la tôle');
    const radios = live.filter((n) => n.role.value === 'radio');
    assert.deepEqual(radios.map((n) => n.name.value), ['1/2 épaisseur', '1/3 épaisseur']);
    assert.deepEqual(radios.map((n) => prop(n, 'checked')), ['true', 'false']);
    assert.ok(live.some((n) => n.role.value === 'radiogroup' && n.name.value === 'Fibre neutre'));
    const de = live.find((n) => n.name?.value === 'Développé : 0.71');
    assert.ok(de, 'the read-out is named with its value');
    assert.equal(de.description?.value, 'Longueur développée de la pièce, à plat');
    // After a click on the other button, still exactly one is checked.
    await page.click('#r2');
    const after = (await cdp.send('Accessibility.getFullAXTree')).nodes.filter((n) => n.role?.value === 'radio');
    assert.deepEqual(after.map((n) => prop(n, 'checked')), ['false', 'true']);
  });
});

// The marks as a person meets them: the field's frame, badge and tint; its
// tooltip and its description for a screen reader, the reason first; the
// read-out marked while its value is not up to date; and a sheet, copied or
// printed, that says so.
test('a marked field and a stale read-out: seen, heard, and on the sheet', async () => {
  await withPage({ context: { permissions: ['clipboard-read', 'clipboard-write'] } }, async (page, context) => {
    await type(page, 'ci1', '50');
    await type(page, 'ci2', '30');
    const look = (id) => page.evaluate((id) => {
      const e = document.getElementById(id);
      const s = getComputedStyle(e);
      const badge = e.nextElementSibling;
      return { outline: s.outlineStyle + ' ' + s.outlineColor, background: s.backgroundColor, title: e.title,
               badge: badge.classList.contains('mark-badge') && getComputedStyle(badge).display !== 'none' };
    }, id);
    const plain = await look('ep');
    assert.equal(plain.badge, false);
    assert.match(plain.outline, /^none /);

    const reason = '« 2,5 » est lu 2 : le séparateur décimal est le point.';
    await type(page, 'ep', '2,5');
    const ep = await look('ep');
    assert.deepEqual([ep.outline, ep.badge], ['solid rgb(200, 0, 0)', true]);
    assert.notEqual(ep.background, plain.background, 'tinted');
    assert.equal(ep.title.split('\n')[0], reason);
    const cdp = await context.newCDPSession(page);
    const tree = async () => (await cdp.send('Accessibility.getFullAXTree')).nodes.filter((n) => !n.ignored);
    let nodes = await tree();
    assert.equal(nodes.find((n) => n.name?.value === 'Épaisseur').description?.value,
      reason + ' Épaisseur de la tôle');
    assert.equal(await readout(page), '   80.71', 'computed with 2, as the mark says');

    // Copied: the form's own sheet, warning and remark included.
    const sheet = await page.evaluate(() => ({ text: window.ppp.form.sheetText(), html: window.ppp.form.sheetHtml() }));
    assert.ok(sheet.text.startsWith('ATTENTION, fiche à vérifier : des valeurs ne sont pas lues comme elles sont'),
      sheet.text);
    assert.ok(sheet.text.includes(reason));
    await copying(page, () => page.keyboard.press('Control+Shift+C'));
    const copied = await page.evaluate(async () => {
      const [item] = await navigator.clipboard.read();
      return { text: await (await item.getType('text/plain')).text(), html: await (await item.getType('text/html')).text() };
    });
    assert.equal(copied.text, sheet.text);
    // Chromium hands back the HTML as it parsed it: compare what both parse to.
    const parsed = (html) => page.evaluate((h) => {
      const d = new DOMParser().parseFromString(h, 'text/html');
      return [d.title, d.body.innerHTML.trim()];
    }, html);
    assert.deepEqual(await parsed(copied.html), await parsed(sheet.html));
    assert.ok(sheet.html.includes(reason));

    // Printed: the warning at the top, the remark under the value.
    const dir = mkdtempSync(join(tmpdir(), 'ppp-print-'));
    try {
      const pdf = join(dir, 'fiche.pdf');
      writeFileSync(pdf, await page.pdf({ format: 'A4', preferCSSPageSize: true }));
      assert.match(execFileSync('pdfinfo', [pdf], { encoding: 'utf8' }), /^Pages:\s+1$/m);
      const text = execFileSync('pdftotext', ['-layout', pdf, '-'], { encoding: 'utf8' }).replace(/\s+/g, ' ');
      const warning = (await page.evaluate(() => JSON.parse(window.ppp.form.sheet()).warning));
      assert.ok(warning.startsWith('ATTENTION'));
      assert.ok(text.includes(warning), `${warning} in\n${text}`);
      assert.ok(text.includes(reason), `${reason} in\n${text}`);
      assert.ok(text.indexOf(warning) < text.indexOf('Développé'), 'the warning before anything else');
      assert.match(text, /Épaisseur \(mm\) 2,5 mm/);
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }

    // An unusable angle: the read-out keeps its old value, marked, until an
    // angle that can be used rewrites it; the field's mark goes with its text.
    await type(page, 'ep', '2');
    assert.equal((await look('ep')).badge, false);
    await type(page, 'ang', '0');
    const panel = await look('Panel1');
    assert.deepEqual([panel.outline, panel.badge], ['solid rgb(200, 0, 0)', true]);
    assert.equal(panel.title.split('\n')[0], 'Développé pas à jour : angle inutilisable.');
    nodes = await tree();
    const de = nodes.find((n) => n.name?.value === 'Développé : 80.71');
    assert.ok(de.description?.value.startsWith('Développé pas à jour : angle inutilisable.'), de.description?.value);
    assert.equal((await look('he')).title.split('\n')[0], 'Pas à jour : angle inutilisable.');
    await type(page, 'ang', '90');
    assert.equal((await look('Panel1')).badge, false);
    assert.equal((await tree()).find((n) => n.name?.value === 'Développé : 80.71').description?.value,
      'Longueur développée de la pièce, à plat');
  });
});

// With a mouse the form keeps its own size, as in the windows, and the
// browser's zoom enlarges it only up to the screen's room; a touch screen of
// the same size (a tablet) fills it.
test('a desktop shows the form at its own size, a tablet scales it to the screen', async () => {
  const cases = [
    [{ viewport: { width: 1280, height: 720 } }, 640, 461],
    [{ viewport: { width: 1280, height: 720 }, deviceScaleFactor: 2 }, 640, 461],
    // A small window: scaled down beside the commands' column.
    [{ viewport: { width: 700, height: 400 } }, 500, 461 * 500 / 640],
    // Under the form, the commands' row takes 64 px.
    [{ viewport: { width: 1024, height: 768 }, isMobile: true, hasTouch: true }, 640 * 704 / 461, 704],
  ];
  for (const [context, width, height] of cases)
    await withPage({ context }, async (page) => {
      const box = await page.locator('#Form1').boundingBox();
      assert.ok(Math.abs(box.width - width) < 1 && Math.abs(box.height - height) < 1,
        `${JSON.stringify(context)}: ${JSON.stringify(box)}`);
    });
});

test('a phone held sideways: the form scales whole to the screen, a numeric touch keyboard', async () => {
  const phone = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
  await withPage({ context: phone }, async (page) => {
    const box = await page.locator('#Form1').boundingBox();
    assert.ok(box.x >= 0 && box.y >= 0 && box.x + box.width <= 844.5 && box.y + box.height <= 390.5, JSON.stringify(box));
    assert.ok(Math.abs(box.width / box.height - 640 / 461) < 0.01, 'scaled uniformly');
    assert.ok(box.height >= 389, 'as large as the screen allows');
    for (const b of [await page.locator('#copy').boundingBox(), await page.locator('#print').boundingBox()])
      assert.ok(b.x >= box.x + box.width - 1 && b.x + b.width <= 844.5 && b.height >= 44, JSON.stringify(b));
    const modes = await page.$$eval('#Form1 input[type=text]', (es) => es.map((e) => e.inputMode));
    assert.deepEqual(modes, Array(9).fill('decimal'));
    await page.tap('#ci1');
    assert.equal(await activeId(page), 'ci1');
    // A hardware keyboard still types any text.
    await page.keyboard.press('Control+A');
    await page.keyboard.type('50 mm');
    assert.equal(await value(page, 'ci1'), '50 mm');
    await page.tap('#r2');
    assert.equal(await page.isChecked('#r2'), true);
  });
});

// A phone held upright, with touch, at two common sizes: every control a
// thumb's size with readable values, nothing wider than the screen, the
// drawing on top showing the values; a tap selects a field's text, a comma
// enters the decimal point, a mark's reason is written out.
for (const [width, height] of [[390, 844], [360, 740]]) {
  test(`a phone held upright (${width}×${height}): thumb-sized controls under the drawing`, async () => {
    const phone = { viewport: { width, height }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
    await withPage({ context: phone }, async (page) => {
      const sizes = await page.evaluate(() => {
        const box = (e) => e.getBoundingClientRect();
        const tapped = [...document.querySelectorAll('#Form1 input[type=text], #GroupBox1 label, #commands button')];
        return {
          scroll: document.documentElement.scrollWidth,
          right: Math.max(...[...document.querySelectorAll('#app *')].map((e) => box(e).right)),
          small: tapped.filter((e) => box(e).height < 44 || box(e).width < 44).map((e) => e.id || e.textContent),
          fonts: [...document.querySelectorAll('#Form1 input[type=text]')].map((e) => parseFloat(getComputedStyle(e).fontSize)),
          drawing: box(document.getElementById('Image1')),
          values: [...document.querySelectorAll('#Image1 .values text')].map((t) => [t.dataset.for, t.textContent,
            box(t).height]),
          labels: [...document.querySelectorAll('#Form1 .tag')].map((l) => [l.htmlFor, l.textContent]),
        };
      });
      assert.ok(sizes.scroll <= width && sizes.right <= width + 0.5, JSON.stringify(sizes));
      assert.deepEqual(sizes.small, []);
      assert.ok(sizes.fonts.every((f) => f >= 16), String(sizes.fonts));
      assert.ok(sizes.drawing.top === 0 && sizes.drawing.width === width, JSON.stringify(sizes.drawing));
      // Each value on its dimension, readable; each field under the sheet's label and unit.
      assert.deepEqual(sizes.values.map(([n, v]) => [n, v]),
        [['ce1', '2.00'], ['ci1', '0'], ['ci2', '0'], ['ce2', '2.00'], ['ep', '2'], ['ray', '2'], ['ang', '90'],
         ['hi', '0'], ['he', '2.00']]);
      assert.ok(sizes.values.every(([, , h]) => h >= 12), JSON.stringify(sizes.values));
      assert.deepEqual(sizes.labels.map(([, l]) => l), PART_SHEET.split('\n').slice(0, 9).map((l) => l.split('\t')[0]));

      // A tap selects the whole text: typing replaces it.
      await page.tap('#ang');
      assert.deepEqual(await selection(page), [0, 2, 2]);
      await page.keyboard.type('90');
      assert.equal(await value(page, 'ang'), '90');
      // A tap on a value of the drawing goes to its field.
      await page.tap('#Image1 text[data-for="ci1"]');
      assert.equal(await activeId(page), 'ci1');
      await page.keyboard.type('50');
      assert.equal(await page.textContent('#Image1 text[data-for="ci1"]'), '50');
      // The comma of a touch keypad is the decimal point, by key or by text.
      await page.tap('#ep');
      await page.keyboard.type('2,5');
      assert.equal(await value(page, 'ep'), '2.5');
      await page.tap('#ray');
      await page.keyboard.insertText('1,5');
      assert.equal(await value(page, 'ray'), '1.5');
      assert.equal(await page.locator('#ep + .mark-badge').isVisible(), false);
      // A mark's reason is written out under the field, and on the drawing the value shows it.
      await page.tap('#ang');
      await page.keyboard.type('0');
      const reason = page.locator('#Form1 .reason[data-for="he"]');
      assert.equal(await reason.textContent(), 'Pas à jour : angle inutilisable.');
      assert.ok(await reason.isVisible());
      const r = await reason.boundingBox();
      const he = await page.locator('#he').boundingBox();
      assert.ok(r.y >= he.y + he.height - 1 && r.x + r.width <= width, JSON.stringify([r, he]));
      assert.equal(await page.getAttribute('#Image1 text[data-for="he"]', 'class'), 'marked');
      assert.ok(await page.locator('#Form1 .reason[data-for="de"]').isVisible());
      // The badges' larger touch targets cover nothing else.
      await page.tap('#ray');
      assert.equal(await activeId(page), 'ray');
    });
  });
}

test('touch on a wider screen: a tap on a marked field or its badge shows the reason; a desktop comma stays marked', async () => {
  const side = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
  await withPage({ context: side }, async (page) => {
    await page.tap('#ang');
    await page.keyboard.type('0');
    const reason = page.locator('#Form1 .reason[data-for="hi"]');
    assert.equal(await reason.isVisible(), false);
    await page.tap('#hi');
    assert.ok(await reason.isVisible());
    assert.equal(await reason.textContent(), 'Pas à jour : angle inutilisable.');
    await page.tap('#Image1', { position: { x: 20, y: 200 } });
    assert.equal(await reason.isVisible(), false);
    const badge = await page.locator('#he + .mark-badge').boundingBox();
    await page.touchscreen.tap(badge.x + badge.width / 2, badge.y + badge.height / 2);
    assert.ok(await page.locator('#Form1 .reason[data-for="he"]').isVisible());
  });
  await withPage({}, async (page) => {
    await page.click('#ep');
    await page.keyboard.press('Control+A');
    await page.keyboard.type('2,5');
    assert.equal(await value(page, 'ep'), '2,5');
    assert.equal(await page.locator('#ep + .mark-badge').isVisible(), true);
    assert.equal(await page.locator('#Form1 .reason[data-for="ep"]').isVisible(), false, 'the tooltip says it');
  });
});

test('installable: Chromium finds nothing missing in the manifest, the icons and the worker', async () => {
  await withPage({}, async (page, context) => {
    await page.evaluate(() => navigator.serviceWorker.ready);
    const cdp = await context.newCDPSession(page);
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    // A test context is an incognito one, which Chromium never installs from;
    // every other reason would be the site's.
    assert.deepEqual(installabilityErrors.filter((e) => e.errorId !== 'in-incognito'), []);
    const manifest = await page.evaluate(async () => (await fetch('manifest.webmanifest')).json());
    assert.equal(manifest.lang, 'fr');
    assert.equal(manifest.display, 'standalone');
    for (const size of ['192x192', '512x512']) {
      const icon = manifest.icons.find((i) => i.sizes === size);
      const [w, h] = await page.evaluate(async (src) => {
        const b = await createImageBitmap(await (await fetch(src)).blob());
        return [b.width, b.height];
      }, icon.src);
      assert.equal(`${w}x${h}`, size);
    }
  });
});

// The page visited once at a sub-path, until its service worker controls it;
// then the server stopped and the browser offline: `body(page, context)`.
async function offlineAtSubPath(body) {
  const { server: sub, url: subUrl } = await serveSite('/atelier/pli/');
  let stopped = false;
  try {
    await withPage({ url: subUrl }, async (page, context) => {
      await page.evaluate(async () => {
        await navigator.serviceWorker.ready;
        if (!navigator.serviceWorker.controller)
          await new Promise((r) => navigator.serviceWorker.addEventListener('controllerchange', r, { once: true }));
      });
      await new Promise((r) => sub.close(r));
      stopped = true;
      await context.setOffline(true);
      await body(page, context);
    });
  } finally {
    if (!stopped) sub.close();
  }
}

test('offline after one visit, at a sub-path', async () => {
  await offlineAtSubPath(async (page, context) => {
    await page.reload();
    await ready(page);
    assert.equal(await readout(page), '    0.71');
    await type(page, 'ci1', '50');
    await type(page, 'ci2', '30');
    assert.equal(await readout(page), '   80.71');
    assert.equal(await value(page, 'he'), '   52.00');
  });
});

test('F1 opens the user guide at the section of the view shown, offline too', async () => {
  const guide = readFileSync(join(sourceDir, 'docs', 'guide-utilisateur.html'), 'utf8');
  const title = guide.match(/<title>(.*?)<\/title>/s)[1].trim();
  await offlineAtSubPath(async (page, context) => {
    const opened = async (section) => {
      const [tab] = await Promise.all([context.waitForEvent('page'), page.keyboard.press('F1')]);
      await tab.waitForFunction((id) => document.getElementById(id) !== null, section);
      assert.equal(await tab.title(), title);
      assert.equal(new URL(tab.url()).hash, '#' + section);
      // Scrolled to its section.
      assert.ok(await tab.evaluate((id) => Math.abs(document.getElementById(id).getBoundingClientRect().top) < 2
        || window.scrollY + window.innerHeight >= document.documentElement.scrollHeight - 1, section));
      await tab.close();
    };
    await opened('un-pli');
    await page.click('#plis');
    await page.waitForSelector('#vue-profil[data-ready="true"]:not([hidden])');
    await opened('profil');
  });
});

test('a new version replaces the old one: its files, and only its cache', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'ppp-site-'));
  cpSync(siteDir, dir, { recursive: true });
  const { server: s, url: u } = await serveSite('/', dir);
  try {
    await withPage({ url: u }, async (page) => {
      const controlled = () => page.evaluate(async () => {
        await navigator.serviceWorker.ready;
        if (!navigator.serviceWorker.controller)
          await new Promise((r) => navigator.serviceWorker.addEventListener('controllerchange', r, { once: true }));
        return caches.keys();
      });
      const [first] = await controlled();
      // A new build: another page title and another version of the worker.
      const sw = readFileSync(join(dir, 'sw.js'), 'utf8');
      writeFileSync(join(dir, 'sw.js'), sw.replace(/const VERSION = '([0-9a-f]+)'/, "const VERSION = 'new$1'"));
      const html = readFileSync(join(dir, 'index.html'), 'utf8');
      writeFileSync(join(dir, 'index.html'), html.replace('<title>Prise par pli</title>', '<title>Prise par pli (v2)</title>'));
      await page.evaluate(async () => {
        const reg = await navigator.serviceWorker.getRegistration();
        const changed = new Promise((r) => navigator.serviceWorker.addEventListener('controllerchange', r, { once: true }));
        await reg.update();
        await changed;
      });
      await page.waitForFunction(async (old) => {
        const keys = await caches.keys();
        return keys.length === 1 && keys[0] !== old;
      }, first);
      await page.reload();
      await ready(page);
      assert.equal(await page.title(), 'Prise par pli (v2)');
      assert.equal(await readout(page), '    0.71');
    });
  } finally {
    s.close();
    rmSync(dir, { recursive: true, force: true });
  }
});
