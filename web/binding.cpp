// The binding between the page and the form. The page only maps: it builds
// its elements from the control layer's description (`layout`), hands every
// user action to the form here, and mirrors what the form writes back through
// the view object it passes in. Nothing here computes but the form.
//
// The module exports plain C functions (ppp_*, below); binding.js, run inside
// the module's loader, gives the page its Form and Profile classes and words
// functions over them. Strings cross as UTF-8 with their length: an argument
// as a pointer and a byte count into the module's memory, an answer as the
// bytes the last call left in `answer` (ppp_answer_data, ppp_answer_size), and
// the form's writes to its view through one import, ppp_view. A blank's DXF
// file is an answer of bytes (Windows-1252), read as such.
#include <emscripten.h>

#include <cstdio>
#include <algorithm>
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Ppp.hpp"
#include "bending_sheet.hpp"
#include "dxf.hpp"
#include "picture.hpp"
#include "profile_form.hpp"
#include "profile_picture.hpp"
#include "profile_sheet.hpp"
#include "profile_view.hpp"
#include "replay.hpp"
#include "sheet.hpp"
#include "sheetlayout.hpp"
#include "shop_files.hpp"
#include "shop_view.hpp"
#include "svg.hpp"

// What the form writes to its view: the view's number, what is written
// (ViewCall), up to two strings and a flag.
EM_JS(void, ppp_view, (int view, int what, const char* a, std::size_t an, const char* b, std::size_t bn, int flag), {
    Module["pppView"](view, what, a, an, b, bn, flag);
});

namespace {

enum ViewCall { kText, kReadout, kChecked, kMarks, kFocus, kPost, kError };

void call(int view, ViewCall what, std::string_view a = {}, std::string_view b = {}, bool flag = false) {
    ppp_view(view, what, a.data(), a.size(), b.data(), b.size(), flag);
}

void appendJson(std::string& out, std::string_view utf8) {
    out += '"';
    for (char c : utf8) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
                out += buf;
            } else {
                out += c;
            }
        }
    }
    out += '"';
}
void appendJson(std::string& out, std::u16string_view text) { appendJson(out, std::string_view(vcl::toUtf8(text))); }

void appendColour(std::string& out, std::uint32_t rgb) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "\"#%06x\"", static_cast<unsigned>(rgb & 0xffffff));
    out += buf;
}

// The blank's options: its version (R12 when `r12`) and the layer names the
// user kept, one a line (contour, up, down, text); a name missing or that no
// DXF file can hold leaves the default.
ppp::dxf::Options blankOptions(bool r12, std::string_view names) {
    ppp::dxf::Options options{r12 ? ppp::dxf::Version::R12 : ppp::dxf::Version::R2000, {}};
    std::string* layers[] = {&options.layers.contour, &options.layers.up, &options.layers.down, &options.layers.text};
    for (std::string* layer : layers) {
        const std::size_t end = std::min(names.find('\n'), names.size());
        const std::string_view name = names.substr(0, end);
        if (ppp::dxf::layerNameProblem(name).empty()) *layer = std::string(name);
        names.remove_prefix(std::min(end + 1, names.size()));
    }
    return options;
}

const char* kindOf(const vcl::Control& c) {
    if (dynamic_cast<const vcl::Edit*>(&c)) return "edit";
    if (dynamic_cast<const vcl::RadioButton*>(&c)) return "radio";
    if (dynamic_cast<const vcl::Label*>(&c)) return "label";
    if (dynamic_cast<const vcl::Form*>(&c)) return "form";
    return "container";
}

class WebForm {
public:
    explicit WebForm(int view)
        : view_(view), form_([this](const std::string& message) { call(view_, kError, message); }) {
        bind();
    }
    ~WebForm() { form_.detachView(); }
    WebForm(const WebForm&) = delete;
    WebForm& operator=(const WebForm&) = delete;

