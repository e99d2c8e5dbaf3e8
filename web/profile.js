// The page's profile view (index.html#profil): a profile of several bends, as
// the profile window shows it. It only maps, like the one-bend page: its
// words, list of flanges and bends, results, drawing and sheet all come from
// the WebAssembly module (the profile window's shared description and form);
// here they are only placed and bound to the user's actions. Loaded when the
// view is first opened, or once the one-bend form answers and the page idles.
'use strict';

(function () {
  const Module = window.ppp.Module;
  const W = JSON.parse(Module.profileWords());
  const words = Object.fromEntries(W.controls.map((c) => [c.name, c]));
  const profile = new Module.Profile();
  const root = document.getElementById('vue-profil');
  const STORE = 'prise-par-pli:profil';
  const pageTitle = document.title;
  const INPUTS = ['ep', 'ray', 'k', 'matiere', 've', 'largeur', 'profil'];
  const MARKED = ['profil', 'ep', 'ray', 'k', 'matiere', 've', 'largeur', 'de'];

  const el = (tag, attrs = {}, ...children) => {
    const e = document.createElement(tag);
    for (const [k, v] of Object.entries(attrs)) {
      if (v === undefined || v === false) continue;
      if (k === 'text') e.textContent = v;
      else if (k === 'className') e.className = v;
      else e.setAttribute(k, v === true ? '' : v);
    }
    e.append(...children);
    return e;
  };
  // The « Profil » text field is `profil`, every other control `p-` and its name.
  const id = (name) => (name === 'profil' ? name : 'p-' + name);
  const $ = (name) => document.getElementById(id(name));
  // A control's words: its label, accessible name and description.
  const named = (e, name) => {
    const w = words[name];
    e.id = id(name);
    e.setAttribute('aria-label', w.accessible);
    if (w.description) {
      e.dataset.description = w.description;
      e.setAttribute('aria-description', w.description);
    }
    return e;
  };

  // -------------------------------------------------------------------------
  // The view's elements, in tab order: the inputs, the list and its buttons,
  // the sheet's buttons, then the results. The read-out, the drawing and the
  // bend lines come first in the page (above everything on a phone) but take
  // no focus.
  const field = (name, attrs = {}) => named(el('input', {
    type: 'text', autocomplete: 'off', spellcheck: 'false', autocapitalize: 'off', autocorrect: 'off', ...attrs,
  }), name);
  const choice = (name, labels, values) =>
    named(el('select', {}, ...labels.map((l, i) => el('option', { value: values[i], text: l }))), name);
  const row = (name, control) => el('div', { className: 'p-field' },
    el('label', { for: id(name), text: words[name].label }),
    el('div', { className: 'p-box' }, control, el('span', { className: 'p-badge', 'aria-hidden': 'true', hidden: true, text: '!' })),
    el('div', { className: 'p-reason', 'aria-hidden': 'true', hidden: true, 'data-for': name }));
  const button = (name) => {
    const b = named(el('button', { type: 'button', text: words[name].label }), name);
    b.title = words[name].description;
    return b;
  };

  const readout = named(el('output', { role: 'status' }), 'de');
  const readoutText = document.createTextNode('');  // its text, rewritten in place
  readout.append(readoutText);
  // The shop's: the material and the V typed or picked from the shop's
  // (each list's choices from the module), the V used and the mass read only,
  // the warnings in their own colour with their sign, apart from the red
  // marks, heard as they change; on a phone one line, all of them on a tap.
  const choices = (name) => el('datalist', { id: id(name) + '-choix' });
  const readOnly = (name) => el('div', { className: 'p-field' },
    el('span', { className: 'p-shown-label', text: words[name].label }),
    el('div', { className: 'p-box' }, named(el('output', { 'aria-live': 'off' }), name)));
  const warnings = named(el('div', { role: 'status', 'aria-live': 'polite', hidden: true }), 'avertissements');
  warnings.style.color = W.warningColour;
  // The blank's file version, beside « Enregistrer le flan (DXF)… »: AutoCAD
  // 2000, or R12 for old CAM software (the choice kept with the one-bend
  // form's).
  const blankVersion = el('select', { id: 'p-flan-format', 'aria-label': W.blank.title, title: W.blank.title },
    ...W.blank.versions.map((v, i) => el('option', { value: i ? 'r12' : 'r2000', text: v })));
  const drawing = named(el('div', { role: 'img' }), 'dessin');
  const notCurrent = el('div', { className: 'p-stale', hidden: true, text: W.notCurrent, 'aria-hidden': 'true' });
  const lines = el('table', { id: 'p-lignes', className: 'p-table' });
  const list = named(el('table', { className: 'p-table' }), 'liste');
  const listBody = el('tbody');
  const results = named(el('table', { className: 'p-table', tabindex: '0' }), 'resultats');
  const resultsBody = el('tbody');
  const head = (labels, tips = []) => el('thead', {}, el('tr', {}, ...labels.map((l, i) => el('th', { scope: 'col', title: tips[i] || undefined, text: l }))));
  list.append(head(W.listHeaders), listBody);
  results.append(head(W.resultHeaders, W.resultTips), resultsBody);

  root.setAttribute('aria-labelledby', 'p-titre');
  root.append(
    el('header', { className: 'p-head' },
      el('a', { id: 'p-retour', href: '#', text: '← ' + pageTitle }),
      el('h1', { id: 'p-titre', text: W.title })),
    el('div', { className: 'p-out' },
      el('div', { className: 'p-readout' },
        el('span', { className: 'p-label', text: W.readoutLabel, 'aria-hidden': 'true' }),
        el('div', { className: 'p-box' }, readout, el('span', { className: 'p-badge', 'aria-hidden': 'true', hidden: true, text: '!' }))),
      el('div', { className: 'p-reason', 'aria-hidden': 'true', hidden: true, 'data-for': 'de' }),
      warnings,
      el('div', { className: 'p-drawing' }, drawing, notCurrent)),
    el('div', { className: 'p-lines p-scroll' }, lines),
    el('div', { className: 'p-in' },
      el('div', { className: 'p-inputs' },
        row('ep', field('ep', { inputmode: 'decimal' })),
        row('ray', field('ray', { inputmode: 'decimal' })),
        row('fibre', choice('fibre', W.fibres, W.fibreWords)),
        row('k', field('k', { inputmode: 'decimal' })),
        row('cotes', choice('cotes', W.dims, W.dimsWords)),
        row('matiere', field('matiere', { list: 'p-matiere-choix' })), choices('matiere'),
        row('ve', field('ve', { list: 'p-ve-choix', inputmode: 'decimal' })), choices('ve'),
        readOnly('veretenu'),
        row('largeur', field('largeur', { inputmode: 'decimal' })),
        readOnly('masse'),
        row('profil', field('profil', { placeholder: '40 90 100 90 40' }))),
      el('label', { className: 'p-list-label', for: 'p-liste', text: words.liste.label }),
      el('div', { className: 'p-list p-scroll' }, list),
      el('div', { className: 'p-buttons' }, button('ajouter'), button('inserer'), button('supprimer')),
      el('div', { className: 'p-buttons' }, button('nouveau'), button('copier'), button('imprimer')),
      el('div', { className: 'p-buttons' }, button('flan'), blankVersion),
      el('div', { className: 'p-buttons' }, button('copierpliage'), button('imprimerpliage'), button('atelier'))),
    el('div', { className: 'p-res' }, el('div', { className: 'p-label', text: words.resultats.label }),
      el('div', { className: 'p-scroll' }, results)));
  const sheetPage = el('div', { id: 'p-sheet', 'aria-hidden': 'true' });
  // The bending sheet as printed: the module's HTML of it.
  const bendingPage = el('div', { id: 'p-fiche', 'aria-hidden': 'true' });
  document.body.append(sheetPage, bendingPage);

  // -------------------------------------------------------------------------
  // The list of flanges and bends: a row per flange with the bend after it,
  // kept in step with the « Profil » text both ways by the module.
  let rows = [];
  let currentRow = -1;  // the row of the cell last focused
  const cellId = (r, c) => `p-cell-${r}-${c}`;
  function cellControl(r, c) {
    let e;
    if (c === 3) {
      e = el('select', {}, ...W.sides.map((s) => el('option', { value: s, text: s })));
      e.title = W.sideTip;
    } else {
      e = el('input', { type: 'text', inputmode: c === 0 ? 'decimal' : 'text', autocomplete: 'off', spellcheck: 'false' });
    }
    e.id = cellId(r, c);
    e.tabIndex = -1;
    e.dataset.row = r;
    e.dataset.col = c;
    e.setAttribute('aria-label', `${W.listHeaders[c]} ${r + 1}`);
    return e;
  }
  const cells = [];  // the list's controls, by row and column
  function showRows(next) {
    const counted = next.length !== rows.length;
    rows = next;
    while (listBody.rows.length > rows.length) {
      listBody.lastChild.remove();
      cells.pop();
    }
    while (listBody.rows.length < rows.length) {
      const r = listBody.rows.length;
      cells.push(W.listHeaders.map((_, c) => cellControl(r, c)));
      listBody.append(el('tr', {}, ...cells[r].map((e) => el('td', {}, e))));
    }
    rows.forEach((texts, r) => texts.forEach((text, c) => {
      const e = cells[r][c];
      if (counted) {
        const editable = Module.profileEditable(rows.length, r, c);
        if (e.hidden === editable) e.hidden = !editable;
      }
      if (e.value !== text && !(c === 3 && text === '')) e.value = text;
    }));
    if (rows.length) rove(cells[Math.min(Math.max(roving[0], 0), rows.length - 1)][roving[1]]);
  }
  // The list is one stop of Tab, at its current cell; the arrows Up and Down
  // move between rows, Enter along them.
  let roving = [0, 0];
  function rove(e) {
    if (e.hidden) e = cells[Number(e.dataset.row)][0];
    for (const old of listBody.querySelectorAll('[tabindex="0"]')) if (old !== e) old.tabIndex = -1;
    if (e.tabIndex !== 0) e.tabIndex = 0;
    roving = [Number(e.dataset.row), Number(e.dataset.col)];
  }
  const listRows = () => rows.map((texts, r) => texts.map((_, c) => (cells[r][c].hidden ? '' : cells[r][c].value)));
  const fillList = () => showRows(JSON.parse(Module.profileRows($('profil').value)));
  function listEdited() {
    rows = listRows();
    const text = Module.profileText(rows);
    $('profil').value = text;
    profile.set('profil', text);
    refresh();
  }
  function setRows(next, current) {
    showRows(next);
    listEdited();
    if (current >= 0 && current < rows.length) focusCell(current, 0);
  }
  function focusCell(r, c) {
    const e = cells[r][c];
    e.focus();
    if (e.select) e.select();
  }
  const appendRow = () => { const next = JSON.parse(Module.profileAppendRow(listRows())); setRows(next, next.length - 1); };
  const insertRow = () => {
    const at = Math.max(0, currentRow);
    const next = JSON.parse(Module.profileInsertRow(listRows(), at));
    setRows(next, Math.min(at, next.length - 1));
  };
  const removeRow = () => {
    if (currentRow < 0 || currentRow >= rows.length) return;
    const next = JSON.parse(Module.profileRemoveRow(listRows(), currentRow));
    setRows(next, Math.min(currentRow, next.length - 1));
  };

  // -------------------------------------------------------------------------
  // Every change recomputes at once: the selects, the read-out, the marks,
  // the bend lines, the results and the drawing; the profile is kept.
  let state = null;
  function refresh() {
    state = JSON.parse(profile.state());
    // Only what changed is written: a write, even of the same text, makes the
    // browser lay the view out again.
    const put = (e, key, v) => { if (e[key] !== v) e[key] = v; };
    put($('fibre'), 'value', state.fibre);
    put($('cotes'), 'value', state.cotes);
    put(readoutText, 'data', state.de);
    // Heard with its length, as the one-bend read-out.
    if (readout.getAttribute('aria-label') !== state.deName) readout.setAttribute('aria-label', state.deName);
    applyMarks();
    showShop();
    fillResults();
    draw();
    save();
  }

  function applyMarks() {
    for (const name of MARKED) {
      const mark = state.marks[name];
      const target = $(name);
      const box = target.parentElement;
      if (target.dataset.mark === mark) continue;
      target.dataset.mark = mark;
      box.classList.toggle('marked', mark !== '');
      box.querySelector('.p-badge').hidden = mark === '';
      const reason = root.querySelector(`.p-reason[data-for="${name}"]`);
      reason.textContent = mark;
      reason.hidden = mark === '';
      const description = target.dataset.description || '';
      const full = mark ? (description ? mark + ' ' + description : mark) : description;
      if (full) target.setAttribute('aria-description', full); else target.removeAttribute('aria-description');
      target.title = mark ? (description ? mark + '\n' + description : mark) : description;
    }
    const cellMarks = new Map();
    for (const [r, c, reason] of state.cells) if (cells[r]?.[c]) cellMarks.set(cells[r][c], reason);
    for (const e of listBody.querySelectorAll('.marked')) {
      if (cellMarks.has(e)) continue;
      e.classList.remove('marked');
      e.removeAttribute('title');
      e.removeAttribute('aria-description');
    }
    for (const [e, reason] of cellMarks) {
      if (e.title === reason && e.classList.contains('marked')) continue;
      e.classList.add('marked');
      e.title = reason;
      e.setAttribute('aria-description', reason);
    }
    const stale = !(state.shown && !state.current);
    if (notCurrent.hidden !== stale) notCurrent.hidden = stale;
  }

  // A table's rows stay from key to key, each cell with its one text node,
  // kept here by row: only the texts that changed are written, in place (a
  // new node would be laid out afresh, and a changed column would move every
  // row's).
  const tableTexts = new Map();  // tbody -> [[text node of each cell] of each row]
  function fillTable(body, data, columns) {
    if (!tableTexts.has(body)) tableTexts.set(body, []);
    const texts = tableTexts.get(body);
    while (texts.length > data.length) {
      body.lastChild.remove();
      texts.pop();
    }
    while (texts.length < data.length) {
      const row = columns.map(() => document.createTextNode(''));
      body.append(el('tr', {}, el('th', { scope: 'row' }, row[0]), ...row.slice(1).map((t) => el('td', {}, t))));
      texts.push(row);
    }
    data.forEach((cells, r) => {
      const row = texts[r];
      columns.forEach((c, i) => { if (row[i].data !== cells[c]) row[i].data = cells[c]; });
    });
  }
  lines.append(head([0, 3, 4].map((c) => W.resultHeaders[c]), [0, 3, 4].map((c) => W.resultTips[c])), el('tbody'));
  // The shop's lists, the V used, the mass and the warnings.
  let warned = null;
  function showShop() {
    for (const [name, list] of [['matiere', state.materials], ['ve', state.dies]]) {
      const data = document.getElementById(id(name) + '-choix');
      const texts = list.filter((t) => t !== '');
      if (data.dataset.choices === texts.join('\n')) continue;
      data.dataset.choices = texts.join('\n');
      data.replaceChildren(...texts.map((t) => el('option', { value: t })));
    }
    const put = (e, v) => { if (e.textContent !== v) e.textContent = v; };
    put($('veretenu'), state.veretenu);
    put($('masse'), state.masse);
    const text = state.warnings.join('\n');
    if (warned === text) return;
    warned = text;
    warnings.replaceChildren(...state.warnings.map((w) => el('p', { text: W.warningSign + w })));
    warnings.hidden = text === '';
    warnings.classList.remove('open');
  }
  // On a phone the warnings take one line until tapped.
  warnings.addEventListener('click', () => warnings.classList.toggle('open'));

  function fillResults() {
    fillTable(resultsBody, state.results, W.resultHeaders.map((_, i) => i));
    fillTable(lines.tBodies[0], state.results.filter((r) => r[3] !== ''), [0, 3, 4]);
    const none = !state.results.some((r) => r[3] !== '');
    if (lines.hidden !== none) lines.hidden = none;
  }

  // The drawing made for the size it is shown at, one user unit a CSS pixel:
  // crisp at any size. Shown as an image of its SVG: the browser paints it
  // without making an element of each of its hundreds of shapes.
  let drawn = '';
  const image = el('img', { alt: '' });
  drawing.append(image);
  let size = [0, 0];  // the drawing's place, as last laid out (read here, it would lay the page out at each key)
  // The SVG as a data address: only what an address cannot hold as it is is
  // escaped (%, #, line breaks, tabs), the rest read by the browser as
  // written: a third shorter than with every sign escaped, and as much less to
  // parse at each key.
  const address = (svg) => 'data:image/svg+xml;charset=utf-8,' +
    svg.replace(/[%#\r\n\t]/g, (c) => '%' + c.charCodeAt(0).toString(16).toUpperCase().padStart(2, '0'));
  let placed = [0, 0];  // the image's width and height attributes
  function drawNow() {
    const [w, h] = size;
    if (!w || !h) return false;
    const svg = profile.svg(w, h);
    if (svg === drawn) return true;
    drawn = svg;
    // The image's size written only when it changes (reading it back would
    // lay the page out).
    if (w !== placed[0] || h !== placed[1]) {
      placed = [w, h];
      image.width = w;
      image.height = h;
    }
    image.src = address(svg);
    return true;
  }
  // Drawn at most once a frame: the first change after a frame draws at once,
  // with the results; a change coming before that frame is painted (keys
  // faster than frames) draws in the frame's own callback, still before it is
  // painted.
  let framed = false;  // drawn since the last frame
  let owed = false;  // a change not drawn yet, for the frame's callback
  function draw() {
    if (framed) {
      owed = true;
      return;
    }
    if (!drawNow()) return;
    framed = true;
    requestAnimationFrame(() => {
      framed = false;
      if (owed) {
        owed = false;
        drawNow();
      }
    });
  }
  new ResizeObserver(([entry]) => {
    size = [Math.floor(entry.contentRect.width), Math.floor(entry.contentRect.height)];
    if (state) drawNow();
  }).observe(drawing);

  // -------------------------------------------------------------------------
  // The last profile is kept in the browser: written once the typing pauses,
  // and when the page goes away.
  let saving = 0;
  let changed = false;
  function save() {
    changed = true;
    if (!saving) saving = setTimeout(store, 300);
  }
  function store() {
    clearTimeout(saving);
    saving = 0;
    if (!changed) return;
    changed = false;
    const t = state.texts;
    try {
      localStorage.setItem(STORE, JSON.stringify({ texte: t.profil, ep: t.ep, ray: t.ray, k: t.k, largeur: t.largeur,
        matiere: t.matiere, ve: t.ve, fibre: state.fibre, cotes: state.cotes }));
    } catch (_) { /* storage refused: nothing kept */ }
  }
  window.addEventListener('pagehide', store);
  document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'hidden') store(); });
  function load() {
    let kept = null;
    try { kept = JSON.parse(localStorage.getItem(STORE)); } catch (_) { kept = null; }
    if (kept && typeof kept.texte === 'string') {
      profile.set('ep', String(kept.ep ?? ''));
      profile.set('ray', String(kept.ray ?? ''));
      profile.set('k', String(kept.k ?? ''));
      profile.set('largeur', String(kept.largeur ?? ''));
      profile.set('matiere', String(kept.matiere ?? ''));
      profile.set('ve', String(kept.ve ?? ''));
      profile.set('fibre', String(kept.fibre ?? ''));
      profile.set('cotes', String(kept.cotes ?? ''));
      profile.set('profil', kept.texte);
    }
    blankVersion.value = window.ppp.blankSettings().version === 'r12' ? 'r12' : 'r2000';
    showInputs();
  }
  function showInputs() {
    const texts = JSON.parse(profile.state()).texts;
    for (const name of INPUTS) $(name).value = texts[name];
    fillList();
    refresh();
  }
  function newProfile() {
    profile.reset();
    showInputs();
    $('profil').focus();
  }

  // -------------------------------------------------------------------------
  // The sheet: copied as text and HTML, printed through the print style
  // (the one-bend sheet's header lines, the drawing, the tables).
  function copySheet() { return window.ppp.copyTexts(profile.sheetText(), profile.sheetHtml()); }
  const frenchDate = window.ppp.frenchDate;
  function renderSheet() {
    const s = JSON.parse(profile.sheet());
    // A table; the bends' and flanges' have their column titles first.
    const table = (data, cls, titled = true) => el('table', { className: cls },
      ...data.map((cells, i) => el('tr', {}, ...cells.map((c) => el(i === 0 && titled ? 'th' : 'td', { text: c })))));
    sheetPage.textContent = '';
    sheetPage.append(
      el('div', { className: 'head' }, el('h1', { text: s.title }),
        el('div', { className: 'date', text: Module.sheetDatePrefix() + frenchDate(new Date()) })),
      el('div', { className: 'header' }, ...s.header.map((l) => el('div', { className: 'item' },
        el('span', { className: 'label', text: l }), el('span', { className: 'line' })))));
    if (s.warning) sheetPage.append(el('div', { className: 'warning', text: s.warning }));
    const picture = el('div', { className: 'drawing' });
    picture.innerHTML = profile.svg(680, 420, true);
    sheetPage.append(table(s.lines, 'lines', false), picture);
    if (s.bends.length) sheetPage.append(table(s.bends, 'bends'));
    if (s.bendsNote) sheetPage.append(el('p', { className: 'note', text: s.bendsNote }));
    if (s.flanges.length) sheetPage.append(table(s.flanges, 'flanges'));
    sheetPage.append(el('div', { className: 'foot', text: Module.sheetFooter() }));
  }
  function printSheet() {
    renderSheet();
    window.print();
  }
  window.addEventListener('beforeprint', () => {
    if (!printingBending) document.body.classList.remove('fiche-pliage');
    // From the « Atelier » too, the profile's sheet is the one printed.
    if (shown() || atelierOpen()) renderSheet();
  });

  // The bending sheet (« Fiche de pliage »): copied as text and HTML, printed
  // as the module writes it in HTML (its texts escaped there), alone on the
  // page (the print style shows it instead of the profile sheet).
  function copyBending() { return window.ppp.copyTexts(profile.bendingText(), profile.bendingHtml()); }
  let printingBending = false;
  function printBending() {
    const html = new DOMParser().parseFromString(profile.bendingHtml(), 'text/html');
    bendingPage.replaceChildren(...[...html.body.childNodes].map((n) => document.importNode(n, true)));
    document.body.classList.add('fiche-pliage');
    printingBending = true;
    window.print();
  }
  window.addEventListener('afterprint', () => {
    printingBending = false;
    document.body.classList.remove('fiche-pliage');
  });

  // The blank as a DXF file, downloaded (app.js offers it), or why there is
  // none, in the box that gives the focus back where it was.
  function saveBlank() {
    window.ppp.offerBlank(profile.blank(blankVersion.value === 'r12', window.ppp.blankLayers()), document.activeElement);
  }

  // -------------------------------------------------------------------------
  // The user's actions.
  for (const name of INPUTS) {
    const e = $(name);
    e.addEventListener('input', () => {
      profile.set(name, e.value);
      if (name === 'profil') fillList();
      refresh();
    });
  }
  for (const name of ['fibre', 'cotes'])
    $(name).addEventListener('change', () => { profile.set(name, $(name).value); refresh(); });
  listBody.addEventListener('input', (ev) => { if (ev.target.dataset.col !== '3') listEdited(); });
  listBody.addEventListener('change', (ev) => { if (ev.target.dataset.col === '3') listEdited(); });
  listBody.addEventListener('focusin', (ev) => {
    currentRow = Number(ev.target.dataset.row);
    rove(ev.target);
  });
  $('ajouter').addEventListener('click', appendRow);
  $('inserer').addEventListener('click', insertRow);
  $('supprimer').addEventListener('click', removeRow);
  $('nouveau').addEventListener('click', newProfile);
  $('copier').addEventListener('click', copySheet);
  $('imprimer').addEventListener('click', printSheet);
  $('flan').addEventListener('click', saveBlank);
  $('copierpliage').addEventListener('click', copyBending);
  $('imprimerpliage').addEventListener('click', printBending);
  $('atelier').addEventListener('click', () => { location.hash = '#atelier'; });
  blankVersion.addEventListener('change', () => window.ppp.keepBlankSettings({ version: blankVersion.value }));

  // The next control that Tab reaches in the view.
  function moveOn(from) {
    const stops = [...root.querySelectorAll('input, select, button, [tabindex="0"]')]
      .filter((e) => !e.hidden && !e.disabled && e.tabIndex >= 0 && e.offsetParent !== null);
    const next = stops[stops.indexOf(from) + 1];
    if (next) {
      next.focus();
      if (next.select) next.select();
    }
  }
  // In the list, Enter moves on to the next cell, and from the last one adds
  // a row; Inser inserts a row before the current one, Ctrl+Suppr removes it,
  // Ctrl+Entrée adds one at the end.
  function listKey(ev, e) {
    const plain = !ev.ctrlKey && !ev.altKey && !ev.metaKey && !ev.shiftKey;
    const ctrl = ev.ctrlKey && !ev.altKey && !ev.metaKey && !ev.shiftKey;
    let act = null;
    if (ev.key === 'Insert' && plain) act = insertRow;
    else if (ev.key === 'Delete' && ctrl) act = removeRow;
    else if (ev.key === 'Enter' && ctrl) act = appendRow;
    else if ((ev.key === 'ArrowUp' || ev.key === 'ArrowDown') && plain && e.tagName === 'INPUT') act = () => {
      const r = Number(e.dataset.row) + (ev.key === 'ArrowUp' ? -1 : 1);
      if (r >= 0 && r < rows.length) focusCell(r, cells[r][Number(e.dataset.col)].hidden ? 0 : Number(e.dataset.col));
    };
    else if (ev.key === 'Enter' && plain) act = () => {
      let r = Number(e.dataset.row), c = Number(e.dataset.col);
      do {
        if (++c >= W.listHeaders.length) { c = 0; ++r; }
      } while (r < rows.length && !Module.profileEditable(rows.length, r, c));
      if (r < rows.length) focusCell(r, c); else appendRow();
    };
    if (!act) return;
    ev.preventDefault();
    act();
  }
  root.addEventListener('keydown', (ev) => {
    const e = ev.target;
    if (e.closest('#p-liste') && e.dataset.row !== undefined) {
      listKey(ev, e);
    } else if (ev.key === 'Enter' && !ev.ctrlKey && !ev.altKey && !ev.metaKey && (e.tagName === 'INPUT' || e.tagName === 'SELECT')) {
      ev.preventDefault();
      moveOn(e);
    }
  });
  document.addEventListener('keydown', (ev) => {
    if (!shown() || !ev.ctrlKey || ev.altKey || ev.metaKey || document.getElementById('error').open) return;
    if (ev.shiftKey && ev.code === 'KeyF') {
      ev.preventDefault();
      copyBending();
    } else if (ev.shiftKey && ev.code === 'KeyI') {
      ev.preventDefault();
      printBending();
    } else if (ev.shiftKey && ev.code === 'KeyA') {
      ev.preventDefault();
      location.hash = '#atelier';
    } else if (ev.shiftKey && ev.code === 'KeyC') {
      ev.preventDefault();
      copySheet();
    } else if (!ev.shiftKey && ev.code === 'KeyP') {
      ev.preventDefault();
      printSheet();
    } else if (ev.shiftKey && ev.code === 'KeyD') {
      ev.preventDefault();
      saveBlank();
    }
  });
  // A tap into a field selects its whole text, as keyboard entry does; the
  // mouse places the caret.
  let tapInto = false;
  root.addEventListener('pointerdown', (ev) => {
    tapInto = ev.pointerType !== 'mouse' && ev.target.tagName === 'INPUT' && document.activeElement !== ev.target;
  });
  root.addEventListener('click', (ev) => {
    if (tapInto && ev.target.select) ev.target.select();
    tapInto = false;
  });

  // -------------------------------------------------------------------------
  // Showing and leaving the view (app.js follows the address's #profil, and
  // #atelier for the « Atelier », which takes the view's place).
  const atelierOpen = () => document.body.classList.contains('atelier-open');
  const shown = () => document.body.classList.contains('profil-open') && !atelierOpen();
  function show(on, atelier = false) {
    if (on && atelier) {
      openAtelier();
      return;
    }
    const wasAtelier = atelierOpen();
    if (wasAtelier) closeAtelier();
    if (on === shown() && !wasAtelier) return;
    document.body.classList.toggle('profil-open', on);
    document.documentElement.classList.toggle('profil-open', on);
    root.hidden = !on;
    if (on) {
      document.title = W.title;
      window.scrollTo(0, 0);
      $('profil').focus({ preventScroll: true });
      // The address #profil names the view, not the field: a reload must not
      // leave the page scrolled to the field once it has loaded.
      if (document.readyState !== 'complete')
        window.addEventListener('load', () => { if (shown()) window.scrollTo(0, 0); }, { once: true });
    } else {
      document.title = pageTitle;
    }
  }
  // -------------------------------------------------------------------------
  // The shop (« Atelier »): its three files' bytes kept in the browser, read
  // into the module's tables at start. Files that cannot be read leave the
  // shipped defaults in use, and stay as they are until the shop is edited.
  const SHOP_STORE = 'prise-par-pli:atelier';
  const SW = JSON.parse(Module.shop.words());
  let shopStatus = '';
  function loadShop() {
    let kept = null;
    try { kept = JSON.parse(localStorage.getItem(SHOP_STORE)); } catch (_) { kept = null; }
    if (!kept || typeof kept !== 'object') return;
    for (const [t, table] of SW.tables.entries()) {
      if (typeof kept[table.file] !== 'string') continue;
      const why = Module.shop.import(t, Uint8Array.from(kept[table.file], (c) => c.charCodeAt(0)));
      if (why) {
        Module.shop.defaults();
        shopStatus = SW.readRefused + why;
        break;
      }
    }
    if (!shopStatus) shopStatus = SW.keptInBrowser;
    Module.shop.check();
  }
  // The « Atelier » (atelier.js, fetched the first time it is opened).
  let atelierLoading = null;
  function openAtelier() {
    document.body.classList.add('profil-open', 'atelier-open');
    document.documentElement.classList.add('profil-open');
    root.hidden = true;
    if (!atelierLoading) atelierLoading = new Promise((resolve, reject) => {
      const s = el('script', { src: 'atelier.js' });
      s.onload = resolve;
      s.onerror = reject;
      document.body.append(s);
    });
    return atelierLoading.then(() => { if (atelierOpen()) window.pppAtelier.show(true); });
  }
  function closeAtelier() {
    document.body.classList.remove('atelier-open');
    if (window.pppAtelier) window.pppAtelier.show(false);
  }
  // The shop the tables last gave that passed (none: the replay's folder
  // that could not be read), then everything recomputed.
  function useShop(none = false) {
    profile.useShop(none);
    refresh();
  }

  loadShop();
  profile.useShop();
  load();
  clearTimeout(saving);  // what was kept is kept already
  saving = 0;
  changed = false;
  root.dataset.ready = 'true';
  window.pppProfile = { show, profile, refresh, useShop, el, shopWords: SW, shopStore: SHOP_STORE,
    shopStatus: () => shopStatus, state: () => state, words: W };
})();
