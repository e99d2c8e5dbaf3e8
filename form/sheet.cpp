#include "sheet.hpp"

#include <array>

namespace ppp {

namespace {

// In the order of ppp::Field.
constexpr std::array<FieldWords, kFieldCount> kFieldWords{{
    {u"Cote extérieure de l'aile inclinée",
     u"Longueur de l'aile inclinée mesurée à l'extérieur, jusqu'au sommet du pli"},
    {u"Cote intérieure de l'aile inclinée",
     u"Longueur de l'aile inclinée mesurée à l'intérieur, jusqu'au sommet du pli"},
    {u"Cote intérieure de l'aile horizontale",
     u"Longueur de l'aile horizontale mesurée à l'intérieur, jusqu'au sommet du pli"},
    {u"Cote extérieure de l'aile horizontale",
     u"Longueur de l'aile horizontale mesurée à l'extérieur, jusqu'au sommet du pli"},
    {u"Épaisseur", u"Épaisseur de la tôle"},
    {u"Rayon intérieur", u"Rayon intérieur du pli"},
    {u"Angle entre les ailes", u"Angle entre les deux ailes, en degrés"},
    {u"Hauteur intérieure", u"Hauteur de la pièce pliée mesurée à l'intérieur de l'aile horizontale"},
    {u"Hauteur extérieure", u"Hauteur de la pièce pliée mesurée à l'extérieur de l'aile horizontale"},
}};

constexpr std::u16string_view kReadoutDescription = u"Longueur développée de la pièce, à plat";
constexpr std::u16string_view kSheetTitle = u"Fiche de pliage";
// A tooltip shows at most this many characters of a field's text.
constexpr std::size_t kToolTipTextLimit = 200;

bool isBlank(char16_t c) { return c == u' '; }

// A caption as a label: without its accelerator mark, its trailing colon and
// the blanks before it ("&Fibre neutre", "Développé :").
std::u16string labelOf(std::u16string_view caption) {
    std::u16string out;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && i + 1 < caption.size()) ++i;  // "&&" is a literal "&"
        out += caption[i];
    }
    if (!out.empty() && out.back() == u':') out.pop_back();
    while (!out.empty() && isBlank(out.back())) out.pop_back();
    return out;
}

// Where the neutral fibre lies: "Fibre neutre à 1/2 épaisseur".
std::u16string fibrePlace(const TForm1& form) {
    return labelOf(form.GroupBox1.caption()) + u" à " + form.checkedFibre().caption();
}

void appendEscaped(std::string& out, std::u16string_view text) {
    for (char c : vcl::toUtf8(text)) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
}

}  // namespace

const FieldWords& fieldWords(Field field) { return kFieldWords[static_cast<std::size_t>(field)]; }

std::u16string_view readoutDescription() { return kReadoutDescription; }

std::u16string_view copySheetCommand() { return u"Copier la fiche"; }
std::u16string_view printSheetCommand() { return u"Imprimer la fiche"; }
std::u16string_view sheetDatePrefix() { return u"Date : "; }
std::u16string_view sheetFooter() { return u"Ravelon utilitaires — Calcul de prise par pli"; }

std::u16string_view withoutLeadingBlanks(std::u16string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    return text.substr(i);
}

std::u16string readoutName(std::u16string_view readout) {
    std::u16string_view value = withoutLeadingBlanks(readout);
    while (!value.empty() && isBlank(value.back())) value.remove_suffix(1);
    return std::u16string(u"Développé : ") + std::u16string(value);
}

std::u16string fieldToolTip(Field field, std::u16string_view text, bool textWiderThanField) {
    std::u16string tip(fieldWords(field).description);
    if (!textWiderThanField) return tip;
    tip += u'\n';
    if (text.size() <= kToolTipTextLimit) {
        tip += text;
    } else {
        tip += text.substr(0, kToolTipTextLimit);
        tip += u"… (" + vcl::fromUtf8(std::to_string(text.size())) + u" caractères)";
    }
    return tip;
}

std::u16string readoutToolTip(const TForm1& form) {
    std::u16string tip(kReadoutDescription);
    tip += u" : ";
    tip += withoutLeadingBlanks(form.de.caption());
    tip += u"\n";
    tip += fibrePlace(form);
    return tip;
}

BendSheet bendSheet(const TForm1& form) {
    BendSheet sheet;
    sheet.title = kSheetTitle;
    for (vcl::Control* c : form.tabSequence())
        for (std::size_t i = 0; i < form.fields().size(); ++i)
            if (c == form.fields()[i])
                sheet.lines.push_back({std::u16string(kFieldWords[i].name),
                                       std::u16string(withoutLeadingBlanks(form.fields()[i]->text()))});
    sheet.lines.push_back({labelOf(form.GroupBox1.caption()), form.checkedFibre().caption()});
    sheet.lines.push_back({labelOf(form.Label1.caption()), std::u16string(withoutLeadingBlanks(form.de.caption()))});
    return sheet;
}

std::u16string sheetText(const BendSheet& sheet) {
    auto oneLine = [](std::u16string s) {
        for (char16_t& c : s)
            if (c == u'\t' || c == u'\n' || c == u'\r') c = u' ';
        return s;
    };
    std::u16string out;
    for (const SheetLine& line : sheet.lines) out += oneLine(line.label) + u'\t' + oneLine(line.value) + u'\n';
    return out;
}

std::string sheetHtml(const BendSheet& sheet) {
    std::string out = "<html><head><meta charset=\"utf-8\"><title>";
    appendEscaped(out, sheet.title);
    out += "</title></head><body><table>\n";
    for (const SheetLine& line : sheet.lines) {
        out += "<tr><td>";
        appendEscaped(out, line.label);
        out += "</td><td>";
        appendEscaped(out, line.value);
        out += "</td></tr>\n";
    }
    out += "</table></body></html>\n";
    return out;
}

}  // namespace ppp
