#include "print.hpp"

#include <commdlg.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "dialogtemplate.hpp"
#include "ids.hpp"
#include "picturegdi.hpp"
#include "sheet.hpp"
#include "controls.hpp"

namespace ppp::win {

std::function<PrintChoice()> answerPrintDialog;

namespace {

constexpr const wchar_t* kHeaderKey = L"Software\\Ravelon\\prise-par-pli\\fiche";
constexpr const wchar_t* kHeaderValues[] = {L"reference", L"matiere", L"quantite"};
// The page's typeface: Windows' sans serif (Liberation Sans under Wine).
constexpr const wchar_t* kFace = L"Arial";
// The least margin around the page, in millimetres from the paper's edge,
// whatever the printer can reach.
constexpr double kMarginMm = 12.0;

const wchar_t* w(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }
const wchar_t* w(std::u16string_view s) { return reinterpret_cast<const wchar_t*>(s.data()); }
COLORREF colour(picture::Rgb c) { return RGB(c.r, c.g, c.b); }
int px(double v) { return static_cast<int>(std::lround(v)); }

std::u16string readValue(HKEY key, const wchar_t* name) {
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ) return {};
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    if (RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(text.data()), &size) != ERROR_SUCCESS)
        return {};
    text.resize(wcsnlen(text.c_str(), text.size()));
    return {text.begin(), text.end()};
}

// Device units from points.
struct Scale {
    double x, y;
    RECT area;
    double pageScale;  // the page fitted into the area
    double left;       // its left edge, in points from the area's
    int X(double v) const { return area.left + px((left + v * pageScale) * x); }
    int Y(double v) const { return area.top + px(v * pageScale * y); }
    int width(double v) const { return std::max(1, px(v * pageScale * x)); }
};

HFONT makeFont(double size, bool bold, const Scale& s) {
    return CreateFontW(-std::max(1, px(size * s.pageScale * s.y)), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE,
                       FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                       FF_SWISS | VARIABLE_PITCH, kFace);
}

RECT rectOf(const page::Box& b, const Scale& s) {
    return {s.X(b.left), s.Y(b.top), s.X(b.left + b.width), s.Y(b.top + b.height)};
}

void paintText(HDC dc, const page::Text& t, const Scale& s) {
    HFONT font = makeFont(t.size, t.bold, s);
    HGDIOBJ old = SelectObject(dc, font);
    SetTextColor(dc, colour(t.colour));
    SetBkMode(dc, TRANSPARENT);
    RECT r = rectOf(t.box, s);
    constexpr std::u16string_view kSign = u"⚠ ";
    if (t.align == page::Align::Left && std::u16string_view(t.text).substr(0, kSign.size()) == kSign) {
        page::Text rest = t;
        rest.text.erase(0, kSign.size());
        rest.box.left += paintWarningSign(dc, r, colour(t.colour)) / (s.x * s.pageScale);
        rest.box.width -= rest.box.left - t.box.left;
        SelectObject(dc, old);
        DeleteObject(font);
        paintText(dc, rest, s);
        return;
    }
    UINT flags = DT_NOPREFIX;
    flags |= t.align == page::Align::Left ? DT_LEFT : t.align == page::Align::Centre ? DT_CENTER : DT_RIGHT;
    if (t.wrap) {
        // Wrapped lines, the block placed in the box as asked.
        RECT need = r;
        DrawTextW(dc, w(t.text), static_cast<int>(t.text.size()), &need, flags | DT_WORDBREAK | DT_CALCRECT);
        const LONG height = need.bottom - need.top;
        if (t.valign == page::VAlign::Centre) r.top += std::max(0L, (r.bottom - r.top - height) / 2);
        if (t.valign == page::VAlign::Bottom) r.top = std::max(r.top, r.bottom - height);
        DrawTextW(dc, w(t.text), static_cast<int>(t.text.size()), &r, flags | DT_WORDBREAK);
    } else {
        flags |= DT_SINGLELINE | DT_END_ELLIPSIS;
        flags |= t.valign == page::VAlign::Top ? DT_TOP : t.valign == page::VAlign::Centre ? DT_VCENTER : DT_BOTTOM;
        DrawTextW(dc, w(t.text), static_cast<int>(t.text.size()), &r, flags);
    }
    SelectObject(dc, old);
    DeleteObject(font);
}