    // The form as its description gives it, as JSON: every control with its
    // kind, parent, place, font, text or caption, check, tab order and the
    // words a screen reader says; the active control.
    std::string layout() {
        std::string out = "{\"controls\":[";
        bool first = true;
        auto control = [&](const vcl::Control& c) {
            if (!first) out += ',';
            first = false;
            const vcl::Bounds& b = c.bounds();
            const vcl::Font& f = c.font();
            out += "{\"name\":";
            appendJson(out, std::string_view(c.name()));
            out += ",\"kind\":\"";
            out += kindOf(c);
            out += "\",\"parent\":";
            appendJson(out, std::string_view(c.parent() ? c.parent()->name() : std::string()));
            out += ",\"tabOrder\":" + std::to_string(c.tabOrder());
            out += ",\"bounds\":[" + std::to_string(b.left) + ',' + std::to_string(b.top) + ',' +
                   std::to_string(b.width) + ',' + std::to_string(b.height) + ']';
            out += ",\"font\":{\"name\":";
            appendJson(out, f.name);
            out += ",\"height\":" + std::to_string(f.height) + ",\"bold\":" + (f.bold ? "true" : "false") +
                   ",\"colour\":";
            appendColour(out, f.colour);
            out += '}';
            if (auto* e = dynamic_cast<const vcl::Edit*>(&c)) {
                const FieldWords& words = fieldWords(static_cast<ppp::Field>(fieldIndex(e)));
                out += ",\"text\":";
                appendJson(out, e->text());
                out += ",\"accessibleName\":";
                appendJson(out, words.name);
                out += ",\"description\":";
                appendJson(out, words.description);
            } else if (auto* r = dynamic_cast<const vcl::RadioButton*>(&c)) {
                out += ",\"caption\":";
                appendJson(out, r->caption());
                out += std::string(",\"checked\":") + (r->checked() ? "true" : "false");
            } else if (auto* l = dynamic_cast<const vcl::Label*>(&c)) {
                out += ",\"caption\":";
                appendJson(out, l->caption());
                if (l == &form_.de) {
                    out += ",\"accessibleName\":";
                    appendJson(out, ppp::readoutName(l->caption()));
                    out += ",\"description\":";
                    appendJson(out, ppp::readoutDescription());
                }
            } else if (auto* k = dynamic_cast<const vcl::Container*>(&c)) {
                out += ",\"caption\":";
                appendJson(out, k->caption());
            }
            out += '}';
        };
        control(form_);
        for (vcl::Control* c : {static_cast<vcl::Control*>(&form_.Panel1), static_cast<vcl::Control*>(&form_.Label1),
                                static_cast<vcl::Control*>(&form_.de)})
            control(*c);
        for (vcl::Edit* e : form_.fields()) control(*e);
        for (vcl::Control* c : {static_cast<vcl::Control*>(&form_.GroupBox1), static_cast<vcl::Control*>(&form_.r1),
                                static_cast<vcl::Control*>(&form_.r2)})
            control(*c);
        out += "],\"tabSequence\":[";
        first = true;
        for (vcl::Control* c : form_.tabSequence()) {
            if (!first) out += ',';
            first = false;
            appendJson(out, std::string_view(c->name()));
        }
        out += "],\"active\":";
        appendJson(out, std::string_view(activeName()));
        out += '}';
        return out;
    }

    // The user's actions.
    void edit(const std::string& name, const std::string& text) {
        vcl::Edit* e = editNamed(name);
        if (!e) return;
        form_.dispatch([&] { e->userEdit(vcl::fromUtf8(text)); });
    }
    void focused(const std::string& name) {
        if (vcl::Control* c = form_.findControl(name)) form_.focusChanged(c);
    }
    // A character typed in a control; returns the character the control
    // should process (0: none).
    int keyPress(const std::string& name, int key) {
        vcl::Control* c = form_.findControl(name);
        if (!c) return key;
        return c->keyPress(static_cast<char16_t>(key));
    }
    void click(const std::string& name) {
        if (auto* r = dynamic_cast<vcl::RadioButton*>(form_.findControl(name))) form_.dispatch([&] { r->userClick(); });
    }
    void tab(bool forward) {
        form_.dispatch([&] { form_.selectNext(forward); });
    }
    void arrow(bool forward) {
        form_.dispatch([&] { form_.arrowKey(forward); });
    }
    // Alt+F: the focus to the checked fibre button, without a click.
    void focusFibre() {
        form_.dispatch([&] { form_.focus(&form_.checkedFibre()); });
    }
    // A focus request of the program (no user action reaches an unchecked
    // fibre button but a click, which checks it).
    void focus(const std::string& name) {
        if (vcl::Control* c = form_.findControl(name)) form_.dispatch([&] { form_.focus(c); });
    }
    // Runs the posted messages, once the event that posted them is over.
    void runPosted() {
        while (!posted_.empty()) {
            auto message = std::move(posted_.front());
            posted_.pop_front();
            form_.dispatch(message);
        }
    }

    std::string active() const { return activeName(); }

