// The replay protocol (tools/replay.hpp) played on the page in Chromium with
// real key and mouse events, as tests/ui/ppp-replay-ui plays it on the window:
//
//   edit FIELD TEXT      a mouse click into the field, Ctrl+A, then TEXT typed
//                        in one editing action (Delete when TEXT is empty)
//   focus FIELD          a mouse click into a field; Alt+F for the checked fibre
//                        button (no key reaches the other one without checking it:
//                        the form's focus request is used)
//   click r1|r2          a mouse click on the button
//   enter|tab|backtab|arrow   Enter, Tab, Shift+Tab, Down
//   show                 read from the page: field texts, de's text, the focused
//                        element, the checked button
//   marks                read from the page: each field or read-out panel shown
//                        marked (its red frame and its badge), with the reason
//                        its tooltip gives first, which must also begin its
//                        accessible description
//   val, str             answered by the page's WebAssembly core
//
// The profile window's commands are played on the page's profile view
// (#profil), opened with the one-bend form's « Profil à plusieurs plis… »
// link and left with its back link when a one-bend command follows:
//
//   profil, profil-ep, profil-ray, profil-k, profil-largeur TEXT   a mouse
//                        click into the field (#profil, #p-ep...), Ctrl+A,
//                        TEXT typed
//   profil-fibre, profil-cotes WORD   the choice made in the list (#p-fibre,
//                        #p-cotes), as the browser does it: its value, then
//                        its input and change events
//   profil-nouveau       a click on « Nouveau profil »
//   profil-show          read from the view: the fields, the lists' values,
//                        the read-out, the results table, and each field or
//                        read-out shown marked (red frame, badge, the reason
//                        written under it and first in its description)
//
// The blank, saved by the page's own command, its file read back:
//
//   profil-dxf [r12]     the version chosen beside « Enregistrer le flan
//                        (DXF)… » (#p-flan-format), then a click on it
//   dxf WIDTH [r12]      a click on the one-bend form's command (#flan), WIDTH
//                        typed into its question, the version chosen, OK
//
// The file the page offers for download is read from the page (the last one
// it offered, window.ppp.offered) and printed with its size, byte for byte;
// the box that says why there is none is read and closed.
//
// The shop, on the profile view and the « Atelier » (#atelier, opened with
// the view's « Atelier… » button and left with its back link):
//
//   profil-matiere, profil-ve TEXT   as the other fields (#p-matiere, #p-ve)
//   atelier DOSSIER      the folder's three files imported, each through its
//                        table's own import input (#a-importer-matieres...,
//                        the file chosen as a user chooses it), a file the
//                        folder lacks from the shipped defaults
//                        (data/atelier); a file refused prints the status
//                        line's why as the replay tool words it ("atelier
//                        « DOSSIER » : why"), and so does a folder that does
//                        not exist; either leaves the profile view without a
//                        shop, as the replay tool does (the page's own hook:
//                        no user action takes the page's shop away)
//   atelier-defaut       the three shipped files imported
//   atelier-show         read from the view: the material's and V's fields,
//                        « Vé retenu », the results' shop columns, « Masse »,
//                        the warnings (their sign taken off), the marks of
//                        matiere and ve
//
// An error box that opens is printed as "error [MESSAGE]" and closed with its
// OK button.
import { existsSync, statSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { settle, sourceDir } from './harness.mjs';

const FIELDS = ['ce1', 'ci1', 'ci2', 'ce2', 'ep', 'ray', 'ang', 'hi', 'he'];
const KEYS = { enter: 'Enter', tab: 'Tab', backtab: 'Shift+Tab', arrow: 'ArrowDown' };

export class BadCommand extends Error {}

async function closeErrorBoxes(page, out) {
  for (;;) {
    const message = await page.evaluate(() => {
      const d = document.getElementById('error');
      return d.open ? document.getElementById('error-text').textContent : null;
    });
    if (message === null) return;
    out.push(`error [${message}]\n`);
    await page.click('#error-ok');
    await settle(page);
  }
}

async function show(page) {
  const s = await page.evaluate((fields) => {
    const texts = fields.map((f) => document.getElementById(f).value);
    const a = document.activeElement;
    const names = [...fields, 'r1', 'r2'];
    return {
      texts,
      de: document.getElementById('de').textContent,
      focus: a && names.includes(a.id) ? a.id : 'none',
      fibre: document.getElementById('r1').checked ? 'r1' : 'r2',
    };
  }, FIELDS);
  let text = '';
  FIELDS.forEach((f, i) => { text += `${f} [${s.texts[i]}]\n`; });
  return text + `de [${s.de}]\nfocus ${s.focus}\nfibre ${s.fibre}\n`;
}

// The marks as the page shows them, in the protocol's order.
async function marks(page) {
  const shown = await page.evaluate((names) => names.map((name) => {
    const target = document.getElementById(name === 'de' ? 'Panel1' : name);
    const badge = target.nextElementSibling;
    const framed = getComputedStyle(target).outlineStyle !== 'none';
    const badged = badge?.classList.contains('mark-badge') && getComputedStyle(badge).display !== 'none';
    if (!framed && !badged) return null;
    const reason = target.title.split('\n')[0];
    const described = document.getElementById(name).getAttribute('aria-description') || '';
    if (!framed || !badged || !reason || !described.startsWith(reason))
      return `mark shown in part: frame ${framed}, badge ${badged}, tooltip ${reason}, description ${described}`;
    return reason;
  }), [...FIELDS, 'de']);
  let text = '';
  shown.forEach((reason, i) => { if (reason !== null) text += `mark ${[...FIELDS, 'de'][i]} [${reason}]\n`; });
  return text || 'no marks\n';
}

// The profile view.
const PROFILE_TEXTS = { profil: 'profil', 'profil-ep': 'p-ep', 'profil-ray': 'p-ray', 'profil-k': 'p-k',
  'profil-largeur': 'p-largeur', 'profil-matiere': 'p-matiere', 'profil-ve': 'p-ve' };  // ids
const PROFILE_CHOICES = { 'profil-fibre': 'fibre', 'profil-cotes': 'cotes' };
const isProfileCommand = (cmd) => cmd.startsWith('profil') || cmd.startsWith('atelier');

// Waits until `fn` holds in the page (the profile view loads its script and
// style the first time); the test's own limit stops a view that never comes.
async function until(page, fn, arg) {
  while (!await page.evaluate(fn, arg)) await new Promise((r) => setTimeout(r, 25));
}
// Where the page is: the one-bend form, the profile view or the « Atelier ».
const at = () => {
  const shop = document.getElementById('atelier');
  if (document.body.classList.contains('atelier-open')) return shop && !shop.hidden ? 'atelier' : 'loading';
  return document.body.classList.contains('profil-open')
    && document.getElementById('vue-profil').dataset.ready === 'true' ? 'profil' : 'form';
};
const atView = (target) => {
  const shop = document.getElementById('atelier');
  if (document.body.classList.contains('atelier-open')) return target === 'atelier' && shop && !shop.hidden;
  return target === (document.body.classList.contains('profil-open')
    && document.getElementById('vue-profil').dataset.ready === 'true' ? 'profil' : 'form');
};

// To `target` ('form', 'profil' or 'atelier') by the page's own links.
async function goTo(page, target) {
  for (;;) {
    const where = await page.evaluate(at);
    if (where === target) return;
    let next;
    if (where === 'atelier') next = ['#a-retour', 'profil'];
    else if (where === 'profil') next = target === 'atelier' ? ['#p-atelier', 'atelier'] : ['#p-retour', 'form'];
    else next = ['#plis', 'profil'];
    await page.click(next[0]);
    await until(page, atView, next[1]);
    await settle(page);
  }
}
const toView = (page, profile) => goTo(page, profile ? 'profil' : 'form');

async function profileShow(page) {
  const s = await page.evaluate(() => {
    const $ = (n) => document.getElementById(n === 'profil' ? n : 'p-' + n);
    const texts = Object.fromEntries(['profil', 'ep', 'ray', 'k', 'fibre', 'cotes', 'largeur'].map((n) => [n, $(n).value]));
    const rows = [...$('resultats').tBodies[0].rows].map((tr) => [...tr.cells].map((c) => c.textContent));
    return { texts, de: $('de').textContent, rows };
  });
  const t = s.texts;
  let out = `profil [${t.profil}]\nep [${t.ep}]\nray [${t.ray}]\nfibre ${t.fibre}\nk [${t.k}]\ncotes ${t.cotes}\n`;
  if (t.largeur !== '') out += `largeur [${t.largeur}]\n`;
  out += `de [${s.de}]\n`;
  // The table has a row per flange (its straight length last) and per bend.
  const bends = s.rows.filter((r) => r[5] === '');
  const flanges = s.rows.filter((r) => r[5] !== '');
  bends.forEach((r, i) => { out += `pli ${i + 1} v [${r[1]}] arc [${r[2]}] ligne [${r[3]}] [${r[4]}]\n`; });
  flanges.forEach((r, i) => { out += `aile ${i + 1} droite [${r[5]}]\n`; });
  const marks = (await viewMarks(page, ['profil', 'ep', 'ray', 'k', 'largeur', 'de'])).filter((m) => m !== null);
  return out + (marks.length ? marks.join('\n') + '\n' : 'no marks\n');
}

// The marks of the view's fields (or read-out) named, as "mark NAME [WORDS]",
// or what is shown only in part; null for each unmarked.
const viewMarks = (page, names) => page.evaluate((list) => list.map((name) => {
  const target = document.getElementById(name === 'profil' ? name : 'p-' + name);
  const badge = target.parentElement.querySelector('.p-badge');
  const reason = document.querySelector(`#vue-profil .p-reason[data-for="${name}"]`);
  const framed = getComputedStyle(target).outlineColor === 'rgb(200, 0, 0)'
    && getComputedStyle(target).outlineStyle !== 'none';
  const badged = getComputedStyle(badge).display !== 'none';
  const written = getComputedStyle(reason).display !== 'none' ? reason.textContent : '';
  if (!framed && !badged && !written) return null;
  const described = target.getAttribute('aria-description') || '';
  if (!framed || !badged || !written || !described.startsWith(written) || !target.title.startsWith(written))
    return `shown in part: frame ${framed}, badge ${badged}, reason ${written}, description ${described}`;
  return `mark ${name} [${written}]`;
}), names);

// atelier-show, read from the profile view.
async function shopShow(page) {
  const s = await page.evaluate(() => {
    const $ = (n) => document.getElementById('p-' + n);
    const warnings = $('avertissements');
    return {
      matiere: $('matiere').value, ve: $('ve').value, veretenu: $('veretenu').textContent, masse: $('masse').textContent,
      rows: [...$('resultats').tBodies[0].rows].map((tr) => [...tr.cells].map((c) => c.textContent)),
      warnings: warnings.hidden ? [] : [...warnings.querySelectorAll('p')].map((p) => p.textContent),
      words: window.pppProfile.words,
    };
  });
  const W = s.words;
  let out = `matiere [${s.matiere}]\nve [${s.ve}]\n`;
  if (s.rows.length) {
    if (s.veretenu !== '') {
      const proposed = s.veretenu.endsWith(W.proposed);
      out += `ve retenu [${proposed ? s.veretenu.slice(0, -W.proposed.length) : s.veretenu}]${proposed ? ' propose' : ''}\n`;
    }
    const source = Object.fromEntries(W.sources);
    s.rows.filter((r) => r[5] === '').forEach((r, i) => {
      out += `pli ${i + 1} rayon [${r[6]}] source ${source[r[7]] ?? `?${r[7]}`}`;
      if (r[8] !== '') out += ` force [${r[8]}]`;
      if (r[9] !== '') out += ` aile-min [${r[9]}]`;
      out += '\n';
    });
    if (s.masse !== '') out += `masse [${s.masse}]\n`;
  }
  for (const w of s.warnings) {
    if (!w.startsWith(W.warningSign)) throw new Error(`a warning without its sign: ${w}`);
    out += `avertissement [${w.slice(W.warningSign.length)}]\n`;
  }
  if (!s.warnings.length) out += 'no warnings\n';
  for (const m of await viewMarks(page, ['matiere', 've'])) if (m !== null) out += m + '\n';
  return out;
}

// The tables of the « Atelier », in the order of its files.
const SHOP_FILES = [['matieres', 'matieres.csv'], ['ves', 'outils.csv'], ['mesures', 'mesures.csv']];

// A file imported into a table through its import input; the status line's
// why when the page refuses it, else null.
async function importFile(page, table, path) {
  const before = await page.evaluate(() => Number(document.getElementById('atelier').dataset.imports || 0));
  await page.setInputFiles(`#a-importer-${table}`, path);
  await until(page, (n) => Number(document.getElementById('atelier').dataset.imports || 0) > n, before);
  return page.evaluate(() => {
    const refused = window.pppProfile.shopWords.importRefused;
    const status = document.getElementById('a-etat').textContent;
    return status.startsWith(refused) ? status.slice(refused.length) : null;
  });
}

// atelier DOSSIER (from `dir`, the scenario's folder), or the defaults.
async function shopFolder(page, folder, dir, out) {
  const path = folder === null ? null : resolve(dir, folder);
  const noShop = async (why) => {
    out.push(`error [${why}]\n`);
    await goTo(page, 'profil');
    await page.evaluate(() => window.pppProfile.useShop(true));
  };
  if (path !== null && !(existsSync(path) && statSync(path).isDirectory()))
    return noShop(`le dossier d'atelier « ${folder} » n'existe pas`);
  await goTo(page, 'atelier');
  for (const [table, file] of SHOP_FILES) {
    const own = path !== null && existsSync(join(path, file));
    const why = await importFile(page, table, own ? join(path, file) : join(sourceDir, 'data', 'atelier', file));
    if (why !== null) return noShop(`atelier « ${folder} » : ${why}`);
  }
}

async function profileLine(page, cmd, arg, out, dir) {
  if (cmd === 'atelier') {
    if (arg === '') throw new BadCommand('atelier needs a folder');
    return shopFolder(page, arg, dir, out);
  }
  if (cmd === 'atelier-defaut') return shopFolder(page, null, dir, out);
  await toView(page, true);
  if (cmd === 'atelier-show') {
    out.push(await shopShow(page));
  } else if (cmd in PROFILE_TEXTS) {
    const id = '#' + PROFILE_TEXTS[cmd];
    await page.click(id);
    await settle(page);
    await page.keyboard.press('Control+A');
    if (arg !== '') await page.keyboard.insertText(arg);
    else if (await page.inputValue(id) !== '') await page.keyboard.press('Delete');
  } else if (cmd in PROFILE_CHOICES) {
    if (!await choose(page, 'p-' + PROFILE_CHOICES[cmd], arg)) throw new BadCommand(`not a choice of ${cmd}: ${arg}`);
  } else if (cmd === 'profil-dxf') {
    await choose(page, 'p-flan-format', version(arg));
    out.push(await blankSaved(page, () => page.click('#p-flan')));
  } else if (cmd === 'profil-nouveau') {
    await page.click('#p-nouveau');
  } else if (cmd === 'profil-show') {
    out.push(await profileShow(page));
  } else {
    throw new BadCommand(`unknown command: ${cmd}`);
  }
}

// A choice made in a list as the browser makes it: its value, then its input
// and change events. False when the list has no such choice.
const choose = (page, id, word) => page.evaluate(([i, w]) => {
  const e = document.getElementById(i);
  if (![...e.options].some((o) => o.value === w)) return false;
  e.value = w;
  e.dispatchEvent(new Event('input', { bubbles: true }));
  e.dispatchEvent(new Event('change', { bubbles: true }));
  return true;
}, [id, word]);

// The DXF version a blank command names: AutoCAD 2000 unless r12.
function version(word) {
  if (word !== '' && word !== 'r12') throw new BadCommand(`not a DXF version (r12 or nothing): ${word}`);
  return word === 'r12' ? 'r12' : 'r2000';
}

// Runs `command`, which saves a blank, and waits until the page has offered a
// file (it counts them in data-downloads) or opened the box that says why
// there is none; the file's bytes as a Buffer, or the box's words, as the
// replay tool prints them.
async function blankSaved(page, command) {
  const before = await page.evaluate(() => Number(document.documentElement.dataset.downloads || 0));
  await command();
  await until(page, (n) => document.getElementById('error').open
    || Number(document.documentElement.dataset.downloads || 0) > n, before);
  const refusal = await page.evaluate(() => {
    const d = document.getElementById('error');
    return d.open ? document.getElementById('error-text').textContent : null;
  });
  if (refusal !== null) {
    await page.click('#error-ok');
    await settle(page);
    return `dxf refus [${refusal}]\n`;
  }
  // The bytes as a string of one character each (0 to 255), which every
  // driver carries as it is.
  const { name, bytes } = await page.evaluate(async () => {
    const offered = window.ppp.offered();
    const b = new Uint8Array(await offered.blob.arrayBuffer());
    let s = '';
    for (let i = 0; i < b.length; i += 8192) s += String.fromCharCode.apply(null, b.subarray(i, i + 8192));
    return { name: offered.name, bytes: s };
  });
  if (name !== 'flan.dxf') throw new Error(`the file offered is named ${name}`);
  return Buffer.concat([Buffer.from(`dxf [${bytes.length} octets]\n`), Buffer.from(bytes, 'latin1')]);
}

const split = (s) => {
  const i = s.indexOf(' ');
  return i < 0 ? [s, ''] : [s.slice(0, i), s.slice(i + 1)];
};

async function line(page, text, out, dir) {
  if (text === '' || text.startsWith('#')) return;
  const [cmd, arg] = split(text);
  if (isProfileCommand(cmd)) {
    await profileLine(page, cmd, arg, out, dir);
    await settle(page);
    return;
  }
  if (cmd !== 'val' && cmd !== 'str') await toView(page, false);
  if (cmd === 'val') {
    out.push(await page.evaluate((a) => window.ppp.Module.replayVal(a), arg));
  } else if (cmd === 'str') {
    const answer = await page.evaluate((a) => window.ppp.Module.replayStr(a), arg);
    if (answer.startsWith('bad ')) throw new BadCommand(answer.slice(4));
    out.push(answer);
  } else if (cmd === 'edit') {
    const [name, value] = split(arg);
    if (!FIELDS.includes(name)) throw new BadCommand(`not a field: ${name}`);
    await page.click('#' + name);
    await settle(page);
    await page.keyboard.press('Control+A');
    if (value !== '') {
      await page.keyboard.insertText(value);
    } else if (await page.inputValue('#' + name) !== '') {
      await page.keyboard.press('Delete');
    } else {
      // No key edits an empty field; the protocol still asks for one editing
      // action, which the page receives as such.
      await page.dispatchEvent('#' + name, 'input');
    }
  } else if (cmd === 'focus') {
    if (FIELDS.includes(arg)) {
      await page.click('#' + arg);
    } else if (arg === 'r1' || arg === 'r2') {
      if (await page.isChecked('#' + arg)) await page.keyboard.press('Alt+KeyF');
      else await page.evaluate((n) => window.ppp.form.focus(n), arg);
    } else {
      throw new BadCommand(`not a field or a fibre button: ${arg}`);
    }
  } else if (cmd === 'click') {
    if (arg !== 'r1' && arg !== 'r2') throw new BadCommand(`not a fibre button: ${arg}`);
    await page.click('#' + arg);
  } else if (cmd in KEYS) {
    await page.keyboard.press(KEYS[cmd]);
  } else if (cmd === 'dxf') {
    const [width, word] = split(arg);
    const v = version(word);
    await page.click('#flan');
    await until(page, () => document.getElementById('flan-dialogue').open);
    await page.click('#flan-largeur');
    await page.keyboard.press('Control+A');
    if (width !== '') await page.keyboard.insertText(width);
    else if (await page.inputValue('#flan-largeur') !== '') await page.keyboard.press('Delete');
    await choose(page, 'flan-format', v);
    out.push(await blankSaved(page, () => page.click('#flan-ok')));
  } else if (cmd === 'show') {
    out.push(await show(page));
  } else if (cmd === 'marks') {
    out.push(await marks(page));
  } else {
    throw new BadCommand(`unknown command: ${cmd}`);
  }
  await settle(page);
  await closeErrorBoxes(page, out);
}

// Plays a whole script on a page showing the form as first shown; returns
// what the replay tool would print, as bytes (text in UTF-8, a DXF file's
// bytes as they are). `dir`: the folder the script names its shop folders
// from (its own, as run_scenario.sh runs it).
export async function play(page, script, dir = '.') {
  const out = [];
  const lines = script.split('\n');
  if (lines[lines.length - 1] === '') lines.pop();
  for (const l of lines) await line(page, l, out, dir);
  return Buffer.concat(out.map((o) => (typeof o === 'string' ? Buffer.from(o) : o)));
}

// The bytes played against a scenario's .out file: a difference shown as
// text where the bytes read as UTF-8 differ, else as bytes.
export function sameOutput(assert, actual, expected) {
  if (actual.equals(expected)) return;
  assert.equal(actual.toString(), expected.toString());
  assert.deepEqual(actual, expected);
}