void paintFrame(HDC dc, const page::Frame& f, const Scale& s) {
    const RECT r = rectOf(f.box, s);
    HPEN pen = f.penWidth > 0 ? CreatePen(PS_INSIDEFRAME, s.width(f.penWidth), colour(f.pen)) : nullptr;
    HBRUSH brush = f.filled ? CreateSolidBrush(colour(f.fill)) : nullptr;
    HGDIOBJ oldPen = SelectObject(dc, pen ? static_cast<HGDIOBJ>(pen) : GetStockObject(NULL_PEN));
    HGDIOBJ oldBrush = SelectObject(dc, brush ? static_cast<HGDIOBJ>(brush) : GetStockObject(NULL_BRUSH));
    if (f.radius > 0) {
        const int d = 2 * s.width(f.radius);
        RoundRect(dc, r.left, r.top, r.right + 1, r.bottom + 1, d, d);
    } else if (pen) {
        Rectangle(dc, r.left, r.top, r.right + 1, r.bottom + 1);
    } else if (brush) {
        FillRect(dc, &r, brush);
    }
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    if (pen) DeleteObject(pen);
    if (brush) DeleteObject(brush);
}

void paintRule(HDC dc, const page::Rule& l, const Scale& s) {
    LOGBRUSH brush{BS_SOLID, colour(l.colour), 0};
    HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, static_cast<DWORD>(s.width(l.width)), &brush, 0,
                            nullptr);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, s.X(l.x1), s.Y(l.y1), nullptr);
    LineTo(dc, s.X(l.x2), s.Y(l.y2));
    SelectObject(dc, old);
    DeleteObject(pen);
}

// A text of the drawing, centred on its point, in the page's typeface.
void paintDrawingText(HDC dc, const picture::Shape& t, const picture::Ink& ink, const Scale& s) {
    const std::wstring text = [&] {
        const int n = MultiByteToWideChar(CP_UTF8, 0, t.text.data(), static_cast<int>(t.text.size()), nullptr, 0);
        std::wstring out(static_cast<std::size_t>(std::max(0, n)), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, t.text.data(), static_cast<int>(t.text.size()), out.data(), n);
        return out;
    }();
    HFONT font = makeFont(t.textSize, false, s);
    HGDIOBJ old = SelectObject(dc, font);
    SetTextColor(dc, colour(picture::penColour(t, ink)));
    SetBkMode(dc, TRANSPARENT);
    RECT r{s.X(t.centre.x - 500), s.Y(t.centre.y - t.textSize), s.X(t.centre.x + 500), s.Y(t.centre.y + t.textSize)};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
    DeleteObject(font);
}

// A dashed straight line of the drawing (a bend line on the blank).
void paintDashedLine(HDC dc, const picture::Shape& l, const picture::Ink& ink, const Scale& s) {
    LOGBRUSH brush{BS_SOLID, colour(picture::penColour(l, ink)), 0};
    const DWORD width = static_cast<DWORD>(s.width(l.penWidth));
    const DWORD pattern[] = {4 * width, 3 * width};
    HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT, width, &brush, 2, pattern);
    HGDIOBJ old = SelectObject(dc, pen);
    bool first = true;
    for (const picture::Step& step : l.steps) {
        if (first) {
            MoveToEx(dc, s.X(step.to.x), s.Y(step.to.y), nullptr);
        } else {
            LineTo(dc, s.X(step.to.x), s.Y(step.to.y));
        }
        first = false;
    }
    SelectObject(dc, old);
    DeleteObject(pen);
}