    // Words.
    std::string fieldToolTip(const std::string& name, bool textWiderThanField) {
        vcl::Edit* e = editNamed(name);
        if (!e) return {};
        const auto f = static_cast<ppp::Field>(fieldIndex(e));
        return vcl::toUtf8(ppp::fieldToolTip(f, e->text(), textWiderThanField, ppp::fieldMarkWords(form_, f)));
    }
    // The marks as JSON, the nine fields then the read-out:
    // [{"name": ..., "mark": words or "", "description": the accessible
    // description, the mark first}, ...].
    std::string marks() const {
        std::string out = "[";
        for (std::size_t i = 0; i < form_.fields().size(); ++i) {
            const auto f = static_cast<ppp::Field>(i);
            const std::u16string mark = ppp::fieldMarkWords(form_, f);
            out += "{\"name\":";
            appendJson(out, std::string_view(form_.fields()[i]->name()));
            out += ",\"mark\":";
            appendJson(out, mark);
            out += ",\"description\":";
            appendJson(out, ppp::fieldDescription(f, mark));
            out += "},";
        }
        out += "{\"name\":\"de\",\"mark\":";
        appendJson(out, ppp::readoutMarkWords(form_));
        out += ",\"description\":";
        appendJson(out, ppp::readoutDescription(form_));
        out += "}]";
        return out;
    }
    std::string readoutToolTip() const { return vcl::toUtf8(ppp::readoutToolTip(form_)); }
    std::string sheetText() const { return vcl::toUtf8(ppp::sheetText(ppp::bendSheet(form_))); }
    std::string sheetHtml() const { return ppp::sheetHtml(ppp::bendSheet(form_)); }
    // The sheet as JSON: {"title": ..., "header": [label, ...], "warning": ... or "",
    // "stamp": the result box's words while anything is marked or "", "lines":
    // [[label, value, value with its unit, note], ...], and the places in
    // "lines" of the fibre, the developed length and the bend line's first
    // line: "fibre", "developed", "bendLine"} (the value with its unit as the
    // printed sheet writes it: "2 mm", "90°").
    std::string sheet() const {
        const ppp::BendSheet s = ppp::bendSheet(form_);
        std::string out = "{\"title\":";
        appendJson(out, s.title);
        out += ",\"header\":[";
        for (std::size_t i = 0; i < s.header.size(); ++i) {
            if (i) out += ',';
            appendJson(out, s.header[i]);
        }
        out += "],\"warning\":";
        appendJson(out, s.warning);
        out += ",\"stamp\":";
        appendJson(out, ppp::resultStamp(s));
        out += ",\"lines\":[";
        for (std::size_t i = 0; i < s.lines.size(); ++i) {
            const ppp::SheetLine& line = s.lines[i];
            if (i) out += ',';
            out += '[';
            appendJson(out, line.label);
            out += ',';
            appendJson(out, line.value);
            out += ',';
            appendJson(out, ppp::valueWithUnit(line));
            out += ',';
            appendJson(out, line.note);
            out += ']';
        }
        out += "],\"fibre\":" + std::to_string(ppp::BendSheet::kFibre);
        out += ",\"developed\":" + std::to_string(ppp::BendSheet::kDeveloped);
        out += ",\"bendLine\":" + std::to_string(ppp::BendSheet::kLineFromStart) + "}";
        return out;
    }
    // The part drawn to scale for the printed sheet, an <svg> of `width` x
    // `height` user units (points); empty when it cannot be drawn.
    std::string sheetDrawing(double width, double height) const {
        const ppp::picture::ProfilePicture part = ppp::page::oneBendPicture(form_, {0, 0, width, height});
        if (part.shapes.empty()) return {};
        return ppp::picture::svg(part.shapes, ppp::picture::kPaperInk, {0, 0, width, height});
    }
    // The part as a blank of the given width (« Enregistrer le flan (DXF)… »).
    ppp::dxf::Made blank(const std::string& width, const ppp::dxf::Options& options) const {
        return ppp::dxf::oneBendFile(form_, width, options);
    }

private:
    using FieldWords = ppp::FieldWords;

    std::size_t fieldIndex(const vcl::Edit* e) const {
        for (std::size_t i = 0; i < form_.fields().size(); ++i)
            if (form_.fields()[i] == e) return i;
        return 0;
    }
    vcl::Edit* editNamed(const std::string& name) {
        return dynamic_cast<vcl::Edit*>(form_.findControl(name));
    }
    std::string activeName() const {
        const vcl::Control* a = form_.ActiveControl();
        return a ? a->name() : std::string();
    }

    void bind() {
        for (vcl::Edit* e : form_.fields())
            e->onTextApplied = [this, e](const std::u16string& text) {
                call(view_, kText, e->name(), vcl::toUtf8(text));
            };
        form_.de.onCaptionApplied = [this](const std::u16string& text) {
            call(view_, kReadout, vcl::toUtf8(text), vcl::toUtf8(ppp::readoutName(text)));
        };
        for (vcl::RadioButton* r : {&form_.r1, &form_.r2})
            r->onCheckedApplied = [this, r](bool checked) { call(view_, kChecked, r->name(), {}, checked); };
        form_.onMarksChanged = [this] { call(view_, kMarks); };
        form_.onFocusRequested = [this](vcl::Control* c) { call(view_, kFocus, c ? c->name() : std::string()); };
        form_.onPost = [this](std::function<void()> message) {
            posted_.push_back(std::move(message));
            if (posted_.size() == 1) call(view_, kPost);
        };
    }

    int view_;
    TForm1 form_;
    std::deque<std::function<void()>> posted_;
};

// The profile window, for the page's profile view (profile.js): the same
// ProfileForm the windows hold, its words and list from the profile view, and
// the drawing and sheet from their shared sources. Answers are JSON.
namespace pv = ppp::profileview;

void appendStrings(std::string& out, const auto& strings) {
    out += '[';
    bool first = true;
    for (const auto& s : strings) {
        if (!first) out += ',';
        first = false;
        appendJson(out, std::string_view(s));
    }
    out += ']';
}

// The list a call is about, handed over cell by cell before it
// (ppp_rows_clear, ppp_rows_set).
std::vector<pv::Row> listRows;

std::string rowsJson(const std::vector<pv::Row>& rows) {
    std::string out = "[";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (r) out += ',';
        appendStrings(out, rows[r].cells);
    }
    out += ']';
    return out;
}

