// The calculator's page. It only maps, like the windows: the elements are
// built from the form's description (places, sizes, fonts, words), every
// user action goes to the form as the action the form expects, and every
// text, check and focus the form writes comes back through the view below.
// Nothing here computes.
'use strict';

(function () {
  const byId = (id) => document.getElementById(id);
  const formElement = () => byId('Form1');
  let form = null;
  let layout = null;
  const controls = {};  // name -> the element that shows it (an input for fields and radios)

  // -------------------------------------------------------------------------
  // The view: what the form writes, and its marks (a field not read as
  // written, a result not up to date), mirrored onto the field or the read-out.
  const pendingErrors = [];
  let posted = 0;  // the form's posted messages not yet run (the tests wait for none)
  const view = {
    text(name, text) {
      const e = controls[name];
      if (e.value !== text) e.value = text;
      e.setSelectionRange(0, 0);  // a written text shows from its start
      echo(name);
      sheetChanged();
    },
    readout(text, accessibleName) {
      const de = controls.de;
      // Its one text node rewritten in place, rather than replaced.
      if (de.firstChild && de.firstChild === de.lastChild && de.firstChild.nodeType === Node.TEXT_NODE) {
        if (de.firstChild.data !== text) de.firstChild.data = text;
      } else {
        de.textContent = text;
      }
      if (de.getAttribute('aria-label') !== accessibleName) de.setAttribute('aria-label', accessibleName);
      sheetChanged();
    },
    checked(name, checked) {
      controls[name].checked = checked;
      sheetChanged();
    },
    focus(name) {
      const e = controls[name];
      if (!e || document.activeElement === e) return;
      if (byId('error').open) return;  // the box gives the focus back when it closes
      e.focus({ preventScroll: true });
      // Entering a field from the keyboard or by the program selects its whole text.
      if (e.type === 'text') e.select();
    },
    error(message) {
      pendingErrors.push(message);
      if (!byId('error').open) showNextError();
    },
    post() {
      ++posted;
      setTimeout(() => {
        try {
          form.runPosted();
        } finally {
          --posted;
        }
      }, 0);
    },
    marks() {
      applyMarks();
    },
  };

  // -------------------------------------------------------------------------
  // The marks, as the window shows them: a red frame and a "!" badge on the
  // field or the read-out panel (seen without colour alone), a tint in a
  // field, the form's words first in the tooltip and in the accessible
  // description. The words are the form's; only their places are the page's.
  // The reason is also written out: always under the field on a narrow
  // screen, and in a bubble under the field or the read-out after a tap on it
  // or on its badge.
  const marked = {};  // name -> the words shown ('' when not marked)
  const badges = {};  // name -> the badge element
  const reasons = {};  // name -> the element that writes the reason out
  const values = {};  // name -> the field's value on the drawing
  let reasonShown = null;  // the name whose reason is in a bubble
  function showReason(name) {
    if (reasonShown && reasons[reasonShown]) reasons[reasonShown].classList.remove('shown');
    reasonShown = name && marked[name] ? name : null;
    if (reasonShown) reasons[reasonShown].classList.add('shown');
  }
  // The field's text on the drawing.
  function echo(name) {
    const t = values[name];
    if (!t) return;
    const v = controls[name].value.trim();
    if (t.textContent !== v) t.textContent = v;
  }
  function fieldTitle(name) {
    const e = controls[name];
    return form.fieldToolTip(name, e.scrollWidth > e.clientWidth);
  }
  // A marked field's tooltip holds its text when the field is too narrow for
  // it: after an edit, rewritten in the frame's callback, where reading the
  // field's width lays out once what the frame lays out anyway, instead of in
  // the key's handler, where it would lay the page out an extra time.
  let titlesOwed = false;
  function retitle() {
    if (titlesOwed || !Object.keys(marked).some((name) => marked[name] && name !== 'de')) return;
    titlesOwed = true;
    requestAnimationFrame(() => {
      titlesOwed = false;
      for (const name of Object.keys(marked)) if (marked[name] && name !== 'de') controls[name].title = fieldTitle(name);
    });
  }
  let marksShown = '';  // the marks as last applied, as the form wrote them
  function applyMarks() {
    if (!form || !layout) return;
    const written = form.marks();
    if (written === marksShown) {
      retitle();  // the same marks; the texts may have changed
      return;
    }
    marksShown = written;
    for (const m of JSON.parse(written)) {
      const isReadout = m.name === 'de';
      const target = isReadout ? byId('Panel1') : controls[m.name];
      if (marked[m.name] === m.mark) {
        if (m.mark && !isReadout) retitle();  // the text may have changed
        continue;
      }
      marked[m.name] = m.mark;
      target.classList.toggle('marked', m.mark !== '');
      badges[m.name].hidden = m.mark === '';
      reasons[m.name].textContent = m.mark;
      reasons[m.name].hidden = m.mark === '';
      if (values[m.name]) values[m.name].classList.toggle('marked', m.mark !== '');
      if (reasonShown === m.name && !m.mark) showReason(null);
      if (isReadout) {
        controls.de.setAttribute('aria-description', m.description);
        target.title = form.readoutToolTip();
      } else {
        target.setAttribute('aria-description', m.description);
        target.title = m.mark ? fieldTitle(m.name) : '';
      }
    }
  }

  // -------------------------------------------------------------------------
  // The error box: modal, the form's message, one OK button; closing it gives
  // the focus back to the form's active control.
  let caret = null;  // the selection in the field that had the focus when the box opened
  let giveBack = null;  // where the box gives the focus back when not to the form (the profile view)
  // A message of the page's own in the same box (why there is no blank).
  function tell(message, back) {
    giveBack = back || null;
    view.error(message);
  }
  function showNextError() {
    const dialog = byId('error');
    const a = document.activeElement;
    if (!dialog.open && a && a.type === 'text') caret = [a, a.selectionStart, a.selectionEnd];
    byId('error-text').textContent = pendingErrors.shift();
    dialog.showModal();
    byId('error-ok').focus();
  }
  byId('error').addEventListener('close', () => {
    if (pendingErrors.length) {
      showNextError();
      return;
    }
    if (giveBack) {
      giveBack.focus({ preventScroll: true });
      giveBack = null;
      return;
    }
    const e = controls[form.active()];
    if (!e) return;
    e.focus({ preventScroll: true });
    if (caret && caret[0] === e) e.setSelectionRange(caret[1], caret[2]);
    caret = null;
  });

  // -------------------------------------------------------------------------
  // The user's actions.
  const isPlainKey = (ev) => !ev.ctrlKey && !ev.altKey && !ev.metaKey;

  // Keys every control shares: Tab, Shift+Tab, and Alt+F to the neutral fibre.
  function commonKey(ev) {
    // WebKitGTK names Shift+Tab's key (ISO_Left_Tab) "Unidentified", on the Tab key.
    const tab = ev.key === 'Tab' || (ev.key === 'Unidentified' && ev.code === 'Tab');
    if (tab && !ev.ctrlKey && !ev.altKey && !ev.metaKey) {
      ev.preventDefault();
      form.tab(!ev.shiftKey);
      return true;
    }
    if (ev.altKey && !ev.ctrlKey && !ev.metaKey && ev.code === 'KeyF') {
      ev.preventDefault();
      form.focusFibre();
      return true;
    }
    return false;
  }

  // The character a key types, as the form's OnKeyPress sees it (Enter is
  // carriage return); 0 for keys that type nothing.
  function characterOf(ev) {
    if (!isPlainKey(ev) || ev.isComposing) return 0;
    if (ev.key === 'Enter') return 13;
    return ev.key.length === 1 ? ev.key.charCodeAt(0) : 0;
  }

  // On a touch screen a comma enters the decimal point: the French decimal
  // keypads of phones have no other separator. A desktop keyboard keeps the
  // form's reading of a comma (marked).
  const touchScreen = window.matchMedia('(pointer: coarse)');
  const COMMA = 0x2c, POINT = 0x2e;

  function onFieldKey(ev) {
    if (commonKey(ev)) return;
    const name = ev.currentTarget.id;
    const typed = characterOf(ev);
    if (!typed) return;
    const key = typed === COMMA && touchScreen.matches ? POINT : typed;
    const out = form.keyPress(name, key);
    if (out === typed) return;
    ev.preventDefault();
    // The handler typed another character: one editing action, as typed.
    if (out !== 0) document.execCommand('insertText', false, String.fromCharCode(out));
  }

  function onFibreKey(ev) {
    if (commonKey(ev)) return;
    const name = ev.currentTarget.id;
    if (isPlainKey(ev) && ['ArrowUp', 'ArrowLeft', 'ArrowDown', 'ArrowRight'].includes(ev.key)) {
      ev.preventDefault();
      form.arrow(ev.key === 'ArrowDown' || ev.key === 'ArrowRight');
      return;
    }
    const key = characterOf(ev);
    if (!key) return;
    const out = form.keyPress(name, key);
    if (out === 0) {
      ev.preventDefault();  // swallowed (Enter)
    } else if (out === 0x66 || out === 0x46) {
      ev.preventDefault();  // the group's accelerator works without Alt on a button
      form.focusFibre();
    }
  }

  // -------------------------------------------------------------------------
  // Binding the page to the form. The page holds the form as first shown,
  // written at build time from the form's description (prerender.mjs); here
  // each element is bound to the live form, and shows what the form holds.
  function bind() {
    layout = JSON.parse(form.layout());
    for (const c of layout.controls) {
      if (c.kind === 'edit') {
        const e = byId(c.name);
        controls[c.name] = e;
        if (e.value !== c.text) e.value = c.text;
        e.addEventListener('keydown', onFieldKey);
        // The form writes its dependent fields and, after every edit, its
        // marks through the view (view.marks).
        e.addEventListener('input', () => {
          form.edit(c.name, e.value);
          echo(c.name);
        });
        // A touch keypad's text comes without a key: its comma the same way.
        e.addEventListener('beforeinput', (ev) => {
          if (ev.inputType !== 'insertText' || !ev.data || !ev.data.includes(',') || !touchScreen.matches) return;
          ev.preventDefault();
          document.execCommand('insertText', false, ev.data.replaceAll(',', '.'));
        });
        // A tap into a field selects its whole text, as keyboard entry does;
        // the mouse places the caret, as in the window.
        let tapInto = false;
        e.addEventListener('pointerdown', (ev) => {
          tapInto = ev.pointerType !== 'mouse' && document.activeElement !== e;
        });
        e.addEventListener('click', () => {
          if (tapInto) e.select();
          tapInto = false;
        });
        e.addEventListener('pointerenter', () => { e.title = fieldTitle(c.name); });
      } else if (c.kind === 'radio') {
        const e = byId(c.name);
        controls[c.name] = e;
        e.checked = c.checked;
        e.addEventListener('keydown', onFibreKey);
        // The form decides what is checked: a click goes to it, and it checks
        // the buttons back through the view (the same states the browser set).
        // A clicked button takes the focus, as in the window (WebKit leaves it
        // where it was).
        e.addEventListener('click', () => {
          if (document.activeElement !== e) e.focus({ preventScroll: true });
          form.click(c.name);
          applyMarks();
        });
      } else if (c.name === 'de') {
        const e = byId('de');
        controls.de = e;
        if (e.textContent !== c.caption) e.textContent = c.caption;
        e.setAttribute('aria-label', c.accessibleName);
      }
    }
    const panel = byId('Panel1');
    // The badges and the reasons' places are in the page as first shown.
    for (const b of formElement().querySelectorAll('.mark-badge')) badges[b.dataset.for] = b;
    for (const r of formElement().querySelectorAll('.reason')) reasons[r.dataset.for] = r;
    for (const t of formElement().querySelectorAll('#Image1 .values text')) {
      values[t.dataset.for] = t;
      echo(t.dataset.for);
    }
    applyMarks();
    // A tap on a marked field, on a badge or on the read-out shows the
    // reason; a tap elsewhere or the focus going on hides it. A tap on a value
    // of the drawing goes to its field.
    let pointer = 'mouse';
    document.addEventListener('pointerdown', (ev) => {
      pointer = ev.pointerType;
      if (pointer === 'mouse') return;
      const on = ev.target.closest('.mark-badge, #Panel1, #Form1 input[type=text]');
      showReason(on ? on.dataset.for || (on.id === 'Panel1' ? 'de' : on.id) : null);
    }, true);
    for (const name of Object.keys(controls))
      if (name !== 'de') controls[name].addEventListener('focus', () => {
        if (reasonShown && reasonShown !== name && pointer === 'mouse') showReason(null);
      });
    byId('Image1').addEventListener('click', (ev) => {
      const t = ev.target.closest('.values text');
      if (!t) return;
      const e = controls[t.dataset.for];
      e.focus();
      e.select();
    });
    panel.addEventListener('pointerenter', () => { panel.title = form.readoutToolTip(); });
    // Focus reported by the browser (a click, the error box closing).
    for (const name of Object.keys(controls))
      if (name !== 'de') controls[name].addEventListener('focus', () => form.focused(name));
    // A click on the drawing or the read-out leaves the focus where it is, as
    // in the window, whose picture and labels take no focus.
    formElement().addEventListener('mousedown', (ev) => {
      if (!ev.target.closest('input, label')) ev.preventDefault();
    });
    byId('copy').addEventListener('click', copySheet);
    byId('print').addEventListener('click', printSheet);
    byId('flan').addEventListener('click', askBlank);
    if (controls[layout.active]) view.focus(layout.active);
  }

  // -------------------------------------------------------------------------
  // The bend sheet: copied as text and HTML, printed through the print style.
  let sheetDirty = true;
  function sheetChanged() { sheetDirty = true; }

  // A sheet on the clipboard as text and HTML (the profile view's too). The
  // asynchronous clipboard finishes its write later: once it is done,
  // data-copies on the document counts it, so that whoever pastes (a test)
  // waits for the sheet rather than for time.
  async function copyTexts(text, html) {
    try {
      await writeClipboard(text, html);
    } finally {
      const root = document.documentElement;
      root.dataset.copies = String(Number(root.dataset.copies || 0) + 1);
    }
  }
  async function writeClipboard(text, html) {
    try {
      await navigator.clipboard.write([new ClipboardItem({
        'text/plain': new Blob([text], { type: 'text/plain' }),
        'text/html': new Blob([html], { type: 'text/html' }),
      })]);
    } catch (_) {
      // Without the asynchronous clipboard: the copy command, filled here.
      const fill = (ev) => {
        ev.clipboardData.setData('text/plain', text);
        ev.clipboardData.setData('text/html', html);
        ev.preventDefault();
      };
      document.addEventListener('copy', fill, { once: true });
      document.execCommand('copy');
      document.removeEventListener('copy', fill);
    }
  }
  function copySheet() { return copyTexts(form.sheetText(), form.sheetHtml()); }

  const frenchDate = (d) => new Intl.DateTimeFormat('fr-FR', { day: 'numeric', month: 'long', year: 'numeric' }).format(d);

  // The printed page: title and date, the header's lines to write on, the
  // sheet's warning while anything is marked, the part drawn to scale with
  // its blank and bend line, the developed length with the neutral fibre, the list of the values with their units and, under a marked
  // value, its remark; the footer.
  function renderSheet() {
    if (!sheetDirty) return;
    sheetDirty = false;
    const sheet = JSON.parse(form.sheet());
    const lines = sheet.lines;  // [label, value, value with its unit, note]
    const fibre = lines[sheet.fibre];
    const developed = lines[sheet.developed];
    const page = byId('sheet');
    page.textContent = '';
    const el = (tag, cls, text) => {
      const e = document.createElement(tag);
      if (cls) e.className = cls;
      if (text !== undefined) e.textContent = text;
      return e;
    };
    const head = el('div', 'head');
    head.append(el('h1', '', sheet.title), el('div', 'date', Module.sheetDatePrefix() + frenchDate(new Date())));
    // Référence, Matière, Quantité: blank lines to write on.
    const header = el('div', 'header');
    for (const label of sheet.header) {
      const item = el('div', 'item');
      item.append(el('span', 'label', label), el('span', 'line'));
      header.append(item);
    }
    page.append(head, header);
    if (sheet.warning) page.append(el('div', 'warning', sheet.warning));
    // The part drawn to scale, laid out for its room in points (180 mm wide
    // on A4 with its margins): the header, the warning and the remarks take
    // their room from it, so that the sheet stays on one page. While the
    // values it comes from are marked, its remark goes on top, in red.
    const remark = lines[sheet.bendLine][3];
    const drawing = el('div', remark ? 'drawing noted' : 'drawing');
    const notes = lines.filter((l) => l[3] !== '').length;
    const squeeze = 28 + (sheet.warning ? 44 : 0) + notes * 14 + (developed[3] ? 6 : 0) + (remark ? 16 : 0);
    // Laid out for at least the room its numbers need, then shown smaller
    // (evenly) where the page has less.
    const room = 306 - squeeze;
    const svg = form.sheetDrawing(510, Math.max(250, room));
    if (svg) {
      if (remark) drawing.append(el('div', 'note', remark));
      drawing.insertAdjacentHTML('beforeend', svg);
      drawing.lastChild.style.height = `${Math.max(100, room)}pt`;
    } else {
      drawing.append(el('div', 'none', remark || Module.noDrawingWords()));
    }
    const result = el('div', 'result');
    const words = el('div', 'words');
    words.append(el('div', 'label', developed[0]), el('div', 'fibre', fibre[0] + ' à ' + fibre[1]));
    if (sheet.stamp) {
      // Not a result to cut by: the words large, the length small and struck through.
      const checked = el('div', 'value stamped');
      checked.append(el('div', 'stamp', sheet.stamp), el('div', 'struck', developed[2]));
      result.classList.add('stamped');
      result.append(words, checked);
    } else {
      result.append(words, el('div', developed[3] ? 'value noted' : 'value', developed[2]));
    }
    page.append(drawing, result);
    if (developed[3]) page.append(el('div', 'note', developed[3]));
    const table = el('table');
    lines.forEach(([label, , shown, note], i) => {
      const tr = el('tr', (note ? 'noted' : '') + (i === sheet.developed ? ' developed' : ''));
      tr.append(el('td', '', (note ? '⚠ ' : '') + label), el('td', '', shown));
      table.appendChild(tr);
      if (note) {
        const remark = el('tr', 'note');
        const td = el('td', '', note);
        td.colSpan = 2;
        remark.append(td);
        table.appendChild(remark);
      }
    });
    page.append(table, el('div', 'foot', Module.sheetFooter()));
  }

  function printSheet() {
    if (profileOpen()) return;
    renderSheet();
    window.print();
  }
  window.addEventListener('beforeprint', () => { if (!profileOpen()) renderSheet(); });

  // -------------------------------------------------------------------------
  // The blank as a DXF file (« Enregistrer le flan (DXF)… », here and in the
  // profile view): made by the module, offered as a download of its bytes as
  // they are (Windows-1252), with nothing fetched, so offline too; or why
  // there is none, in the message box. The width this form asks for, the
  // version last chosen and the user's own layer names (calques: contour,
  // haut, bas, texte) are kept in the browser.
  const BLANK_STORE = 'prise-par-pli:flan';
  function blankSettings() {
    try {
      const kept = JSON.parse(localStorage.getItem(BLANK_STORE));
      return kept && typeof kept === 'object' ? kept : {};
    } catch (_) {
      return {};
    }
  }
  function keepBlankSettings(change) {
    try {
      localStorage.setItem(BLANK_STORE, JSON.stringify({ ...blankSettings(), ...change }));
    } catch (_) { /* storage refused: nothing kept */ }
  }
  function blankLayers() {
    const l = blankSettings().calques;
    return l && typeof l === 'object' ? ['contour', 'haut', 'bas', 'texte'].map((k) => String(l[k] ?? '')) : [];
  }
  let blankFileName = null;
  let offered = null;  // the last file offered: {name, blob}
  // `name`: another file than a blank (a table of the « Atelier », CSV).
  function offerBlank(made, back, name) {
    if (made.refusal !== undefined) {
      tell(made.refusal, back);
      return;
    }
    if (!blankFileName) blankFileName = JSON.parse(Module.profileWords()).blank.fileName;
    const blob = new Blob([made.file], { type: name ? 'text/csv' : 'application/dxf' });
    // The address of the file offered before is let go now that its download has begun.
    if (offered) URL.revokeObjectURL(offered.url);
    offered = { name: name || blankFileName, blob, url: URL.createObjectURL(blob) };
    const a = document.createElement('a');
    a.href = offered.url;
    a.download = offered.name;
    a.hidden = true;
    document.body.append(a);
    a.click();
    a.remove();
    // Counted for whoever checks the file offered (a test), as the copies are.
    const root = document.documentElement;
    root.dataset.downloads = String(Number(root.dataset.downloads || 0) + 1);
  }
  // This form's blank: its width asked first.
  const blankDialog = byId('flan-dialogue');
  function askBlank() {
    if (blankDialog.open) return;
    const kept = blankSettings();
    byId('flan-largeur').value = typeof kept.largeur === 'string' ? kept.largeur : '';
    byId('flan-format').value = kept.version === 'r12' ? 'r12' : 'r2000';
    blankDialog.returnValue = '';
    blankDialog.showModal();
    byId('flan-largeur').focus();
    byId('flan-largeur').select();
  }
  blankDialog.addEventListener('close', () => {
    if (blankDialog.returnValue !== 'ok') return;
    const width = byId('flan-largeur').value;
    const version = byId('flan-format').value;
    keepBlankSettings({ largeur: width, version });
    offerBlank(form.blank(width, version === 'r12', blankLayers()));
  });

  // -------------------------------------------------------------------------
  // The profile view (#profil), in profile.js and profile.css: fetched when
  // the address first names it, or once the form answers and the page idles.
  // The « Atelier » (#atelier) is the profile view's (profile.js loads it).
  const profileOpen = () => document.body.classList.contains('profil-open');
  let profileLoading = null;
  function loadProfile() {
    if (!profileLoading) profileLoading = new Promise((resolve, reject) => {
      const style = document.createElement('link');
      style.rel = 'stylesheet';
      style.href = 'profile.css';
      document.head.append(style);
      const s = document.createElement('script');
      s.src = 'profile.js';
      s.onload = () => (style.sheet ? resolve() : style.addEventListener('load', resolve, { once: true }));
      s.onerror = reject;
      document.body.append(s);
    });
    return profileLoading;
  }
  async function route() {
    const atelier = location.hash === '#atelier';
    const on = location.hash === '#profil' || atelier;
    if (!on && !window.pppProfile) return;
    await loadProfile();
    window.pppProfile.show(on, atelier);
    byId('app').inert = on;
    if (!on && controls[form.active()]) view.focus(form.active());
  }
  window.addEventListener('hashchange', route);

  // F1, in either view: the user guide (guide.html, kept by the service
  // worker, so offline too) in a tab of its own, at the view's section.
  document.addEventListener('keydown', (ev) => {
    if (ev.key !== 'F1' || ev.ctrlKey || ev.altKey || ev.metaKey || ev.shiftKey) return;
    ev.preventDefault();
    window.open('guide.html#' + (profileOpen() ? 'profil' : 'un-pli'), 'ppp-guide');
  });
  document.addEventListener('keydown', (ev) => {
    if (!form || byId('error').open || blankDialog.open || profileOpen()) return;
    if (ev.ctrlKey && !ev.altKey && !ev.metaKey && ev.shiftKey && ev.code === 'KeyP') {
      ev.preventDefault();
      location.hash = '#profil';
    } else if (ev.ctrlKey && !ev.altKey && !ev.metaKey && ev.shiftKey && ev.code === 'KeyC') {
      ev.preventDefault();
      copySheet();
    } else if (ev.ctrlKey && !ev.altKey && !ev.metaKey && !ev.shiftKey && ev.code === 'KeyP') {
      ev.preventDefault();
      printSheet();
    } else if (ev.ctrlKey && !ev.altKey && !ev.metaKey && ev.shiftKey && ev.code === 'KeyD') {
      ev.preventDefault();
      askBlank();
    }
  });

  // -------------------------------------------------------------------------
  // Start: the module, the form, the page; then the service worker that keeps
  // every file for the next visit without network.
  let Module = null;
  // The module's code, compiled meanwhile by the page (index.html).
  const compiled = window.pppWasm && {
    instantiateWasm(imports, receive) {
      window.pppWasm.then((m) => WebAssembly.instantiate(m, imports)).then((i) => receive(i), (e) => console.error(e));
      return {};
    },
  };
  createPpp(compiled || {}).then((m) => {
    Module = m;
    form = new Module.Form(view);
    bind();
    performance.mark('ppp-interactive');  // the form answers the keyboard (make bench)
    // For the profile view, the tests and the curious.
    window.ppp = {
      form, Module, renderSheet, copyTexts, frenchDate, posted: () => posted,
      blankSettings, keepBlankSettings, blankLayers, offerBlank, offered: () => offered,
    };
    document.documentElement.dataset.ready = 'true';
    if (location.hash === '#profil' || location.hash === '#atelier') route();
    else if (window.requestIdleCallback) requestIdleCallback(() => loadProfile().catch(() => {}), { timeout: 5000 });
    // Registered once the form answers: registration costs the page's start
    // some milliseconds, and the worker is only wanted for the next visit.
    if ('serviceWorker' in navigator && window.isSecureContext)
      navigator.serviceWorker.register('sw.js').catch(() => {});
  });
})();