// The drawing's shapes, in the page's points, over its background.
void paintDrawing(HDC dc, const page::Drawing& d, const Scale& s) {
    const RECT r = rectOf(d.box, s);
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
    HBRUSH background = CreateSolidBrush(colour(d.ink.background));
    FillRect(dc, &r, background);
    DeleteObject(background);
    // Points to device units, as Scale maps them.
    const PictureMapping mapping{s.pageScale * s.x, s.area.left + s.left * s.x, static_cast<double>(s.area.top),
                                 &d.ink};
    for (const picture::Shape& shape : d.shapes) {
        if (shape.kind == picture::Shape::Kind::Text) {
            paintDrawingText(dc, shape, d.ink, s);
        } else if (shape.dashed) {
            paintDashedLine(dc, shape, d.ink, s);
        } else {
            paintShape(dc, shape, mapping);
        }
    }
    RestoreDC(dc, saved);
}

// ---------------------------------------------------------------------------
// The header's dialog, made in memory: three labelled fields, a note, OK and
// Annuler, in the system's dialog font.

struct HeaderDialog {
    const TForm1& form;
    page::Header header;
};

constexpr int kHeaderFields[] = {201, 202, 203};
constexpr int kFirstLabel = 211;
constexpr int kNote = 220;

INT_PTR CALLBACK headerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<HeaderDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        self = reinterpret_cast<HeaderDialog*>(lParam);
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        // The page's labels, each with its first letter as the mnemonic.
        const std::vector<std::u16string> labels = bendSheet(self->form).header;
        const std::u16string* values[] = {&self->header.reference, &self->header.material, &self->header.quantity};
        for (int i = 0; i < 3; ++i) {
            SetDlgItemTextW(dialog, kFirstLabel + i, w(u"&" + labels[static_cast<std::size_t>(i)]));
            SetDlgItemTextW(dialog, kHeaderFields[i], w(*values[i]));
        }
        SetDlgItemTextW(dialog, kNote, w(std::u16string(page::headerNote())));
        SetWindowTextW(dialog, w(std::u16string(page::headerCommand())));
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            if (LOWORD(wParam) == IDOK) {
                std::u16string* values[] = {&self->header.reference, &self->header.material, &self->header.quantity};
                for (int i = 0; i < 3; ++i) {
                    HWND edit = GetDlgItem(dialog, kHeaderFields[i]);
                    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
                    text.resize(static_cast<std::size_t>(GetWindowTextW(edit, text.data(), int(text.size()))));
                    // Without the blanks around it.
                    const auto first = text.find_first_not_of(L" \t");
                    const auto last = text.find_last_not_of(L" \t");
                    text = first == std::wstring::npos ? std::wstring() : text.substr(first, last - first + 1);
                    *values[i] = std::u16string(text.begin(), text.end());
                }
            }
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        }
        break;
    default:
        break;
    }
    return FALSE;
}

std::u16string dateWords(const SYSTEMTIME& date) { return page::frenchDate(date.wYear, date.wMonth, date.wDay); }

}  // namespace

int paintWarningSign(HDC dc, const RECT& r, COLORREF ink) {
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    const int h = std::max(4L, metrics.tmAscent - metrics.tmInternalLeading);
    const int top = (r.top + r.bottom - h) / 2;
    const POINT triangle[] = {{r.left + h / 2, top}, {r.left + h, top + h}, {r.left, top + h}};
    HBRUSH brush = CreateSolidBrush(ink);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    Polygon(dc, triangle, 3);
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    const int bar = std::max(1, h / 8);
    Rectangle(dc, r.left + h / 2 - bar / 2, top + h * 3 / 8, r.left + h / 2 - bar / 2 + bar + 1, top + h * 3 / 4);
    Rectangle(dc, r.left + h / 2 - bar / 2, top + h * 13 / 16, r.left + h / 2 - bar / 2 + bar + 1, top + h * 15 / 16);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(brush);
    SIZE blank{};
    GetTextExtentPoint32W(dc, L" ", 1, &blank);
    return h + blank.cx;
}

page::Header loadSheetHeader() {
    page::Header header;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kHeaderKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return header;
    header.reference = readValue(key, kHeaderValues[0]);
    header.material = readValue(key, kHeaderValues[1]);
    header.quantity = readValue(key, kHeaderValues[2]);
    RegCloseKey(key);
    return header;
}