// The view's words: every control's (in tab order), the lists' choices and
// the tables' headers, the one-bend window's button that opens the view.
std::string profileWords() {
    std::string out = "{\"controls\":[";
    for (std::size_t i = 0; i < pv::kControlCount; ++i) {
        const auto c = static_cast<pv::Control>(i);
        const pv::ControlWords& w = pv::words(c);
        if (i) out += ',';
        out += "{\"name\":";
        appendJson(out, std::string_view(w.name));
        out += ",\"label\":";
        appendJson(out, pv::plain(w.label));
        out += ",\"accessible\":";
        appendJson(out, std::string_view(w.accessible));
        out += ",\"description\":";
        appendJson(out, std::string_view(w.description));
        out += std::string(",\"tabStop\":") + (pv::tabStop(c) ? "true" : "false") + '}';
    }
    out += "],\"fibres\":";
    appendStrings(out, pv::kFibreLabels);
    out += ",\"fibreWords\":[";
    for (int f = 0; f < 4; ++f) {
        if (f) out += ',';
        appendJson(out, ppp::ProfileForm::fibreWord(static_cast<ppp::profile::Fibre>(f)));
    }
    out += "],\"dims\":";
    appendStrings(out, pv::kDimsLabels);
    out += ",\"dimsWords\":[";
    for (int d = 0; d < 3; ++d) {
        if (d) out += ',';
        appendJson(out, ppp::ProfileForm::dimsWord(static_cast<ppp::profile::Dims>(d)));
    }
    out += "],\"listHeaders\":";
    appendStrings(out, pv::kListHeaders);
    out += ",\"sides\":";
    appendStrings(out, std::array<std::string, 2>{ppp::sideWord(false), ppp::sideWord(true)});
    out += ",\"sideTip\":";
    appendJson(out, std::string_view(pv::kSideTip));
    out += ",\"resultHeaders\":";
    appendStrings(out, pv::kResultHeaders);
    out += ",\"resultTips\":";
    appendStrings(out, pv::kResultTips);
    out += ",\"dieUsedLabel\":";
    appendJson(out, std::string_view(pv::kDieUsedLabel));
    out += ",\"massLabel\":";
    appendJson(out, std::string_view(pv::kMassLabel));
    out += ",\"proposed\":";
    appendJson(out, std::string_view(pv::kProposed));
    // Each source of v as the results write it, and its word in the replay
    // protocol's report: [["calculée", "calculee"], ...].
    out += ",\"sources\":[";
    for (int i = 0; i < 4; ++i) {
        const auto source = static_cast<ppp::shop::Source>(i);
        if (i) out += ',';
        appendStrings(out, std::array<std::string_view, 2>{pv::sourceLabel(source), ppp::shop::sourceWord(source)});
    }
    out += ']';
    out += ",\"warningSign\":";
    appendJson(out, std::string_view(pv::kWarningSign));
    out += ",\"warningColour\":";
    appendColour(out, pv::kWarningColour);
    out += ",\"readoutLabel\":";
    appendJson(out, std::string_view(pv::kReadoutLabel));
    out += ",\"notCurrent\":";
    appendJson(out, std::string_view(pv::kNotCurrent));
    out += ",\"title\":";
    appendJson(out, std::string_view(ppp::kProfileWindowTitle));
    // Saving the blank: the dialog's title and question, the file types, the
    // file's name, the no-blank box's title.
    out += ",\"blank\":{\"title\":";
    appendJson(out, std::string_view(pv::kSaveBlankTitle));
    out += ",\"widthPrompt\":";
    appendJson(out, std::string_view(pv::kWidthPrompt));
    out += ",\"versions\":";
    appendStrings(out, std::array<std::string_view, 2>{pv::kDxfTypeR2000, pv::kDxfTypeR12});
    out += ",\"fileName\":";
    appendJson(out, std::string_view(pv::kBlankFileName));
    out += ",\"noBlank\":";
    appendJson(out, std::string_view(pv::kNoBlankTitle));
    out += '}';
    out += ",\"open\":{\"name\":";
    appendJson(out, std::string_view(pv::kOpenButtonName));
    out += ",\"label\":";
    appendJson(out, std::string_view(ppp::kProfileOpenCommand));
    out += ",\"description\":";
    appendJson(out, std::string_view(pv::kOpenDescription));
    const pv::Bounds& b = pv::kOpenButton;
    out += ",\"bounds\":[" + std::to_string(b.left) + ',' + std::to_string(b.top) + ',' + std::to_string(b.width) +
           ',' + std::to_string(b.height) + "]}}";
    return out;
}

std::string profileRows(const std::string& text) { return rowsJson(pv::rows(text)); }
std::string profileText() { return pv::text(listRows); }
bool profileEditable(std::size_t rowCount, std::size_t row, int column) {
    return pv::editable(rowCount, row, static_cast<pv::Column>(column));
}
std::string profileAppendRow() {
    pv::appendRow(listRows);
    return rowsJson(listRows);
}
std::string profileInsertRow(std::size_t at) {
    pv::insertRow(listRows, at);
    return rowsJson(listRows);
}
std::string profileRemoveRow(std::size_t at) {
    pv::removeRow(listRows, at);
    return rowsJson(listRows);
}

class WebProfile {
public:
    using Input = ppp::ProfileForm::Input;

    // "profil", "ep", "ray", "k", "largeur", "matiere", "ve": the user's text;
    // "fibre", "cotes": a word.
    void set(const std::string& name, const std::string& text) {
        if (name == "fibre") {
            ppp::profile::Fibre f;
            if (ppp::ProfileForm::fibreFromWord(text, f)) form_.setFibre(f);
        } else if (name == "cotes") {
            ppp::profile::Dims d;
            if (ppp::ProfileForm::dimsFromWord(text, d)) form_.setDims(d);
        } else if (const Input* input = inputNamed(name)) {
            form_.set(*input, text);
        }
    }
    void reset() { form_.reset(); }

