// The « Atelier » (index.html#atelier): the shop's three tables (materials,
// V-dies, measured bends) edited in place, each imported from and exported to
// the batch tool's file, and « Mesurer un pli ». It only maps, as the profile
// view: the tables, their check, their files and every word are the module's
// (the « Atelier » window's model); here they are placed and bound. Every
// edit is checked at once: a shop that passes is kept in the browser (the
// three files' bytes) and used by the profile view; a refused cell marks its
// row, says why in the status line, and nothing is kept until it is mended.
// Loaded by profile.js the first time the « Atelier » is opened.
'use strict';

(function () {
  const Module = window.ppp.Module;
  const P = window.pppProfile;
  const SW = P.shopWords;
  const shop = Module.shop;

  const el = P.el;  // an element with its attributes and children, as the profile view makes them
  const button = (id, text, attrs = {}) => el('button', { type: 'button', id, text, ...attrs });

  // -------------------------------------------------------------------------
  // The section: its title and way back, the three tables with their
  // commands, « Mesurer un pli… », the status line.
  const root = el('section', { id: 'atelier', 'aria-labelledby': 'a-titre', hidden: true });
  const status = el('p', { id: 'a-' + SW.statusName, role: 'status', 'aria-live': 'polite' });
  const tables = SW.tables.map((t, i) => {
    const body = el('tbody');
    const table = el('table', { id: 'a-' + t.name, className: 'p-table', 'aria-labelledby': `a-${t.name}-titre` },
      el('thead', {}, el('tr', {}, ...t.headers.map(([h, tip]) => el('th', { scope: 'col', title: tip, text: h })))),
      body);
    // The import: a file input, shown as the command's button (its label).
    const file = el('input', { type: 'file', id: `a-${SW.importName}-${t.name}`, accept: '.csv,text/csv',
      className: 'a-file' });
    const part = el('div', { className: 'a-part' },
      el('h2', { id: `a-${t.name}-titre`, text: t.title }),
      el('div', { className: 'p-scroll' }, table),
      el('div', { className: 'p-buttons' },
        button(`a-${SW.addRowName}-${t.name}`, SW.addRow),
        button(`a-${SW.removeRowName}-${t.name}`, SW.removeRow),
        el('label', { className: 'a-import', for: file.id }, file, el('span', { text: SW.import })),
        button(`a-${SW.exportName}-${t.name}`, SW.export)));
    return { index: i, words: t, body, part, file, current: -1 };
  });
  root.append(
    el('header', { className: 'p-head' },
      el('a', { id: 'a-retour', href: '#profil', text: '← ' + P.words.title }),
      el('h1', { id: 'a-titre', text: SW.title })),
    ...tables.map((t) => t.part),
    el('div', { className: 'p-buttons' }, button('a-' + SW.measureName, SW.measure)),
    status);

  // « Mesurer un pli »: the piece's eight fields, v as it is typed, the
  // command that stores it.
  const pieceFields = SW.piece.map(([name, label, description]) => el('input', {
    type: 'text', id: name, autocomplete: 'off', spellcheck: 'false', title: description, 'aria-description': description,
  }));
  const measured = el('output', { id: SW.measureResultName, role: 'status', 'aria-live': 'polite' });
  const dialog = el('dialog', { id: 'a-mesure', 'aria-labelledby': 'a-mesure-titre' },
    el('h2', { id: 'a-mesure-titre', text: SW.measureTitle }),
    el('p', { className: 'a-note', text: SW.measureNote }),
    el('div', { className: 'p-inputs' }, ...pieceFields.flatMap((f, i) => [
      el('label', { for: f.id, text: SW.piece[i][1] }), f])),
    measured,
    el('div', { className: 'p-buttons' }, button(SW.measureStoreName, SW.measureStore),
      button('a-fermer', SW.close)));
  document.body.append(root, dialog);

  // -------------------------------------------------------------------------
  // The tables as the module holds them; a refused cell's row marked.
  const cellId = (t, r, c) => `a-${t.words.name}-${r}-${c}`;
  function fill(t) {
    const rows = JSON.parse(shop.rows(t.index));
    while (t.body.rows.length > rows.length) t.body.lastChild.remove();
    while (t.body.rows.length < rows.length) {
      const r = t.body.rows.length;
      t.body.append(el('tr', {}, ...t.words.headers.map(([h], c) => el('td', {}, el('input', {
        type: 'text', id: cellId(t, r, c), autocomplete: 'off', spellcheck: 'false', 'aria-label': `${h} ${r + 1}`,
        'data-row': r, 'data-col': c,
      })))));
    }
    rows.forEach((cells, r) => cells.forEach((text, c) => {
      const e = document.getElementById(cellId(t, r, c));
      if (e.value !== text) e.value = text;
    }));
  }
  let refused = null;  // {table, row, why} of the check last made, or null
  function mark() {
    for (const e of root.querySelectorAll('tr.marked')) {
      e.classList.remove('marked');
      e.removeAttribute('title');
      for (const i of e.querySelectorAll('input')) i.removeAttribute('aria-invalid');
    }
    if (!refused) return;
    const tr = tables[refused.table].body.rows[refused.row];
    if (!tr) return;
    tr.classList.add('marked');
    tr.title = refused.why;
    for (const i of tr.querySelectorAll('input')) i.setAttribute('aria-invalid', 'true');
  }
  const say = (text) => { if (status.textContent !== text) status.textContent = text; };

  // After every edit: the tables checked; a shop that passes is used and kept.
  function edited() {
    const c = JSON.parse(shop.check());
    refused = c.table >= 0 ? c : null;
    mark();
    if (refused) {
      say(refused.why);
      return;
    }
    P.useShop();
    keep();
  }
  // The three files' bytes, one character a byte, in the browser's storage.
  const binary = (bytes) => {
    let s = '';
    for (let i = 0; i < bytes.length; i += 8192) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    return s;
  };
  function keep() {
    const files = {};
    for (const t of tables) files[t.words.file] = binary(shop.export(t.index).file);
    try {
      localStorage.setItem(P.shopStore, JSON.stringify(files));
      say(SW.keptInBrowser);
    } catch (_) {
      // Nothing lost: the tables and the profile view keep the shop meanwhile.
      say(SW.notKept + SW.browserRefused);
    }
  }

  // -------------------------------------------------------------------------
  // The user's actions.
  for (const t of tables) {
    t.body.addEventListener('input', (ev) => {
      const e = ev.target;
      shop.set(t.index, Number(e.dataset.row), Number(e.dataset.col), e.value);
      edited();
    });
    t.body.addEventListener('focusin', (ev) => { t.current = Number(ev.target.dataset.row); });
    document.getElementById(`a-${SW.addRowName}-${t.words.name}`).addEventListener('click', () => {
      shop.addRow(t.index);
      fill(t);
      edited();
      document.getElementById(cellId(t, t.body.rows.length - 1, 0)).focus();
    });
    document.getElementById(`a-${SW.removeRowName}-${t.words.name}`).addEventListener('click', () => {
      if (t.current < 0 || t.current >= t.body.rows.length) return;
      shop.removeRow(t.index, t.current);
      fill(t);
      edited();
      const r = Math.min(t.current, t.body.rows.length - 1);
      if (r >= 0) document.getElementById(cellId(t, r, 0)).focus();
    });
    // A file imported replaces the table when the whole file can be used;
    // else the status line says why and the table stays. Counted once read
    // (data-imports), for whoever waits for it.
    t.file.addEventListener('change', async () => {
      const f = t.file.files[0];
      if (!f) return;
      try {
        const why = shop.import(t.index, new Uint8Array(await f.arrayBuffer()));
        if (why) {
          say(SW.importRefused + why);
        } else {
          fill(t);
          edited();
        }
      } finally {
        t.file.value = '';
        root.dataset.imports = String(Number(root.dataset.imports || 0) + 1);
      }
    });
    document.getElementById(`a-${SW.exportName}-${t.words.name}`).addEventListener('click', (ev) => {
      window.ppp.offerBlank(shop.export(t.index), ev.currentTarget, t.words.file);
    });
  }

  // « Mesurer un pli… »: the piece starts from the profile's material,
  // thickness and V; v shown as it is typed; stored on confirmation.
  const pieceTexts = () => pieceFields.map((f) => f.value);
  function measure() {
    const m = JSON.parse(shop.measure(pieceTexts()));
    if (measured.textContent !== m.text) measured.textContent = m.text;
    pieceFields.forEach((f, i) => {
      if (i === m.refused) f.setAttribute('aria-invalid', 'true'); else f.removeAttribute('aria-invalid');
    });
  }
  dialog.addEventListener('input', measure);
  document.getElementById('a-' + SW.measureName).addEventListener('click', () => {
    const t = P.state().texts;
    [t.matiere, t.ep, t.ve].forEach((v, i) => { if (pieceFields[i].value === '') pieceFields[i].value = v; });
    measure();
    dialog.showModal();
    pieceFields[0].focus();
  });
  document.getElementById(SW.measureStoreName).addEventListener('click', () => {
    if (shop.putMeasure(pieceTexts()) < 0) {
      measure();
      return;
    }
    fill(tables[2]);
    edited();
    dialog.close();
  });
  document.getElementById('a-fermer').addEventListener('click', () => dialog.close());

  // -------------------------------------------------------------------------
  function show(on) {
    root.hidden = !on;
    if (!on) {
      if (dialog.open) dialog.close();
      return;
    }
    document.title = SW.title;
    tables.forEach(fill);
    const c = JSON.parse(shop.check());
    refused = c.table >= 0 ? c : null;
    mark();
    say(refused ? refused.why : P.shopStatus());
    window.scrollTo(0, 0);
    document.getElementById('a-retour').focus({ preventScroll: true });
  }
  root.dataset.ready = 'true';
  window.pppAtelier = { show };
})();
