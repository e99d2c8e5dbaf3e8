// The page's side of the binding (binding.cpp), run inside the module's
// loader once the module is instantiated: the Form and Profile classes and the
// words functions the page calls, over the module's plain exports.
//
// Strings cross as UTF-8 with their length. An argument is copied into the
// module's memory for the length of the call; an answer is read from where the
// module left it (ppp_answer_data, ppp_answer_size) as soon as the call
// returns. What the form writes to its view comes back through ppp_view.
// A blank's DXF file is bytes (Windows-1252), handed over as they are.
const pppEncoder = new TextEncoder();
const pppDecoder = new TextDecoder();

function pppText(p, n) {
  return pppDecoder.decode(HEAPU8.subarray(p, p + n));
}

function pppAnswer() {
  return pppText(_ppp_answer_data(), _ppp_answer_size());
}

// Calls f with each string of `strings` as a pointer and a byte count.
function pppWithStrings(strings, f) {
  const texts = strings.map(String);
  // Room first, then the bytes: an allocation may grow the memory and leave
  // an older view of it empty.
  const places = texts.map((t) => _malloc(t.length * 3 + 1));
  try {
    const args = [];
    texts.forEach((t, i) => {
      const { written } = pppEncoder.encodeInto(t, HEAPU8.subarray(places[i], places[i] + t.length * 3 + 1));
      args.push(places[i], written);
    });
    return f(...args);
  } finally {
    places.forEach((p) => _free(p));
  }
}

// Calls f with `bytes` (a Uint8Array: a file's bytes, as they are) as a
// pointer and a byte count.
function pppWithBytes(bytes, f) {
  const p = _malloc(bytes.length + 1);
  try {
    HEAPU8.set(bytes, p);
    return f(p, bytes.length);
  } finally {
    _free(p);
  }
}

// A blank (the profile's or the one-bend form's), or a table of the shop's
// exported, from the call that left it in the answer: {file: the file's
// bytes} or {refusal: why there is none}.
// The layer names the user kept go in one a line (contour, haut, bas, texte).
function pppBlank(made) {
  const p = _ppp_answer_data(), n = _ppp_answer_size();
  return made ? { file: HEAPU8.slice(p, p + n) } : { refusal: pppText(p, n) };
}
const pppLayers = (layers) => (layers || []).join('\n');

// The views of the live forms, by number; `what` counts as ViewCall in
// binding.cpp does: text, readout, checked, marks, focus, post, error.
const pppViews = [];
Module['pppView'] = (view, what, a, an, b, bn, flag) => {
  const v = pppViews[view];
  switch (what) {
    case 0: v.text(pppText(a, an), pppText(b, bn)); break;
    case 1: v.readout(pppText(a, an), pppText(b, bn)); break;
    case 2: v.checked(pppText(a, an), flag !== 0); break;
    case 3: v.marks(); break;
    case 4: v.focus(pppText(a, an)); break;
    case 5: v.post(); break;
    case 6: v.error(pppText(a, an)); break;
  }
};

// The list of the profile view, handed to the module cell by cell.
function pppList(list) {
  _ppp_rows_clear();
  list.forEach((cells, r) => cells.forEach((text, c) => pppWithStrings([text], (p, n) => _ppp_rows_set(r, c, p, n))));
}

Module['Form'] = class Form {
  constructor(view) {
    this.view = pppViews.push(view) - 1;
    this.self = _ppp_form_new(this.view);
  }
  delete() {
    _ppp_form_delete(this.self);
    pppViews[this.view] = null;
  }
  layout() { _ppp_form_layout(this.self); return pppAnswer(); }
  edit(name, text) { pppWithStrings([name, text], (n, nn, t, tn) => _ppp_form_edit(this.self, n, nn, t, tn)); }
  focused(name) { pppWithStrings([name], (n, nn) => _ppp_form_focused(this.self, n, nn)); }
  keyPress(name, key) { return pppWithStrings([name], (n, nn) => _ppp_form_key_press(this.self, n, nn, key)); }
  click(name) { pppWithStrings([name], (n, nn) => _ppp_form_click(this.self, n, nn)); }
  tab(forward) { _ppp_form_tab(this.self, forward ? 1 : 0); }
  arrow(forward) { _ppp_form_arrow(this.self, forward ? 1 : 0); }
  focusFibre() { _ppp_form_focus_fibre(this.self); }
  focus(name) { pppWithStrings([name], (n, nn) => _ppp_form_focus(this.self, n, nn)); }
  runPosted() { _ppp_form_run_posted(this.self); }
  active() { _ppp_form_active(this.self); return pppAnswer(); }
  fieldToolTip(name, wider) {
    pppWithStrings([name], (n, nn) => _ppp_form_field_tool_tip(this.self, n, nn, wider ? 1 : 0));
    return pppAnswer();
  }
  readoutToolTip() { _ppp_form_readout_tool_tip(this.self); return pppAnswer(); }
  marks() { _ppp_form_marks(this.self); return pppAnswer(); }
  sheetText() { _ppp_form_sheet_text(this.self); return pppAnswer(); }
  sheetHtml() { _ppp_form_sheet_html(this.self); return pppAnswer(); }
  sheet() { _ppp_form_sheet(this.self); return pppAnswer(); }
  sheetDrawing(width, height) { _ppp_form_sheet_drawing(this.self, width, height); return pppAnswer(); }
  blank(width, r12, layers) {
    return pppBlank(pppWithStrings([width, pppLayers(layers)],
      (w, wn, l, ln) => _ppp_form_blank(this.self, w, wn, r12 ? 1 : 0, l, ln)));
  }
};