    // Everything the view shows: {"texts": {"profil": ..., "ep": ..., ...},
    // "fibre": word, "cotes": word, "de": the read-out, "deName": its
    // accessible name, "current": bool,
    // "marks": {"profil": reason or "", ..., "de": ...}, "cells": [[row,
    // column, reason], ...] (the list's cells a refusal names), "results":
    // [[cells...], ...]}.
    std::string state() const {
        std::string out = "{\"texts\":{";
        for (std::size_t i = 0; i < kInputs.size(); ++i) {
            if (i) out += ',';
            appendJson(out, std::string_view(kInputs[i].second));
            out += ':';
            appendJson(out, std::string_view(form_.text(kInputs[i].first)));
        }
        out += "},\"fibre\":";
        appendJson(out, ppp::ProfileForm::fibreWord(form_.fibre()));
        out += ",\"cotes\":";
        appendJson(out, ppp::ProfileForm::dimsWord(form_.dims()));
        out += ",\"de\":";
        appendJson(out, std::string_view(form_.readout()));
        out += ",\"deName\":";
        appendJson(out, std::string_view(pv::readoutName(form_.readout())));
        out += std::string(",\"current\":") + (form_.current() ? "true" : "false");
        out += ",\"shown\":" + std::string(form_.shown() ? "true" : "false");
        out += ",\"marks\":{";
        for (const auto& [input, name] : kInputs) {
            const ppp::profile::Refusal* r = form_.refusal(input);
            appendJson(out, std::string_view(name));
            out += ':';
            appendJson(out, std::string_view(r ? r->reason : std::string()));
            out += ',';
        }
        out += "\"de\":";
        appendJson(out, std::string_view(form_.readoutMark()));
        out += "},\"cells\":[";
        const std::size_t rowCount = pv::rows(form_.text(Input::Text)).size();
        bool first = true;
        for (const ppp::profile::Refusal& r : form_.refusals()) {
            std::size_t row = 0;
            pv::Column column = pv::kFlange;
            if (!pv::refusalCell(r, rowCount, row, column)) continue;
            if (!first) out += ',';
            first = false;
            out += '[' + std::to_string(row) + ',' + std::to_string(column) + ',';
            appendJson(out, std::string_view(r.reason));
            out += ']';
        }
        out += "],\"results\":[";
        const std::vector<pv::ResultRow> results = pv::results(form_);
        for (std::size_t i = 0; i < results.size(); ++i) {
            if (i) out += ',';
            appendStrings(out, results[i].cells);
        }
        // The shop's: the lists' choices, the V used, the mass, the warnings.
        out += "],\"materials\":";
        appendStrings(out, pv::materialChoices(form_));
        out += ",\"dies\":";
        appendStrings(out, pv::dieChoices(form_));
        out += ",\"veretenu\":";
        appendJson(out, std::string_view(pv::dieUsedText(form_)));
        out += ",\"masse\":";
        appendJson(out, std::string_view(pv::massText(form_)));
        out += ",\"warnings\":";
        appendStrings(out, pv::warningsText(form_));
        out += '}';
        return out;
    }

    // The shop the form looks the material and the V up in: the « Atelier »'s
    // last that passed, or none.
    void useShop(std::shared_ptr<const ppp::shop::Shop> shop) { form_.setShop(std::move(shop)); }

    // The bending sheet (« Fiche de pliage »), copied as text and HTML; the
    // page prints the HTML.
    std::string bendingText() const { return ppp::bendingSheetText(ppp::bendingSheet(form_)); }
    std::string bendingHtml() const { return ppp::bendingSheetHtml(ppp::bendingSheet(form_)); }

    // The drawing for an area of width x height CSS pixels, in paper ink: the
    // view's, with its decimal separator, or the sheet's, with the comma.
    std::string svg(double width, double height, bool sheet) const {
        const ppp::picture::Box area{0, 0, width, height};
        const ppp::picture::ProfilePicture d = pv::drawing(form_, area, sheet ? ',' : pv::kDecimal);
        return ppp::picture::svg(d.shapes, ppp::picture::kPaperInk, area);
    }

    std::string sheetText() const { return ppp::profileSheetText(ppp::profileSheet(form_)); }
    std::string sheetHtml() const { return ppp::profileSheetHtml(ppp::profileSheet(form_)); }
    // {"title", "header": [...], "warning", "lines": [[label, value]...],
    // "bends": [[...]...], "flanges": [[...]...], "bendsNote"} (each table's
    // first row its titles; the note goes under the bends' table).
    std::string sheet() const {
        const ppp::ProfileSheet s = ppp::profileSheet(form_);
        std::string out = "{\"title\":";
        appendJson(out, std::string_view(s.title));
        out += ",\"header\":";
        appendStrings(out, s.header);
        out += ",\"warning\":";
        appendJson(out, std::string_view(s.warning));
        out += ",\"lines\":[";
        for (std::size_t i = 0; i < s.lines.size(); ++i) {
            if (i) out += ',';
            appendStrings(out, std::array<std::string, 2>{s.lines[i].label, s.lines[i].value});
        }
        out += "]";
        for (const auto& [key, table] : {std::pair{",\"bends\":[", &s.bends}, std::pair{",\"flanges\":[", &s.flanges}}) {
            out += key;
            for (std::size_t i = 0; i < table->size(); ++i) {
                if (i) out += ',';
                appendStrings(out, (*table)[i]);
            }
            out += ']';
        }
        out += ",\"bendsNote\":";
        appendJson(out, std::string_view(s.bendsNote));
        out += '}';
        return out;
    }