void saveSheetHeader(const page::Header& header) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kHeaderKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    const std::u16string* values[] = {&header.reference, &header.material, &header.quantity};
    for (int i = 0; i < 3; ++i)
        RegSetValueExW(key, kHeaderValues[i], 0, REG_SZ, reinterpret_cast<const BYTE*>(w(*values[i])),
                       static_cast<DWORD>((values[i]->size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

bool editSheetHeader(HWND owner, const TForm1& form) {
    HeaderDialog state{form, loadSheetHeader()};
    DialogTemplate t;
    t.dialog(DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU, 240, 112, L"", 8,
             L"MS Shell Dlg");
    constexpr WORD kButton = DialogTemplate::kButton, kEdit = DialogTemplate::kEdit, kStatic = DialogTemplate::kStatic;
    for (int i = 0; i < 3; ++i) {
        const short y = static_cast<short>(9 + 18 * i);
        t.item(SS_LEFT, 7, static_cast<short>(y + 2), 60, 8, kFirstLabel + i, kStatic, L"");
        t.item(ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 70, y, 163, 12, kHeaderFields[i], kEdit, L"");
    }
    t.item(SS_LEFT, 7, 63, 226, 18, kNote, kStatic, L"");
    t.item(BS_DEFPUSHBUTTON | WS_TABSTOP, 128, 89, 50, 14, IDOK, kButton, L"OK");
    t.item(BS_PUSHBUTTON | WS_TABSTOP, 183, 89, 50, 14, IDCANCEL, kButton, L"Annuler");
    const INT_PTR chosen = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), t.get(), owner, headerProc,
                                                   reinterpret_cast<LPARAM>(&state));
    if (chosen != IDOK) return false;
    saveSheetHeader(state.header);
    return true;
}

void paintPage(HDC dc, const RECT& area, double pointSizeX, double pointSizeY, const MakePage& make) {
    const double width = (area.right - area.left) / pointSizeX;
    const double height = (area.bottom - area.top) / pointSizeY;
    // Texts measured in the page's font at its size in points, on this device.
    const page::Measure measure = [&](std::u16string_view text, double size, bool bold) {
        const Scale unit{pointSizeX, pointSizeY, area, 1.0, 0.0};
        HFONT font = makeFont(size, bold, unit);
        HGDIOBJ old = SelectObject(dc, font);
        SIZE extent{};
        GetTextExtentPoint32W(dc, w(text), static_cast<int>(text.size()), &extent);
        SelectObject(dc, old);
        DeleteObject(font);
        return extent.cx / pointSizeX;
    };
    const page::Page page = make(width, measure);
    Scale s{pointSizeX, pointSizeY, area, 1.0, 0.0};
    s.pageScale = page::fitPage(page, width, height, s.left);
    for (const page::Item& item : page.items) {
        if (const auto* t = std::get_if<page::Text>(&item)) paintText(dc, *t, s);
        else if (const auto* f = std::get_if<page::Frame>(&item)) paintFrame(dc, *f, s);
        else if (const auto* l = std::get_if<page::Rule>(&item)) paintRule(dc, *l, s);
        else if (const auto* d = std::get_if<page::Drawing>(&item)) paintDrawing(dc, *d, s);
    }
}

void paintSheetPage(HDC dc, const RECT& area, double pointSizeX, double pointSizeY, const TForm1& form,
                    const page::Header& header, const SYSTEMTIME& date) {
    paintPage(dc, area, pointSizeX, pointSizeY, [&](double width, const page::Measure& measure) {
        return page::sheetPage(form, width, dateWords(date), header, measure);
    });
}

namespace {

// The dialog's choice as a printer DC: PrintDlgEx, or PrintDlg where the
// system has no PrintDlgEx (older Wine). Returns nullptr when cancelled;
// `failed` tells a fault from a cancel.
HDC choosePrinter(HWND owner, bool& failed) {
    failed = false;
    PRINTDLGEXW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.Flags = PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION | PD_NOCURRENTPAGE | PD_USEDEVMODECOPIESANDCOLLATE;
    dialog.nStartPage = START_PAGE_GENERAL;
    dialog.nCopies = 1;
    const HRESULT result = PrintDlgExW(&dialog);
    if (result == S_OK) {
        if (dialog.hDevMode) GlobalFree(dialog.hDevMode);
        if (dialog.hDevNames) GlobalFree(dialog.hDevNames);
        if (dialog.dwResultAction == PD_RESULT_PRINT) return dialog.hDC;
        if (dialog.hDC) DeleteDC(dialog.hDC);
        return nullptr;
    }
    if (result != E_NOTIMPL) {
        failed = true;
        return nullptr;
    }
    PRINTDLGW old{};
    old.lStructSize = sizeof old;
    old.hwndOwner = owner;
    old.Flags = PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION | PD_USEDEVMODECOPIESANDCOLLATE;
    old.nCopies = 1;
    const BOOL chosen = PrintDlgW(&old);
    if (old.hDevMode) GlobalFree(old.hDevMode);
    if (old.hDevNames) GlobalFree(old.hDevNames);
    if (!chosen) {
        failed = CommDlgExtendedError() != 0;
        return nullptr;
    }
    return old.hDC;
}

}  // namespace

int printPage(HWND owner, const std::u16string& title, const MakePage& make) {
    bool failed = false;
    std::wstring output;
    HDC dc = nullptr;
    if (answerPrintDialog) {
        PrintChoice choice = answerPrintDialog();
        dc = choice.dc;
        output = std::move(choice.file);
    } else {
        dc = choosePrinter(owner, failed);
    }
    if (!dc) return failed ? -1 : 0;

    // The printable area, with at least kMarginMm all round on the paper.
    const double dpiX = GetDeviceCaps(dc, LOGPIXELSX);
    const double dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    const int offsetX = GetDeviceCaps(dc, PHYSICALOFFSETX);
    const int offsetY = GetDeviceCaps(dc, PHYSICALOFFSETY);
    const int paperW = GetDeviceCaps(dc, PHYSICALWIDTH);
    const int paperH = GetDeviceCaps(dc, PHYSICALHEIGHT);
    const int printW = GetDeviceCaps(dc, HORZRES);
    const int printH = GetDeviceCaps(dc, VERTRES);
    const int marginX = px(kMarginMm / 25.4 * dpiX);
    const int marginY = px(kMarginMm / 25.4 * dpiY);
    RECT area{std::max(0, marginX - offsetX), std::max(0, marginY - offsetY), printW, printH};
    if (paperW > 0) area.right = std::min(printW, paperW - marginX - offsetX);
    if (paperH > 0) area.bottom = std::min(printH, paperH - marginY - offsetY);

    DOCINFOW doc{};
    doc.cbSize = sizeof doc;
    doc.lpszDocName = w(title);
    if (!output.empty()) doc.lpszOutput = output.c_str();
    int result = -1;
    if (StartDocW(dc, &doc) > 0) {
        if (StartPage(dc) > 0) {
            paintPage(dc, area, dpiX / 72.0, dpiY / 72.0, make);
            if (EndPage(dc) > 0) result = 1;
        }
        if (result == 1 && EndDoc(dc) <= 0) result = -1;
        if (result != 1) AbortDoc(dc);
    }
    DeleteDC(dc);
    return result;
}

int printSheet(HWND owner, const TForm1& form) {
    const page::Header header = loadSheetHeader();
    SYSTEMTIME today{};
    GetLocalTime(&today);
    return printPage(owner, bendSheet(form).title, [&](double width, const page::Measure& measure) {
        return page::sheetPage(form, width, dateWords(today), header, measure);
    });
}

BendingSheet bendingSheetOf(const ProfileForm& form) {
    const page::Header header = loadSheetHeader();
    return bendingSheet(form, vcl::toUtf8(header.reference), vcl::toUtf8(header.material));
}

int printBendingSheet(HWND owner, const ProfileForm& form) {
    const BendingSheet sheet = bendingSheetOf(form);
    SYSTEMTIME today{};
    GetLocalTime(&today);
    return printPage(owner, vcl::fromUtf8(sheet.title), [&](double width, const page::Measure& measure) {
        return page::bendingSheetPage(sheet, width, dateWords(today), measure);
    });
}

}  // namespace ppp::win