Module['Profile'] = class Profile {
  constructor() { this.self = _ppp_profile_new(); }
  delete() { _ppp_profile_delete(this.self); }
  set(name, text) { pppWithStrings([name, text], (n, nn, t, tn) => _ppp_profile_set(this.self, n, nn, t, tn)); }
  reset() { _ppp_profile_reset(this.self); }
  state() { _ppp_profile_state(this.self); return pppAnswer(); }
  svg(width, height, sheet = false) { _ppp_profile_svg(this.self, width, height, sheet ? 1 : 0); return pppAnswer(); }
  sheetText() { _ppp_profile_sheet_text(this.self); return pppAnswer(); }
  sheetHtml() { _ppp_profile_sheet_html(this.self); return pppAnswer(); }
  sheet() { _ppp_profile_sheet(this.self); return pppAnswer(); }
  blank(r12, layers) {
    return pppBlank(pppWithStrings([pppLayers(layers)], (l, ln) => _ppp_profile_blank(this.self, r12 ? 1 : 0, l, ln)));
  }
  // The « Atelier »'s last shop that passed, or none.
  useShop(none = false) { _ppp_profile_use_shop(this.self, none ? 1 : 0); }
  bendingText() { _ppp_profile_bending_text(this.self); return pppAnswer(); }
  bendingHtml() { _ppp_profile_bending_html(this.self); return pppAnswer(); }
};

// The « Atelier »'s three tables (0 materials, 1 dies, 2 measures), held by
// the module; a file imported or exported as its bytes.
Module['shop'] = {
  words() { _ppp_shop_words(); return pppAnswer(); },
  defaults() { _ppp_shop_defaults(); },
  rows(table) { _ppp_shop_rows(table); return pppAnswer(); },
  set(table, row, column, text) { pppWithStrings([text], (t, tn) => _ppp_shop_set(table, row, column, t, tn)); },
  addRow(table) { _ppp_shop_add_row(table); },
  removeRow(table, row) { _ppp_shop_remove_row(table, row); },
  check() { _ppp_shop_check(); return pppAnswer(); },
  import(table, bytes) { pppWithBytes(bytes, (b, n) => _ppp_shop_import(table, b, n)); return pppAnswer(); },
  export(table) { return pppBlank(_ppp_shop_export(table)); },
  measure(texts) { pppWithStrings([texts.join('\n')], _ppp_shop_measure); return pppAnswer(); },
  putMeasure(texts) { return pppWithStrings([texts.join('\n')], _ppp_shop_put_measure); },
};

Module['profileWords'] = () => { _ppp_profile_words(); return pppAnswer(); };
Module['profileRows'] = (text) => { pppWithStrings([text], _ppp_profile_rows); return pppAnswer(); };
Module['profileText'] = (list) => { pppList(list); _ppp_profile_text(); return pppAnswer(); };
Module['profileEditable'] = (rowCount, row, column) => _ppp_profile_editable(rowCount, row, column) !== 0;
Module['profileAppendRow'] = (list) => { pppList(list); _ppp_profile_append_row(); return pppAnswer(); };
Module['profileInsertRow'] = (list, at) => { pppList(list); _ppp_profile_insert_row(at); return pppAnswer(); };
Module['profileRemoveRow'] = (list, at) => { pppList(list); _ppp_profile_remove_row(at); return pppAnswer(); };
Module['pictureSvg'] = (paper) => { _ppp_picture_svg(paper ? 1 : 0); return pppAnswer(); };
Module['copySheetCommand'] = () => { _ppp_copy_sheet_command(); return pppAnswer(); };
Module['printSheetCommand'] = () => { _ppp_print_sheet_command(); return pppAnswer(); };
Module['sheetDatePrefix'] = () => { _ppp_sheet_date_prefix(); return pppAnswer(); };
Module['sheetFooter'] = () => { _ppp_sheet_footer(); return pppAnswer(); };
Module['noDrawingWords'] = () => { _ppp_no_drawing_words(); return pppAnswer(); };
Module['replayVal'] = (text) => { pppWithStrings([text], _ppp_replay_val); return pppAnswer(); };
Module['replayStr'] = (bits) => { pppWithStrings([bits], _ppp_replay_str); return pppAnswer(); };