    ppp::dxf::Made blank(const ppp::dxf::Options& options) const { return ppp::dxf::profileFile(form_, options); }

private:
    static constexpr std::array<std::pair<Input, const char*>, 7> kInputs = {{{Input::Text, "profil"},
                                                                              {Input::Thickness, "ep"},
                                                                              {Input::Radius, "ray"},
                                                                              {Input::K, "k"},
                                                                              {Input::Width, "largeur"},
                                                                              {Input::Material, "matiere"},
                                                                              {Input::Die, "ve"}}};
    static const Input* inputNamed(const std::string& name) {
        for (const auto& entry : kInputs)
            if (name == entry.second) return &entry.first;
        return nullptr;
    }

    ppp::ProfileForm form_;
};

// The « Atelier » (#atelier): the shop's three tables as the window edits
// them (shop_view.hpp), and the shop they last gave that passed, which the
// profile view uses. The page keeps the three files' bytes in the browser.
namespace sv = ppp::shopview;
// Made at their first use: the tables' columns are other files' statics.
sv::ShopTables& tables() {
    static sv::ShopTables held{ppp::shop::defaults()};
    return held;
}
std::shared_ptr<const ppp::shop::Shop>& shopPassed() {
    static std::shared_ptr<const ppp::shop::Shop> held = std::make_shared<const ppp::shop::Shop>(ppp::shop::defaults());
    return held;
}

sv::Table tableOf(int t) { return sv::kTables[static_cast<std::size_t>(std::clamp(t, 0, 2))]; }

// Every word of the « Atelier » and of « Mesurer un pli », as JSON.
std::string shopWords() {
    std::string out = "{\"tables\":[";
    for (std::size_t t = 0; t < sv::kTables.size(); ++t) {
        const sv::TableWords& w = sv::words(sv::kTables[t]);
        if (t) out += ',';
        out += "{\"name\":";
        appendJson(out, std::string_view(w.name));
        out += ",\"title\":";
        appendJson(out, pv::plain(w.title));
        out += ",\"file\":";
        appendJson(out, std::string_view(w.file));
        out += ",\"headers\":[";
        const auto& columns = sv::columns(sv::kTables[t]);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (c) out += ',';
            appendStrings(out, std::array<std::string_view, 2>{columns[c].header, columns[c].tip});
        }
        out += "]}";
    }
    out += "],\"piece\":[";
    for (std::size_t f = 0; f < sv::kPieceFields; ++f) {
        const sv::PieceWords& w = sv::words(static_cast<sv::PieceField>(f));
        if (f) out += ',';
        appendStrings(out, std::array<std::string, 3>{w.name, pv::plain(w.label), w.description});
    }
    out += ']';
    // The commands' words keep their mnemonic in the windows; the page writes them plain.
    const std::pair<const char*, const char*> commands[] = {
        {"addRow", sv::kAddRow}, {"removeRow", sv::kRemoveRow}, {"import", sv::kImport},
        {"export", sv::kExport}, {"measure", sv::kMeasureCommand}, {"measureStore", sv::kMeasureStore}};
    const std::pair<const char*, const char*> texts[] = {
        {"title", sv::kShopTitle}, {"close", sv::kClose}, {"addRowName", sv::kAddRowName},
        {"removeRowName", sv::kRemoveRowName}, {"importName", sv::kImportName}, {"exportName", sv::kExportName},
        {"measureName", sv::kMeasureName}, {"statusName", sv::kStatusName}, {"measureTitle", sv::kMeasureTitle},
        {"measureNote", sv::kMeasureNote}, {"measureResultName", sv::kMeasureResultName},
        {"measureStoreName", sv::kMeasureStoreName}, {"keptInBrowser", sv::kKeptInBrowser},
        {"notKept", sv::kNotKept}, {"browserRefused", sv::kBrowserRefused}, {"importRefused", sv::kImportRefused}, {"readRefused", sv::kReadRefused}};
    for (const auto& [key, text] : commands) {
        out += ",\"";
        out += key;
        out += "\":";
        appendJson(out, pv::plain(text));
    }
    for (const auto& [key, text] : texts) {
        out += ",\"";
        out += key;
        out += "\":";
        appendJson(out, std::string_view(text));
    }
    out += '}';
    return out;
}

std::string shopRows(sv::Table table) {
    std::string out = "[";
    const sv::Rows& rows = tables().rows(table);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (r) out += ',';
        appendStrings(out, rows[r]);
    }
    return out + ']';
}

// Checks the tables: {"table": -1} when they give a shop (it becomes the one
// the profile view uses), else the first refused cell's table, row and why.
std::string shopCheck() {
    sv::Refusal refusal;
    std::optional<ppp::shop::Shop> shop = tables().shop(&refusal);
    if (shop) {
        shopPassed() = std::make_shared<const ppp::shop::Shop>(std::move(*shop));
        return "{\"table\":-1}";
    }
    std::string out = "{\"table\":" + std::to_string(static_cast<int>(refusal.table)) +
                      ",\"row\":" + std::to_string(refusal.row) + ",\"why\":";
    appendJson(out, std::string_view(refusal.why));
    return out + '}';
}

// « Mesurer un pli »: the piece's eight texts, one a line.
sv::Piece pieceOf(std::string_view texts) {
    sv::Piece piece;
    for (std::string& text : piece.texts) {
        const std::size_t end = std::min(texts.find('\n'), texts.size());
        text = std::string(texts.substr(0, end));
        texts.remove_prefix(std::min(end + 1, texts.size()));
    }
    return piece;
}
// {"text": what the dialog shows, "refused": the first field refused or -1}
std::string shopMeasure(std::string_view texts) {
    const sv::Measured m = sv::measure(pieceOf(texts));
    std::string out = "{\"text\":";
    appendJson(out, std::string_view(m.text));
    out += ",\"refused\":" + std::to_string(m.refused ? static_cast<int>(*m.refused) : -1) + '}';
    return out;
}
// The measure stored in the measures' table: its row, or -1 when the piece
// is refused.
int shopPutMeasure(std::string_view texts) {
    const sv::Measured m = sv::measure(pieceOf(texts));
    if (!m.measure) return -1;
    return static_cast<int>(tables().putMeasure(*m.measure));
}

std::string pictureSvg(bool paper) {
    return paper ? ppp::picture::svg(ppp::picture::kPaperInk, ppp::picture::kSheetCrop)
                 : ppp::picture::svg(ppp::picture::kScreenInk);
}

// The core's answers to the replay protocol's "val" and "str" lines, for the
// page's scenario driver.
std::string replayVal(const std::string& text) { return ppp::replay::valAnswer(text); }
std::string replayStr(const std::string& bits) {
    try {
        return ppp::replay::strAnswer(bits);
    } catch (const ppp::replay::BadCommand& bad) {
        return "bad " + bad.what;
    }
}

std::string copySheetCommand() { return vcl::toUtf8(ppp::copySheetCommand()); }
std::string printSheetCommand() { return vcl::toUtf8(ppp::printSheetCommand()); }
std::string sheetDatePrefix() { return vcl::toUtf8(ppp::sheetDatePrefix()); }
std::string sheetFooter() { return vcl::toUtf8(ppp::sheetFooter()); }
std::string noDrawingWords() { return vcl::toUtf8(ppp::page::noDrawingWords()); }

// The exports. An answer's text stays in `answer` until the next call that
// answers with text.
std::string answer;
std::string arg(const char* p, std::size_t n) { return std::string(p, n); }
// A blank: its file's bytes in `answer` (1), or why there is none (0).
int answerBlank(ppp::dxf::Made made) {
    const bool file = made.refusal.empty();
    answer = std::move(file ? made.file : made.refusal);
    return file ? 1 : 0;
}

}  // namespace

#define PPP_EXPORT extern "C" EMSCRIPTEN_KEEPALIVE

PPP_EXPORT const char* ppp_answer_data() { return answer.data(); }
PPP_EXPORT std::size_t ppp_answer_size() { return answer.size(); }

PPP_EXPORT WebForm* ppp_form_new(int view) { return new WebForm(view); }
PPP_EXPORT void ppp_form_delete(WebForm* f) { delete f; }
PPP_EXPORT void ppp_form_layout(WebForm* f) { answer = f->layout(); }
PPP_EXPORT void ppp_form_edit(WebForm* f, const char* name, std::size_t nameSize, const char* text, std::size_t textSize) {
    f->edit(arg(name, nameSize), arg(text, textSize));
}
PPP_EXPORT void ppp_form_focused(WebForm* f, const char* name, std::size_t size) { f->focused(arg(name, size)); }
PPP_EXPORT int ppp_form_key_press(WebForm* f, const char* name, std::size_t size, int key) {
    return f->keyPress(arg(name, size), key);
}
PPP_EXPORT void ppp_form_click(WebForm* f, const char* name, std::size_t size) { f->click(arg(name, size)); }
PPP_EXPORT void ppp_form_tab(WebForm* f, bool forward) { f->tab(forward); }
PPP_EXPORT void ppp_form_arrow(WebForm* f, bool forward) { f->arrow(forward); }
PPP_EXPORT void ppp_form_focus_fibre(WebForm* f) { f->focusFibre(); }
PPP_EXPORT void ppp_form_focus(WebForm* f, const char* name, std::size_t size) { f->focus(arg(name, size)); }
PPP_EXPORT void ppp_form_run_posted(WebForm* f) { f->runPosted(); }
PPP_EXPORT void ppp_form_active(WebForm* f) { answer = f->active(); }
PPP_EXPORT void ppp_form_field_tool_tip(WebForm* f, const char* name, std::size_t size, bool textWiderThanField) {
    answer = f->fieldToolTip(arg(name, size), textWiderThanField);
}
PPP_EXPORT void ppp_form_readout_tool_tip(WebForm* f) { answer = f->readoutToolTip(); }
PPP_EXPORT void ppp_form_marks(WebForm* f) { answer = f->marks(); }
PPP_EXPORT void ppp_form_sheet_text(WebForm* f) { answer = f->sheetText(); }
PPP_EXPORT void ppp_form_sheet_html(WebForm* f) { answer = f->sheetHtml(); }
PPP_EXPORT void ppp_form_sheet(WebForm* f) { answer = f->sheet(); }
PPP_EXPORT void ppp_form_sheet_drawing(WebForm* f, double width, double height) {
    answer = f->sheetDrawing(width, height);
}
PPP_EXPORT int ppp_form_blank(WebForm* f, const char* width, std::size_t widthSize, bool r12, const char* layers,
                              std::size_t layersSize) {
    return answerBlank(f->blank(arg(width, widthSize), blankOptions(r12, {layers, layersSize})));
}

PPP_EXPORT WebProfile* ppp_profile_new() { return new WebProfile; }
PPP_EXPORT void ppp_profile_delete(WebProfile* p) { delete p; }
PPP_EXPORT void ppp_profile_set(WebProfile* p, const char* name, std::size_t nameSize, const char* text,
                                std::size_t textSize) {
    p->set(arg(name, nameSize), arg(text, textSize));
}
PPP_EXPORT void ppp_profile_reset(WebProfile* p) { p->reset(); }
PPP_EXPORT void ppp_profile_state(WebProfile* p) { answer = p->state(); }
PPP_EXPORT void ppp_profile_svg(WebProfile* p, double width, double height, bool sheet) {
    answer = p->svg(width, height, sheet);
}
PPP_EXPORT void ppp_profile_sheet_text(WebProfile* p) { answer = p->sheetText(); }
PPP_EXPORT void ppp_profile_sheet_html(WebProfile* p) { answer = p->sheetHtml(); }
PPP_EXPORT void ppp_profile_sheet(WebProfile* p) { answer = p->sheet(); }
PPP_EXPORT void ppp_profile_use_shop(WebProfile* p, bool none) { p->useShop(none ? nullptr : shopPassed()); }
PPP_EXPORT void ppp_profile_bending_text(WebProfile* p) { answer = p->bendingText(); }
PPP_EXPORT void ppp_profile_bending_html(WebProfile* p) { answer = p->bendingHtml(); }
PPP_EXPORT int ppp_profile_blank(WebProfile* p, bool r12, const char* layers, std::size_t layersSize) {
    return answerBlank(p->blank(blankOptions(r12, {layers, layersSize})));
}

PPP_EXPORT void ppp_rows_clear() { listRows.clear(); }
PPP_EXPORT void ppp_rows_set(std::size_t row, std::size_t column, const char* text, std::size_t size) {
    if (column >= pv::kColumns) return;
    if (listRows.size() <= row) listRows.resize(row + 1);
    listRows[row].cells[column] = arg(text, size);
}
PPP_EXPORT void ppp_profile_words() { answer = profileWords(); }
PPP_EXPORT void ppp_profile_rows(const char* text, std::size_t size) { answer = profileRows(arg(text, size)); }
PPP_EXPORT void ppp_profile_text() { answer = profileText(); }
PPP_EXPORT bool ppp_profile_editable(std::size_t rowCount, std::size_t row, int column) {
    return profileEditable(rowCount, row, column);
}
PPP_EXPORT void ppp_profile_append_row() { answer = profileAppendRow(); }
PPP_EXPORT void ppp_profile_insert_row(std::size_t at) { answer = profileInsertRow(at); }
PPP_EXPORT void ppp_profile_remove_row(std::size_t at) { answer = profileRemoveRow(at); }
PPP_EXPORT void ppp_picture_svg(bool paper) { answer = pictureSvg(paper); }
PPP_EXPORT void ppp_copy_sheet_command() { answer = copySheetCommand(); }
PPP_EXPORT void ppp_print_sheet_command() { answer = printSheetCommand(); }
PPP_EXPORT void ppp_sheet_date_prefix() { answer = sheetDatePrefix(); }
PPP_EXPORT void ppp_sheet_footer() { answer = sheetFooter(); }
PPP_EXPORT void ppp_no_drawing_words() { answer = noDrawingWords(); }
PPP_EXPORT void ppp_replay_val(const char* text, std::size_t size) { answer = replayVal(arg(text, size)); }
PPP_EXPORT void ppp_replay_str(const char* bits, std::size_t size) { answer = replayStr(arg(bits, size)); }

PPP_EXPORT void ppp_shop_words() { answer = shopWords(); }
// The shipped defaults in the three tables.
PPP_EXPORT void ppp_shop_defaults() { tables() = sv::ShopTables(ppp::shop::defaults()); }
PPP_EXPORT void ppp_shop_rows(int table) { answer = shopRows(tableOf(table)); }
PPP_EXPORT void ppp_shop_set(int table, std::size_t row, std::size_t column, const char* text, std::size_t size) {
    tables().set(tableOf(table), row, column, arg(text, size));
}
PPP_EXPORT void ppp_shop_add_row(int table) { tables().addRow(tableOf(table)); }
PPP_EXPORT void ppp_shop_remove_row(int table, std::size_t row) { tables().removeRow(tableOf(table), row); }
PPP_EXPORT void ppp_shop_check() { answer = shopCheck(); }
// A file's bytes into a table: why they are refused (the table unchanged), or empty.
PPP_EXPORT void ppp_shop_import(int table, const char* bytes, std::size_t size) {
    answer = tables().import(tableOf(table), {bytes, size});
}
// A table's file: its bytes in `answer` (1), or why there is none (0).
PPP_EXPORT int ppp_shop_export(int table) {
    std::string why;
    answer = tables().exportFile(tableOf(table), &why);
    if (!why.empty()) answer = why;
    return why.empty() ? 1 : 0;
}
PPP_EXPORT void ppp_shop_measure(const char* texts, std::size_t size) { answer = shopMeasure({texts, size}); }
PPP_EXPORT int ppp_shop_put_measure(const char* texts, std::size_t size) { return shopPutMeasure({texts, size}); }
