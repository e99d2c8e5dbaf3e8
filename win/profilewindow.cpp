/*
 * Runs the window where a bent profile is typed, either as a line of text or cell by cell in a
 * table, and shows its results, drawing and warnings. The form holds the state: an edit is written
 * into it and applyForm() then refreshes what depends on it and saves it to the registry. Text
 * typed in the profile field is parsed into rows_, while a change in the table goes the other way,
 * from rows_ to text to form. applying_ keeps texts set by the program from coming back as user
 * edits. The constructor creates the controls before it loads the stored profile, and messages
 * have to pass through preTranslate() for the shortcuts and cell keys to work.
 */
#include "profilewindow.hpp"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "bending_sheet.hpp"
#include "blankfile.hpp"
#include "guide.hpp"
#include "ids.hpp"
#include "picturegdi.hpp"
#include "print.hpp"
#include "profile_picture.hpp"
#include "profile_sheet.hpp"
#include "controls.hpp"
#include "shell.hpp"
#include "shop_files.hpp"
#include "shopwindow.hpp"

namespace ppp::win {

namespace view = profileview;
using view::Control;
using Input = ProfileForm::Input;

namespace {

// Given to the cell editor in build() as the message that comes back to this window; handle()
// answers it by asking editorLeft() before it keeps the text. The WM_APP range keeps it clear of
// the system's messages.
constexpr UINT kEndEdit = WM_APP + 2;  // the cell's editor lost the focus
// Shared by load() and save(): both must name the same key and the same values, or a stored
// profile is no longer found.
constexpr const wchar_t* kRegistryKey = L"Software\\Ravelon\\prise-par-pli\\profil";

std::u16string u16(const std::string& s) { return vcl::fromUtf8(s); }
std::string utf8(const std::u16string& s) { return vcl::toUtf8(s); }
// The pointer reaches into `s` and is good while that string lives. Passing w(u16(...)) straight
// to a call works, since the temporary lasts until the call ends; a pointer kept in a structure
// needs a named string. The cast relies on wchar_t being 16 bits, as it is on Windows.
const wchar_t* w(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }

// The length asked for leaves out the terminator, hence the extra unit; the string is then cut to
// what was really copied. "40 90" asks for 5, gets a buffer of 6 and is cut back to 5. An empty
// window gives an empty string.
std::u16string windowText(HWND hwnd) {
    std::u16string text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, u'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(hwnd, reinterpret_cast<wchar_t*>(text.data()), static_cast<int>(text.size()))));
    return text;
}

// The high bit tells that the key is held. GetKeyState answers for the moment of the message being
// handled, so a shortcut is judged by the keys as they were when it was typed.
bool down(int key) { return (GetKeyState(key) & 0x8000) != 0; }

// The inputs that can be marked, in the order of the marks kept: the
// profile text, the thickness, the radius, the K factor, the width, the
// material, the V, then the read-out.
constexpr std::array<Control, 8> kMarked = {Control::Text,  Control::Thickness, Control::Radius, Control::K,
                                            Control::Width, Control::Material,  Control::Die,    Control::Readout};
// Same order as the first seven of kMarked, because applyMarks() and the tinting use one index for
// both arrays and for marks_. The read-out has no input of its own, so it must stay last in
// kMarked.
constexpr std::array<Input, 7> kMarkedInputs = {Input::Text,  Input::Thickness, Input::Radius, Input::K,
                                                Input::Width, Input::Material,  Input::Die};
// The warnings' colour (profileview::kWarningColour is 0xRRGGBB).
constexpr COLORREF kWarningInk = RGB((view::kWarningColour >> 16) & 0xFF, (view::kWarningColour >> 8) & 0xFF,
                                     view::kWarningColour & 0xFF);
// The commands' buttons under the list, in rows of three.
constexpr Control kButtonRows[3][3] = {{Control::Append, Control::Insert, Control::Remove},
                                       {Control::New, Control::Copy, Control::SaveBlank},
                                       {Control::CopyBendingSheet, Control::PrintBendingSheet, Control::Shop}};

// Any control without an input of its own comes out as Input::Text, so call this with the seven
// input controls and no others; otherwise the profile text would be overwritten.
Input inputOf(Control c) {
    switch (c) {
    case Control::Thickness: return Input::Thickness;
    case Control::Radius: return Input::Radius;
    case Control::K: return Input::K;
    case Control::Width: return Input::Width;
    case Control::Material: return Input::Material;
    case Control::Die: return Input::Die;
    default: return Input::Text;
    }
}

// Asks for the size first, then for the value. A missing value, one of another type than REG_SZ or
// a failed read gives an empty string with `found` false.
std::wstring readValue(HKEY key, const wchar_t* name, bool& found) {
    DWORD type = 0, size = 0;
    found = false;
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ) return {};
    // The size is in bytes, and a registry string may be stored without its terminator. One zero
    // unit more than needed makes sure wcsnlen finds an end: "2,5" stored with its terminator is 8
    // bytes, gives a buffer of 5 units and is cut to 3.
    std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>(value.size() * sizeof(wchar_t));
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &size) != ERROR_SUCCESS)
        return {};
    value.resize(wcsnlen(value.c_str(), value.size()));
    found = true;
    return value;
}

// Copies unit by unit, which keeps surrogate pairs whole because wchar_t and char16_t have the
// same width here.
std::string fromWide(const std::wstring& s) { return utf8(std::u16string(s.begin(), s.end())); }

// The thread's DPI awareness, per monitor while it lives (Windows 10 1703
// and later; elsewhere nothing changes and the system scales the window).
class ThreadDpi {
public:
    // The member initialisers run before this body, so set_ is already looked up. The previous
    // context is kept for the destructor to put back.
    ThreadDpi() {
        if (set_) previous_ = set_(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4)));  // per monitor, v2
    }
    ~ThreadDpi() {
        // A null previous context means the change did not take place, so there is nothing to
        // restore.
        if (set_ && previous_) set_(previous_);
    }
    // A copy would restore the thread's context a second time, perhaps after someone else had
    // changed it.
    ThreadDpi(const ThreadDpi&) = delete;
    ThreadDpi& operator=(const ThreadDpi&) = delete;

private:
    using Set = HANDLE(WINAPI*)(HANDLE);
    // Looked up at run time so that the program still starts on a Windows whose user32.dll lacks
    // the function; the pointer is then null and the class does nothing.
    Set set_ = reinterpret_cast<Set>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetThreadDpiAwarenessContext")));
    HANDLE previous_ = nullptr;
};

// A window's pixels per 1/96 inch, or 0 where the system cannot tell.
double windowScale(HWND hwnd) {
    using Get = UINT(WINAPI*)(HWND);
    // Looked up once, at the first call, and kept for later ones.
    static const Get get =
        reinterpret_cast<Get>(reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    // 144 dpi gives 1.5. A zero result tells build() to keep the scale it took from the screen.
    const UINT dpi = get ? get(hwnd) : 0;
    return dpi ? dpi / 96.0 : 0;
}

}  // namespace

// Makes both fonts for the current scale_ and gives them to whatever labels and controls exist.
// build() calls it before there are any, and WM_DPICHANGED calls it again after changing scale_,
// so it has to cope with null handles and with old fonts to replace.
void ProfileWindow::makeFonts() {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    // The metrics are taken to be at systemScale_, so the height is brought back to scale 1 and
    // then to the window's: a height of -18 at a system scale of 1.5 becomes -24 in a window at
    // scale 2.
    LOGFONTW text = metrics.lfMessageFont;
    // The system's message font, at the window's scale.
    text.lfHeight = static_cast<LONG>(std::lround(text.lfHeight * scale_ / systemScale_));
    LOGFONTW big = metrics.lfMessageFont;
    // A negative height asks for the height of the characters rather than of the line; at scale
    // 1.5 this is -45.
    big.lfHeight = -static_cast<LONG>(std::lround(30 * scale_));
    big.lfWeight = FW_BOLD;
    // The members take the new fonts at once while the old handles are kept aside, since the
    // controls still use them until the loop below has run.
    HFONT oldFont = std::exchange(font_, CreateFontIndirectW(&text));
    HFONT oldBig = std::exchange(bigFont_, CreateFontIndirectW(&big));
    for (std::size_t i = 0; i < view::kControlCount; ++i) {
        if (labels_[i]) SendMessageW(labels_[i], WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
        if (controls_[i])
            SendMessageW(controls_[i], WM_SETFONT,
                         reinterpret_cast<WPARAM>(Control(i) == Control::Readout ? bigFont_ : font_), TRUE);
    }
    // Deleted only now: a control does not own the font it was given and would otherwise be
    // drawing with a dead handle.
    if (oldFont) DeleteObject(oldFont);
    if (oldBig) DeleteObject(oldBig);
}

// The shop goes into the form before load(), whose lists of choices and results are worked out
// from it. build() comes before load() because load() writes into the controls.
ProfileWindow::ProfileWindow(HINSTANCE instance, HWND owner) : instance_(instance), owner_(owner) {
    // The user's shop; when it cannot be read, the defaults, the user's files
    // left as they are until the « Atelier » window is edited.
    shop::Loaded loaded = shop::loadUserShop();
    if (loaded.shop) {
        form_.setShop(std::make_shared<const shop::Shop>(std::move(*loaded.shop)));
    } else {
        // Kept for openShop(), which passes it on to the shop window.
        shopReadError_ = loaded.error;
        form_.setShop(std::make_shared<const shop::Shop>(shop::defaults()));
    }
    build();
    load();
}

// Undoes things in order of dependence: the shop window, then this window, then the accessibility
// service and the GDI objects that the controls were using.
ProfileWindow::~ProfileWindow() {
    // The shop window was created with hwnd_ and holds callbacks that capture this object, so it
    // goes while both are still whole.
    shop_.reset();
    if (hwnd_) {
        // DestroyWindow sends messages. With the pointer cleared, windowProc hands them to the
        // default procedure instead of to an object being destroyed.
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
    if (accProps_) accProps_->Release();
    for (HGDIOBJ o : {static_cast<HGDIOBJ>(font_), static_cast<HGDIOBJ>(bigFont_), static_cast<HGDIOBJ>(tint_)})
        if (o) DeleteObject(o);
}

// Creates the hidden window and its controls, all of zero size until layout() runs at the end.
// Messages already reach handle() while the window is being created, so code there that needs the
// controls has to test for them.
void ProfileWindow::build() {
    const INITCOMMONCONTROLSEX icc{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&icc);

    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = windowProc;
    wc.hInstance = instance_;
    wc.hIcon = LoadIconW(instance_, MAKEINTRESOURCEW(1));
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = kProfileClass;
    // Registering the same class again in one process fails, and the class already registered then
    // serves the new window too.
    RegisterClassExW(&wc);
    WNDCLASSEXW dc{};
    dc.cbSize = sizeof dc;
    // This class is given no background brush; drawingProc covers its whole area itself.
    dc.lpfnWndProc = drawingProc;
    dc.hInstance = instance_;
    dc.hCursor = wc.hCursor;
    dc.lpszClassName = kProfileDrawingClass;
    RegisterClassExW(&dc);

    // The window follows its monitor's DPI itself (crisp at any scale) where
    // the system lets a window do so; the one-bend window keeps its pixels.
    const ThreadDpi dpi;
    {
        HDC screen = GetDC(nullptr);
        // A first scale, taken before there is a window to ask: 144 dpi gives 1.5. scale_ may
        // change later, while systemScale_ keeps this value as the reference for the message font
        // in makeFonts().
        scale_ = systemScale_ = GetDeviceCaps(screen, LOGPIXELSY) / 96.0;
        ReleaseDC(nullptr, screen);
    }
    makeFonts();
    tint_ = CreateSolidBrush(kMarkTint);

    const std::u16string title = u16(kProfileWindowTitle);
    const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    // The size wanted for the inside of the window; AdjustWindowRectEx then enlarges it by the
    // frame and title bar, which CreateWindowExW counts in its size.
    RECT frame{0, 0, static_cast<LONG>(std::lround(1240 * scale_)), static_cast<LONG>(std::lround(680 * scale_))};
    AdjustWindowRectEx(&frame, style, FALSE, WS_EX_CONTROLPARENT);
    // Centred in the work area of the primary monitor, never larger than it.
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // With a work area 1920 wide and a window of 1256, x comes to 332. If the window is cut down
    // to the work area, it starts at the area's own corner.
    const int width = std::min<int>(frame.right - frame.left, work.right - work.left);
    const int height = std::min<int>(frame.bottom - frame.top, work.bottom - work.top);
    const int x = work.left + (work.right - work.left - width) / 2;
    const int y = work.top + (work.bottom - work.top - height) / 2;
    // `this` travels as the creation parameter; windowProc picks it up in WM_NCCREATE and sets
    // hwnd_ before this call returns.
    hwnd_ = CreateWindowExW(WS_EX_CONTROLPARENT, kProfileClass, w(title), style, x, y, width, height, owner_, nullptr,
                            instance_, this);
    // The monitor the window landed on may have another scale than the one read first. The fonts
    // are remade here, before the controls are created, because create() hands them out.
    if (const double own = windowScale(hwnd_); own > 0 && own != scale_) {
        scale_ = own;
        makeFonts();
    }

    // The controls, created in tab order, each after its label.
    auto create = [&](Control c, const wchar_t* cls, DWORD childStyle, DWORD exStyle = 0) {
        const view::ControlWords& words = view::words(c);
        const auto i = static_cast<std::size_t>(c);
        // A button carries its words itself, so it gets no label. Comparing with a wstring_view
        // compares the characters; comparing the two pointers would not be reliable.
        if (*words.label && cls != std::wstring_view(L"BUTTON")) {
            labels_[i] = CreateWindowExW(0, L"STATIC", w(u16(words.label)), WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 0, 0,
                                         0, hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kProfileLabels + i)),
                                         instance_, nullptr);
            SendMessageW(labels_[i], WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
        }
        const std::u16string text = cls == std::wstring_view(L"BUTTON") ? u16(words.label) : std::u16string();
        // The identifier is kProfileFirst plus the control's number, which WM_COMMAND subtracts
        // again to know who is speaking.
        HWND h = CreateWindowExW(exStyle, cls, w(text), WS_CHILD | WS_VISIBLE | childStyle, 0, 0, 0, 0, hwnd_,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(kProfileFirst + i)), instance_, nullptr);
        SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(c == Control::Readout ? bigFont_ : font_), FALSE);
        controls_[i] = h;
        return h;
    };
    // For the fixed lists: the items must be in the order of the enumeration, because applyForm()
    // selects by the enumeration's value and handle() turns the chosen index straight back into
    // it.
    auto combo = [&](Control c, const auto& labels) {
        HWND h = create(c, L"COMBOBOX", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST);
        for (const char* label : labels) SendMessageW(h, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(w(u16(label))));
        return h;
    };
    const DWORD edit = WS_TABSTOP | ES_AUTOHSCROLL;
    create(Control::Thickness, L"EDIT", edit, WS_EX_CLIENTEDGE);
    create(Control::Radius, L"EDIT", edit, WS_EX_CLIENTEDGE);
    combo(Control::Fibre, view::kFibreLabels);
    create(Control::K, L"EDIT", edit, WS_EX_CLIENTEDGE);
    combo(Control::Dims, view::kDimsLabels);
    // The shop's material and V: lists that can be typed into.
    create(Control::Material, L"COMBOBOX", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL);
    // This list and the material's stay empty here. Their choices come from the form, and load()
    // has fillChoices() put them in.
    create(Control::Die, L"COMBOBOX", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL);
    create(Control::Width, L"EDIT", edit, WS_EX_CLIENTEDGE);
    create(Control::Text, L"EDIT", edit, WS_EX_CLIENTEDGE);
    // TRUE keeps the example visible while the empty field has the focus, which it has when the
    // window is first shown.
    SendMessageW(control(Control::Text), EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(L"40 90 100 90 40"));

    HWND list = create(Control::List, WC_LISTVIEWW,
                       WS_TABSTOP | WS_CLIPCHILDREN | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER,
                       WS_EX_CLIENTEDGE);
    ListView_SetExtendedListViewStyle(list, LVS_EX_GRIDLINES | LVS_EX_DOUBLEBUFFER);
    for (std::size_t c = 0; c < view::kColumns; ++c) {
        // A named string, because column.pszText points into it until the message below has been
        // sent.
        const std::u16string header = u16(view::kListHeaders[c]);
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        column.fmt = LVCFMT_LEFT;
        // Must agree with the widths layout() sets for the same columns, or they would jump at the
        // first layout. At scale 1.5 they are 150 and 117 pixels.
        column.cx = static_cast<int>(std::lround((c == view::kCompensation ? 100 : 78) * scale_));
        column.pszText = const_cast<wchar_t*>(w(header));
        SendMessageW(list, LVM_INSERTCOLUMNW, c, reinterpret_cast<LPARAM>(&column));
    }
    // Until here cells_ is empty, which is why endEdit() tests it. The callback lets the grid have
    // the pending cell kept without knowing about the form.
    cells_.emplace(instance_, hwnd_, kProfileCellEditor, kEndEdit, [this] { endEdit(true); });
    cells_->attach(list);

    for (const auto& row : kButtonRows)
        for (Control c : row) create(c, L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON);

    // SS_NOPREFIX shows an "&" as it is instead of as an underline, and SS_CENTERIMAGE centres the
    // single line in the control's height.
    create(Control::Readout, L"STATIC", SS_LEFT | SS_NOPREFIX | SS_CENTERIMAGE);
    // The V used, the mass and the warnings: texts, their words readable by a
    // screen reader as they are.
    create(Control::DieUsed, L"STATIC", SS_LEFT | SS_NOPREFIX);
    create(Control::Mass, L"STATIC", SS_LEFT | SS_NOPREFIX);
    // Being owner-drawn, it still stores its text: showShopTexts() sets and compares it, and
    // WM_DRAWITEM reads it back to paint it.
    create(Control::Warnings, L"STATIC", SS_OWNERDRAW);  // its text with the sign drawn (WM_DRAWITEM)
    create(Control::Drawing, kProfileDrawingClass, 0);
    HWND results = create(Control::Results, WC_LISTVIEWW,
                          WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_NOSORTHEADER, WS_EX_CLIENTEDGE);
    ListView_SetExtendedListViewStyle(results, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    for (std::size_t c = 0; c < view::kResultColumns; ++c) {
        const std::u16string header = u16(view::kResultHeaders[c]);
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        column.fmt = c == 0 ? LVCFMT_LEFT : LVCFMT_RIGHT;
        // Starting widths; layout(), at the end of this method, has sizeResultColumns() fit them
        // to their contents.
        column.cx = static_cast<int>(std::lround((c == 0 ? 64 : c >= 3 && c <= 4 ? 112 : 80) * scale_));
        column.pszText = const_cast<wchar_t*>(w(header));
        SendMessageW(results, LVM_INSERTCOLUMNW, c, reinterpret_cast<LPARAM>(&column));
    }

    // Tooltips: the inputs' and the read-out's descriptions, and their marks.
    toolTip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr, instance_,
                               nullptr);
    // Without a maximum width a tooltip stays on one line and the line break that toolTip() puts
    // between a mark and a description would not show.
    SendMessageW(toolTip_, TTM_SETMAXTIPWIDTH, 0, 420);
    SendMessageW(toolTip_, TTM_SETDELAYTIME, TTDT_AUTOPOP, 30000);
    for (std::size_t i = 0; i < view::kControlCount; ++i) {
        // A control without a description is not registered, so no tooltip is asked for on it.
        if (!controls_[i] || !*view::words(Control(i)).description) continue;
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        // TTF_IDISHWND makes uId a window handle, which toolTip() later looks up; TTF_SUBCLASS
        // lets the tooltip watch the mouse over that window by itself.
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = hwnd_;
        tool.uId = reinterpret_cast<UINT_PTR>(controls_[i]);
        // The text is asked for when the tooltip is about to show, through TTN_GETDISPINFOW, so
        // that it carries the mark of that moment.
        tool.lpszText = LPSTR_TEXTCALLBACKW;
        SendMessageW(toolTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        // A list that can be typed into: its field too, which the mouse is over.
        if (COMBOBOXINFO info{sizeof(COMBOBOXINFO), {}, {}, 0, nullptr, nullptr, nullptr};
            GetComboBoxInfo(controls_[i], &info) && info.hwndItem && info.hwndItem != controls_[i]) {
            // GetComboBoxInfo fails for a window that is not a combo box, and a list that cannot
            // be typed into may name itself as its item; neither gets a second tool. toolTip()
            // finds the control again through the field's parent.
            tool.uId = reinterpret_cast<UINT_PTR>(info.hwndItem);
            SendMessageW(toolTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        }
    }

    // Names and descriptions for screen readers.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    void* services = nullptr;
    // If the service cannot be created, accProps_ stays null and the window works without these
    // names, so test the pointer before using it.
    if (SUCCEEDED(CoCreateInstance(kClsidAccPropServices, nullptr, CLSCTX_INPROC_SERVER, kIidAccPropServices,
                                   &services)))
        accProps_ = static_cast<IAccPropServices*>(services);
    if (accProps_)
        for (std::size_t i = 0; i < view::kControlCount; ++i)
            if (controls_[i]) {
                const view::ControlWords& words = view::words(Control(i));
                accProps_->SetHwndPropStr(controls_[i], OBJID_CLIENT, CHILDID_SELF, kPropidAccName,
                                          w(u16(words.accessible)));
                if (*words.description)
                    accProps_->SetHwndPropStr(controls_[i], OBJID_CLIENT, CHILDID_SELF, kPropidAccDescription,
                                              w(u16(words.description)));
            }
    // Gives the controls their first real places; everything it measures, fonts and button words
    // included, exists by now.
    layout();
}

// Works out every place afresh from the client area, scale_ and warningLines_, so it may be called
// at any time. It runs at the end of build(), on a change of size or scale, and when the number of
// warnings changes.
void ProfileWindow::layout() {
    RECT client{};
    GetClientRect(hwnd_, &client);
    // Distances below are written for scale 1 and pass through this: s(30) is 45 at scale 1.5.
    auto s = [&](int v) { return static_cast<int>(std::lround(v * scale_)); };
    auto place = [&](HWND h, int x, int y, int width, int height) {
        // A control not yet created is skipped, and a window too small gives zero sizes instead of
        // negative ones. SWP_NOZORDER matters because the stacking order is also the tab order.
        if (h) SetWindowPos(h, nullptr, x, y, std::max(0, width), std::max(0, height), SWP_NOZORDER | SWP_NOACTIVATE);
    };
    const int margin = s(10), rowHeight = s(24), step = s(30), labelWidth = s(130);
    // The left half at most, wide enough for the sheet's row of buttons.
    const int leftWidth = std::min(std::max(s(440), sheetRowWidth()), static_cast<int>(client.right) / 2);
    const int fieldX = margin + labelWidth;
    // Label and field together are as wide as the list below. At scale 1 with a left part of 440,
    // the field starts at 140, is 310 wide and ends at 450, where the list ends too.
    const int fieldWidth = leftWidth - labelWidth;
    int y = margin;
    for (Control c : {Control::Thickness, Control::Radius, Control::Fibre, Control::K, Control::Dims,
                      Control::Material, Control::Die, Control::Width, Control::Text}) {
        const auto i = static_cast<std::size_t>(c);
        place(labels_[i], margin, y + s(4), labelWidth - s(6), rowHeight - s(4));
        // For a combo box the height given includes its dropped list, so it gets 200 where an edit
        // field gets the height of a row.
        const bool box = c == Control::Fibre || c == Control::Dims || c == Control::Material || c == Control::Die;
        const int width = c == Control::Text ? fieldWidth : s(150);
        place(controls_[i], fieldX, y, width, box ? s(200) : rowHeight);
        y += step;
    }
    const int buttonHeight = s(28), buttonGap = s(8);
    const int bottom = static_cast<int>(client.bottom) - margin;
    place(labels_[static_cast<std::size_t>(Control::List)], margin, y + s(4), leftWidth, rowHeight - s(4));
    y += rowHeight;
    // Leaves room for three rows of buttons, each with a gap above. At scale 1 in a client area
    // 680 high, bottom is 670 and the list ends at 562; the rows start at 570, 606 and 642, and
    // the last one ends at 670.
    const int listBottom = bottom - 3 * buttonHeight - 3 * buttonGap;
    place(control(Control::List), margin, y, leftWidth, listBottom - y);
    // The list's row: three buttons of a width. The sheets' rows under it: as
    // wide as the list's while their words fit, else each as wide as its
    // words need and the rest shared out (WM_GETMINMAXINFO keeps the window
    // wide enough for them).
    const int buttonWidth = (leftWidth - 2 * buttonGap) / 3;
    for (std::size_t r = 0; r < std::size(kButtonRows); ++r) {
        const int top = listBottom + buttonGap + static_cast<int>(r) * (buttonHeight + buttonGap);
        constexpr int kCount = 3;
        int widths[kCount] = {};
        int needed = 0, widest = 0;
        for (int i = 0; i < kCount; ++i) {
            widths[i] = buttonWidthFor(kButtonRows[r][i]);
            needed += widths[i];
            widest = std::max(widest, widths[i]);
        }
        const int room = leftWidth - (kCount - 1) * buttonGap;
        int x = margin;
        for (int i = 0; i < kCount; ++i) {
            int width = buttonWidth;
            // With 440 to fill, the equal width is 141 and the room without gaps 424. Words
            // needing 120, 150 and 100 make 370, so each button gets 18 more: 138, 168 and 118.
            // Needing 500 in all, they would shrink in proportion, 150 becoming 127. The first row
            // keeps equal widths.
            if (r > 0 && widest > buttonWidth)
                width = needed <= room ? widths[i] + (room - needed) / kCount : widths[i] * room / needed;
            place(control(kButtonRows[r][i]), x, top, width, buttonHeight);
            x += width + buttonGap;
        }
    }

    const int right = margin + leftWidth + s(20);
    // What is left up to the right margin: in a client area 1240 wide with a left part of 440, the
    // right part starts at 470 and is 760 wide.
    const int rightWidth = static_cast<int>(client.right) - margin - right;
    const int readoutLabel = s(130);
    place(labels_[static_cast<std::size_t>(Control::Readout)], right, margin + s(14), readoutLabel, rowHeight);
    place(control(Control::Readout), right + readoutLabel, margin, rightWidth - readoutLabel, s(46));
    // Under the read-out: the V used and the mass on a line.
    const int shopTop = margin + s(52);
    // The mass takes the rest of the line: of 760 at scale 1, its text gets 420 after both labels,
    // the V and the gap of 12.
    const int usedLabel = s(112), usedWidth = s(130), massLabel = s(86);
    place(labels_[static_cast<std::size_t>(Control::DieUsed)], right, shopTop, usedLabel, rowHeight - s(4));
    place(control(Control::DieUsed), right + usedLabel, shopTop, usedWidth, rowHeight - s(4));
    place(labels_[static_cast<std::size_t>(Control::Mass)], right + usedLabel + usedWidth + s(12), shopTop, massLabel,
          rowHeight - s(4));
    place(control(Control::Mass), right + usedLabel + usedWidth + s(12) + massLabel, shopTop,
          std::max(0, rightWidth - usedLabel - usedWidth - s(12) - massLabel), rowHeight - s(4));
    // Measured with the same font and the same sum as WM_DRAWITEM uses, so that the height kept
    // for the warnings holds the lines painted there.
    int lineHeight = s(16);
    {
        HDC dc = GetDC(hwnd_);
        HGDIOBJ old = SelectObject(dc, font_);
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        lineHeight = metrics.tmHeight + metrics.tmExternalLeading;
        SelectObject(dc, old);
        ReleaseDC(hwnd_, dc);
    }
    // The warnings under the results, a line each.
    const int warningsHeight = warningLines_ * lineHeight;
    // Without warnings their control has no height and the table reaches down to the margin.
    const int resultsBottom = warningLines_ > 0 ? bottom - warningsHeight - s(4) : bottom;
    place(control(Control::Warnings), right, bottom - warningsHeight, rightWidth, warningsHeight);
    const int drawingTop = shopTop + rowHeight;
    // Two fifths of the height go to the table, but at least 120. At scale 1 with the space
    // running from 86 to 670, the table gets 233 and starts at 437; the drawing gets 321, since 30
    // are kept for the table's label.
    const int resultsHeight = std::max(s(120), (resultsBottom - drawingTop) * 2 / 5);
    const int resultsTop = resultsBottom - resultsHeight;
    place(control(Control::Drawing), right, drawingTop, rightWidth, resultsTop - s(30) - drawingTop);
    place(labels_[static_cast<std::size_t>(Control::Results)], right, resultsTop - s(22), rightWidth, rowHeight - s(4));
    place(control(Control::Results), right, resultsTop, rightWidth, resultsHeight);
    for (std::size_t c = 0; c < view::kColumns; ++c)
        ListView_SetColumnWidth(control(Control::List), static_cast<int>(c), s(c == view::kCompensation ? 100 : 78));
    sizeResultColumns();
    // The marks are painted on the window itself beside the controls, so the whole surface is
    // redrawn or old badges would remain where the controls were.
    InvalidateRect(hwnd_, nullptr, TRUE);
}

// Measures the button's present words in the button's own font and adds 24 at scale 1 for its
// edges. A button not yet created counts as 0.
int ProfileWindow::buttonWidthFor(Control c) const {
    HWND button = control(c);
    if (!button) return 0;
    const std::u16string text = windowText(button);
    HDC dc = GetDC(button);
    // Asks the button for its font, so the measure fits what it will draw with; the DC gets its
    // former font back before it is released.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(button, WM_GETFONT, 0, 0)));
    RECT r{0, 0, 0, 0};
    DrawTextW(dc, w(text), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_SINGLELINE);  // "&" underlines
    SelectObject(dc, old);
    ReleaseDC(button, dc);
    return static_cast<int>(r.right - r.left) + static_cast<int>(std::lround(24 * scale_));
}

// Starts at the second row because the first keeps equal widths in layout(). Words needing 120,
// 150 and 100 give 386 with the two gaps of 8. layout() uses the result to widen the left part and
// WM_GETMINMAXINFO to limit how narrow the window can get.
int ProfileWindow::sheetRowWidth() const {
    int widest = 0;
    for (std::size_t r = 1; r < std::size(kButtonRows); ++r) {
        int row = 2 * static_cast<int>(std::lround(8 * scale_));  // the gaps
        for (Control c : kButtonRows[r]) row += buttonWidthFor(c);
        widest = std::max(widest, row);
    }
    return widest;
}

void ProfileWindow::show() {
    // Focus and selection are set when the window comes out of hiding; if it is already open it is
    // just brought forward, so a user in the middle of typing keeps the place.
    if (!IsWindowVisible(hwnd_)) {
        ShowWindow(hwnd_, SW_SHOW);
        // The profile is what a user comes to type: its field has the focus first.
        SetFocus(control(Control::Text));
        // Selects the whole text, so that typing replaces the profile kept from last time.
        SendMessageW(control(Control::Text), EM_SETSEL, 0, -1);
    } else if (IsIconic(hwnd_)) {
        ShowWindow(hwnd_, SW_RESTORE);
    }
    SetForegroundWindow(hwnd_);
}

// ---------------------------------------------------------------------------
// The registry

void ProfileWindow::load() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kRegistryKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        bool has = false;
        // The profile text serves as the sign that something was saved. Without it the other
        // values are not read and the form keeps its defaults.
        const std::wstring text = readValue(key, L"texte", has);
        if (has) {
            // readValue() requires it, but it is not looked at: a missing value arrives as an
            // empty text, which goes into the form like any other.
            bool found = false;
            form_.set(Input::Thickness, fromWide(readValue(key, L"ep", found)));
            form_.set(Input::Radius, fromWide(readValue(key, L"ray", found)));
            form_.set(Input::K, fromWide(readValue(key, L"k", found)));
            form_.set(Input::Width, fromWide(readValue(key, L"largeur", found)));
            form_.set(Input::Material, fromWide(readValue(key, L"matiere", found)));
            form_.set(Input::Die, fromWide(readValue(key, L"ve", found)));
            profile::Fibre f = profile::Fibre::Half;
            // A word that is missing or not recognised leaves the form's own choice; the value `f`
            // starts with is not used in that case.
            if (ProfileForm::fibreFromWord(fromWide(readValue(key, L"fibre", found)), f)) form_.setFibre(f);
            profile::Dims d = profile::Dims::Outer;
            if (ProfileForm::dimsFromWord(fromWide(readValue(key, L"cotes", found)), d)) form_.setDims(d);
            form_.set(Input::Text, fromWide(text));
        }
        RegCloseKey(key);
    }
    setText(control(Control::Text), form_.text(Input::Text));
    setText(control(Control::Thickness), form_.text(Input::Thickness));
    setText(control(Control::Radius), form_.text(Input::Radius));
    setText(control(Control::K), form_.text(Input::K));
    setText(control(Control::Width), form_.text(Input::Width));
    // Filled before the two texts are set below, so that the fields end with what the form holds.
    fillChoices();
    setText(control(Control::Material), form_.text(Input::Material));
    setText(control(Control::Die), form_.text(Input::Die));
    // Must come before applyForm(), whose marks place refusals in the table by the number of rows.
    fillList();
    applyForm();
}

// Called by applyForm(), so the stored profile follows the form change by change. If the key
// cannot be opened, nothing is stored and the window goes on.
void ProfileWindow::save() const {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kRegistryKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    auto put = [key](const wchar_t* name, const std::string& value) {
        const std::u16string v = u16(value);
        // The size is in bytes and counts the terminator: "2,5" is (3 + 1) * 2 = 8.
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(v.c_str()),
                       static_cast<DWORD>((v.size() + 1) * sizeof(char16_t)));
    };
    put(L"texte", form_.text(Input::Text));
    put(L"ep", form_.text(Input::Thickness));
    put(L"ray", form_.text(Input::Radius));
    put(L"k", form_.text(Input::K));
    put(L"largeur", form_.text(Input::Width));
    put(L"matiere", form_.text(Input::Material));
    put(L"ve", form_.text(Input::Die));
    // These two choices are stored as words, not numbers, so the saved value does not depend on
    // the order of the enumeration. load() turns them back with fibreFromWord() and
    // dimsFromWord().
    put(L"fibre", std::string(ProfileForm::fibreWord(form_.fibre())));
    put(L"cotes", std::string(ProfileForm::dimsWord(form_.dims())));
    RegCloseKey(key);
}

// ---------------------------------------------------------------------------
// The form

void ProfileWindow::setText(HWND edit, const std::string& text) {
    // SetWindowTextW makes an edit field send EN_CHANGE before it returns, and handle() ignores it
    // while this is above zero. A counter, not a flag, so that nested uses end correctly.
    ++applying_;
    SetWindowTextW(edit, w(u16(text)));
    --applying_;
}

// The way in for what the user types: field to form, then applyForm(). A window that is none of
// the seven inputs changes nothing.
void ProfileWindow::inputEdited(HWND edit) {
    for (Control c : {Control::Text, Control::Thickness, Control::Radius, Control::K, Control::Width,
                      Control::Material, Control::Die})
        if (edit == control(c)) {
            form_.set(inputOf(c), utf8(windowText(edit)));
            // Only the profile text shapes the table. The rows are renewed before applyForm()
            // because applyMarks() needs their number to find the refused cells.
            if (c == Control::Text) fillList();
            applyForm();
        }
}

void ProfileWindow::newProfile() {
    // Drops a cell being typed: kept, it would be written into the profile that is about to be
    // replaced.
    endEdit(false);
    form_.reset();
    setText(control(Control::Text), "");
    // Read back from the form after the reset, so the fields show whatever the form starts with.
    // The two fixed lists follow in applyForm().
    setText(control(Control::Thickness), form_.text(Input::Thickness));
    setText(control(Control::Radius), form_.text(Input::Radius));
    setText(control(Control::K), form_.text(Input::K));
    setText(control(Control::Width), form_.text(Input::Width));
    setText(control(Control::Material), form_.text(Input::Material));
    setText(control(Control::Die), form_.text(Input::Die));
    fillList();
    applyForm();
    SetFocus(control(Control::Text));
}

// The common end of every change: shows the form's state in the controls and saves it. It does not
// touch the input fields or the table's rows, which the caller brings up to date first.
void ProfileWindow::applyForm() {
    // Selecting this way sends no CBN_SELCHANGE, so it does not come back as a user's choice.
    SendMessageW(control(Control::Fibre), CB_SETCURSEL, static_cast<WPARAM>(form_.fibre()), 0);
    SendMessageW(control(Control::Dims), CB_SETCURSEL, static_cast<WPARAM>(form_.dims()), 0);
    SetWindowTextW(control(Control::Readout), w(u16(form_.readout())));
    fillResults();
    // Before applyMarks(), because a change in the number of warnings lays the window out again
    // and the marks' areas are taken from where the controls then stand.
    showShopTexts();
    applyMarks();
    InvalidateRect(control(Control::Drawing), nullptr, FALSE);
    save();
}

void ProfileWindow::showShopTexts() {
    SetWindowTextW(control(Control::DieUsed), w(u16(view::dieUsedText(form_))));
    SetWindowTextW(control(Control::Mass), w(u16(view::massText(form_))));
    // Each warning on its line after the sign, in the warnings' colour; a
    // screen reader hears them as the control's description too.
    const std::vector<std::string> warnings = view::warningsText(form_);
    std::u16string text;
    for (const std::string& line : warnings) {
        // WM_DRAWITEM cuts the text at this same pair of characters and looks for the sign at the
        // start of a line; change both together.
        if (!text.empty()) text += u"\r\n";
        text += u16(view::kWarningSign) + u16(line);
    }
    HWND h = control(Control::Warnings);
    // applyForm() comes here at each keystroke, so an unchanged text is left alone: no flicker,
    // and no new announcement by the screen reader.
    if (windowText(h) != text) {
        SetWindowTextW(h, w(text));
        InvalidateRect(h, nullptr, TRUE);
        if (accProps_)
            accProps_->SetHwndPropStr(h, OBJID_CLIENT, CHILDID_SELF, kPropidAccDescription, w(text));
        NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, h, OBJID_CLIENT, CHILDID_SELF);
    }
    if (static_cast<int>(warnings.size()) != warningLines_) {
        // Stored before layout(), which takes the height for the warnings from it. Going from no
        // warning to two with lines of 16 pixels takes 32 from the space above, plus the gap.
        warningLines_ = static_cast<int>(warnings.size());
        layout();
    }
}

void ProfileWindow::fillChoices() {
    // Replaces the choices without losing what is typed: clearing a combo box empties its field
    // too, so the text is taken first and put back after. The counter keeps this from reaching the
    // form as an edit.
    ++applying_;
    for (Control c : {Control::Material, Control::Die}) {
        HWND box = control(c);
        const std::u16string typed = windowText(box);
        SendMessageW(box, CB_RESETCONTENT, 0, 0);
        for (const std::string& choice : c == Control::Material ? view::materialChoices(form_) : view::dieChoices(form_))
            SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(w(u16(choice))));
        SetWindowTextW(box, w(typed));
    }
    --applying_;
}

// Called by the shop window's callback with a new shop. The choices come from the form, so it
// receives the shop first; applyForm() then works out the results anew.
void ProfileWindow::setShop(std::shared_ptr<const shop::Shop> shop) {
    form_.setShop(std::move(shop));
    fillChoices();
    applyForm();
}

void ProfileWindow::openShop() {
    // The cell being typed goes into the form first, so the profile is up to date when the shop
    // window opens.
    endEdit(true);
    // Created at the first opening and kept; later openings show the same window again.
    if (!shop_) {
        const shop::Shop& current = form_.shop() ? *form_.shop() : shop::defaults();
        shop_ = std::make_unique<ShopWindow>(instance_, hwnd_, current, shop::userFolder(), shopReadError_,
                                             [this](std::shared_ptr<const shop::Shop> kept) { setShop(std::move(kept)); });
        // « Mesurer un pli… » starts from the profile's material, thickness and V.
        shop_->pieceStart = [this] {
            // Built when the shop window asks for it, so it reads the profile as it is then and
            // not as it was when the window was created.
            shopview::Piece piece;
            auto put = [&](shopview::PieceField f, std::string text) {
                const auto first = text.find_first_not_of(' ');
                // Takes off leading blanks: "  2" becomes "2", and a text of nothing but blanks
                // becomes empty.
                piece.texts[static_cast<std::size_t>(f)] = first == std::string::npos ? std::string() : text.substr(first);
            };
            put(shopview::PieceField::Material, form_.text(Input::Material));
            put(shopview::PieceField::Thickness, form_.text(Input::Thickness));
            // Uses the value the form holds rather than the typed text; without one the field
            // stays empty.
            if (form_.die()) put(shopview::PieceField::Die, ProfileForm::number(*form_.die()));
            return piece;
        };
    }
    shop_->show();
}

namespace {

// A list view holding `rows` rows of `columns` texts, rows added or taken
// away at its end and every text set, in one repaint.
template <typename Text>
void fillListView(HWND list, std::size_t rows, std::size_t columns, const Text& text) {
    // Repainting is off during the changes and the list is drawn once at the end. Rows already
    // there are rewritten rather than removed, which spares the list's selection and scrolling.
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    const int had = ListView_GetItemCount(list);
    // Goes from the end so that the numbers of the rows still to go stay right: with 7 rows
    // present and 5 wanted, it takes away 6 and then 5.
    for (int r = had; r > static_cast<int>(rows); --r) ListView_DeleteItem(list, r - 1);
    for (std::size_t r = 0; r < rows; ++r)
        for (std::size_t c = 0; c < columns; ++c) {
            const std::u16string cell = u16(text(r, c));
            LVITEMW item{};
            item.mask = LVIF_TEXT;
            item.iItem = static_cast<int>(r);
            item.iSubItem = static_cast<int>(c);
            item.pszText = const_cast<wchar_t*>(w(cell));
            // A row has to exist before its other cells can be set, so a new row is inserted with
            // its first cell and the rest follow as item texts. With 3 rows present and 5 wanted,
            // rows 3 and 4 are inserted.
            if (c == 0 && static_cast<int>(r) >= had) {
                SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
            } else {
                SendMessageW(list, LVM_SETITEMTEXTW, r, reinterpret_cast<LPARAM>(&item));
            }
        }
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, FALSE);
}

}  // namespace

void ProfileWindow::fillResults() {
    // The vector stays alive until the list is filled, because the lambda below returns references
    // into it.
    const std::vector<view::ResultRow> rows = view::results(form_);
    fillListView(control(Control::Results), rows.size(), view::kResultColumns,
                 [&rows](std::size_t r, std::size_t c) -> const std::string& { return rows[r].cells[c]; });
    sizeResultColumns();
}

void ProfileWindow::sizeResultColumns() {
    // Ten columns: each as wide as its header's words and its cells need
    // (the table scrolls across when the window is narrower than they are).
    fitColumns(control(Control::Results), static_cast<int>(view::kResultColumns),
               static_cast<int>(std::lround(12 * scale_)));
}

// ---------------------------------------------------------------------------
// The list of flanges and bends

void ProfileWindow::fillList() {
    // The direction from text to table, for a profile that was typed or loaded; setRows() and
    // endEdit() go the other way.
    rows_ = view::rows(form_.text(Input::Text));
    showRows();
}

void ProfileWindow::showRows() {
    HWND list = control(Control::List);
    fillListView(list, rows_.size(), view::kColumns,
                 [this](std::size_t r, std::size_t c) -> const std::string& { return rows_[r].cells[c]; });
    // The table may have become shorter, so the current row is brought back within it.
    cells_->clampRow(static_cast<int>(rows_.size()));
}

// Takes a changed table and carries it on to the profile text and the form. `current` is the row
// to go to afterwards; outside the table, such as -1 when no row is left, the focus stays where it
// is.
void ProfileWindow::setRows(std::vector<view::Row> rows, int current) {
    // The open editor belongs to a cell of the old rows, whose number may now mean another cell,
    // so its text is dropped.
    endEdit(false);
    rows_ = std::move(rows);
    showRows();
    const std::string text = view::text(rows_);
    // Because setText() silences the field, the text is not parsed again and the rows stay exactly
    // as given.
    setText(control(Control::Text), text);
    form_.set(Input::Text, text);
    applyForm();
    if (current >= 0 && current < static_cast<int>(rows_.size())) {
        SetFocus(control(Control::List));
        moveTo(current, view::kFlange);
    }
}

// Changes a copy and hands it to setRows(), so rows_ is replaced in one place together with the
// text and the form.
void ProfileWindow::appendRow() {
    std::vector<view::Row> rows = rows_;
    view::appendRow(rows);
    // Taken after the call, so it is the last row however many were added.
    const int last = static_cast<int>(rows.size()) - 1;
    setRows(std::move(rows), last);
}

void ProfileWindow::insertRow() {
    std::vector<view::Row> rows = rows_;
    // A negative row, meaning no current cell, inserts at the top.
    const auto at = static_cast<std::size_t>(std::max(0, cells_->row()));
    view::insertRow(rows, at);
    const int current = static_cast<int>(std::min(at, rows.size() - 1));
    setRows(std::move(rows), current);
}

void ProfileWindow::removeRow() {
    // Besides having nothing to remove, an empty table would give std::clamp an upper bound of -1,
    // below its lower one, which is undefined.
    if (rows_.empty()) return;
    std::vector<view::Row> rows = rows_;
    const int row = std::clamp(cells_->row(), 0, static_cast<int>(rows.size()) - 1);
    view::removeRow(rows, static_cast<std::size_t>(row));
    // Stays at the same place or moves to the new end: after removing at row 4 with 3 rows left,
    // it goes to row 2. With none left this is -1 and setRows() moves nowhere.
    setRows(std::move(rows), std::min(row, static_cast<int>(rows.size()) - 1));
}

void ProfileWindow::moveTo(int row, int column) {
    cells_->moveTo(row, column, static_cast<int>(rows_.size()), static_cast<int>(view::kColumns));
}

// Where Enter leads from a cell: the next editable one, along the row and then down. After the
// last one the table grows, so a profile can be typed with Enter alone.
void ProfileWindow::moveOn() {
    const auto count = rows_.size();
    const auto row = static_cast<std::size_t>(cells_->row()), column = static_cast<std::size_t>(cells_->column());
    // The search starts one column to the right; `c` is set back to 0 when it goes down a row, so
    // the rows below are searched from their first column.
    for (std::size_t r = row, c = column + 1; r < count; ++r, c = 0)
        for (; c < view::kColumns; ++c)
            if (view::editable(count, r, view::Column(c))) {
                moveTo(static_cast<int>(r), static_cast<int>(c));
                return;
            }
    appendRow();
}

// With `typed` null the editor opens on the cell's present text; otherwise it starts with the
// character typed, which replaces that text.
void ProfileWindow::beginEdit(const std::u16string* typed) {
    // An empty table first gets a row, and appendRow() makes it current, so typing can start with
    // nothing there.
    if (rows_.empty()) {
        appendRow();
        if (rows_.empty()) return;
    }
    const int row = cells_->row(), column = cells_->column();
    if (!view::editable(rows_.size(), static_cast<std::size_t>(row), view::Column(column))) return;
    // Keeps whatever another open editor held before the new one opens, so that the text read from
    // rows_ below is the latest.
    endEdit(true);
    cells_->beginEdit(typed ? *typed : u16(rows_[static_cast<std::size_t>(row)].cells[column]), typed != nullptr, font_,
                      accProps_, u16(view::plain(view::kListHeaders[static_cast<std::size_t>(column)])), nullptr);
}

// Closes the cell's editor and, if `keep`, carries its text on: cell, rows, profile text, form.
// With no editor open it does nothing, so commands can call it freely before they read the form.
void ProfileWindow::endEdit(bool keep) {
    const auto edit = cells_ ? cells_->endEdit() : std::nullopt;
    // The row is checked because the table may have become shorter than it was when the editor
    // opened.
    if (!edit || !keep || edit->row < 0 || edit->row >= static_cast<int>(rows_.size())) return;
    std::string& cell = rows_[static_cast<std::size_t>(edit->row)].cells[static_cast<std::size_t>(edit->column)];
    const std::string text = utf8(edit->text);
    // An unchanged cell stops here, so merely opening and leaving an editor does not rewrite the
    // profile text.
    if (cell == text) return;
    cell = text;
    showRows();
    const std::string profile = view::text(rows_);
    setText(control(Control::Text), profile);
    form_.set(Input::Text, profile);
    applyForm();
}

// ---------------------------------------------------------------------------
// Marks and tooltips

void ProfileWindow::applyMarks() {
    // Compares the form's refusals with the marks shown and redraws just the inputs whose mark
    // changed. The index runs over kMarked, kMarkedInputs and marks_ together; past the inputs
    // comes the read-out.
    for (std::size_t i = 0; i < kMarked.size(); ++i) {
        std::u16string mark;
        if (i < kMarkedInputs.size()) {
            if (const profile::Refusal* r = form_.refusal(kMarkedInputs[i])) mark = u16(r->reason);
        } else {
            mark = u16(form_.readoutMark());
        }
        HWND h = control(kMarked[i]);
        if (mark == marks_[i]) continue;
        RECT before = markRect(hwnd_, h);
        InflateRect(&before, 1, 1);  // the badge's last column too
        // The badge lies on the window, not on the control, so its area is erased and repainted
        // through WM_PAINT. This is done for a mark that goes as well as for one that comes.
        InvalidateRect(hwnd_, &before, TRUE);
        marks_[i] = std::move(mark);
        // Makes the control ask for its colours again, which is when WM_CTLCOLOREDIT applies or
        // removes the tint; marks_ has to be up to date by then.
        InvalidateRect(h, nullptr, TRUE);
        if (accProps_) {
            const std::u16string description = u16(view::words(kMarked[i]).description);
            // The reason for the refusal is said before the usual description, and an empty one of
            // the two leaves no stray blank.
            const std::u16string said =
                marks_[i].empty() ? description : description.empty() ? marks_[i] : marks_[i] + u' ' + description;
            accProps_->SetHwndPropStr(h, OBJID_CLIENT, CHILDID_SELF, kPropidAccDescription, w(said));
        }
    }
    // The flange or bend a refusal names, tinted in the list.
    refused_.clear();
    for (const profile::Refusal& r : form_.refusals()) {
        std::size_t row = 0;
        view::Column column = view::kFlange;
        // A refusal that names no cell of the table is left out here; it can still show as a mark
        // on its input.
        if (view::refusalCell(r, rows_.size(), row, column)) refused_.emplace_back(row, column);
    }
    // The list asks for cell colours while it paints, and notify() takes them from refused_.
    InvalidateRect(control(Control::List), nullptr, FALSE);
}

std::u16string ProfileWindow::markShown(Control c) const {
    for (std::size_t i = 0; i < kMarked.size(); ++i)
        if (kMarked[i] == c) return marks_[i];
    // A control that cannot be marked has an empty mark, the same answer as one with nothing to
    // report.
    return {};
}

void ProfileWindow::paintMarks(HDC dc) {
    for (std::size_t i = 0; i < kMarked.size(); ++i)
        if (!marks_[i].empty()) paintMark(dc, markRect(hwnd_, control(kMarked[i])));
}

// `h` may be a control or the field inside a combo box, which is why its parent is compared as
// well. The mark comes first, on a line of its own above the description.
std::u16string ProfileWindow::toolTip(HWND h) const {
    for (std::size_t i = 0; i < view::kControlCount; ++i)
        if (controls_[i] == h || (h && controls_[i] == GetParent(h) && GetParent(h) != hwnd_)) {
            const std::u16string description = u16(view::words(Control(i)).description);
            const std::u16string mark = markShown(Control(i));
            return mark.empty() ? description : description.empty() ? mark : mark + u'\n' + description;
        }
    return {};
}

// ---------------------------------------------------------------------------
// The drawing

void ProfileWindow::paintDrawing(HDC dc, const RECT& area) {
    const int width = area.right - area.left, height = area.bottom - area.top;
    // Double-buffered: drawn whole in memory, then copied.
    HDC mem = CreateCompatibleDC(dc);
    // At least one pixel each way, since a bitmap of no size cannot be drawn into when the window
    // is very small.
    HBITMAP bitmap = CreateCompatibleBitmap(dc, std::max(1, width), std::max(1, height));
    HGDIOBJ old = SelectObject(mem, bitmap);
    const picture::Ink& ink = picture::kPaperInk;
    HBRUSH background = CreateSolidBrush(RGB(ink.background.r, ink.background.g, ink.background.b));
    const RECT all{0, 0, width, height};
    FillRect(mem, &all, background);
    DeleteObject(background);
    // Laid out in pixels of 1/96 inch, painted at the screen's scale: the
    // lines, numbers and arrows keep their size, drawn at full resolution.
    const picture::ProfilePicture d =
        view::drawing(form_, {0, 0, (width - 1) / scale_, (height - 1) / scale_}, view::kDecimal);
    // Brings the layout back to pixels. In an area 760 wide at scale 1.5 the picture is laid out
    // 759 / 1.5 = 506 units wide, and this scale paints it over the full 759.
    const PictureMapping mapping{scale_, 0.0, 0.0, &ink};
    for (const picture::Shape& s : d.shapes) paintShape(mem, s, mapping);
    // The typed profile is refused but an earlier one is still drawn, so the words are painted
    // over it to avoid taking one for the other.
    if (form_.shown() && !form_.current()) {
        // The drawing of the last accepted profile: said so, as the read-out is marked.
        LOGFONTW bold{};
        GetObjectW(font_, sizeof bold, &bold);
        bold.lfWeight = FW_BOLD;
        HFONT f = CreateFontIndirectW(&bold);
        HGDIOBJ oldFont = SelectObject(mem, f);
        SetBkMode(mem, TRANSPARENT);
        SetTextColor(mem, kMarkRed);
        const std::u16string words = u16(view::kNotCurrent);
        RECT r{8, 6, width - 8, height - 6};
        DrawTextW(mem, w(words), static_cast<int>(words.size()), &r, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
        // A GDI object must not be deleted while it is selected in a DC, so the former font goes
        // back first; the same holds for the bitmap below.
        SelectObject(mem, oldFont);
        DeleteObject(f);
    }
    BitBlt(dc, area.left, area.top, width, height, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteObject(bitmap);
    DeleteDC(mem);
}

// The drawing has no data of its own and finds the object through its parent window. While the
// object is being destroyed that pointer is null; the paint is then just begun and ended, which is
// enough to stop further WM_PAINT messages.
LRESULT CALLBACK ProfileWindow::drawingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        auto* self = reinterpret_cast<ProfileWindow*>(GetWindowLongPtrW(GetParent(hwnd), GWLP_USERDATA));
        RECT r{};
        GetClientRect(hwnd, &r);
        if (self) self->paintDrawing(dc, r);
        EndPaint(hwnd, &ps);
        return 0;
    }
    // Claims the background as erased: the buffered picture covers the whole area, and erasing
    // first would make it flicker.
    if (message == WM_ERASEBKGND) return 1;
    // The picture is fitted to the area, so a new size changes all of it and not just the strip
    // uncovered.
    if (message == WM_SIZE) InvalidateRect(hwnd, nullptr, FALSE);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// The sheet

void ProfileWindow::copySheet() {
    // One sheet is made and given both as plain text and as HTML, so the two forms on the
    // clipboard agree.
    const ProfileSheet sheet = profileSheet(form_);
    copyToClipboard(hwnd_, u16(profileSheetText(sheet)), profileSheetHtml(sheet));
}

void ProfileWindow::copyBendingSheet() {
    // A cell still being typed would otherwise be missing from the sheet.
    endEdit(true);
    const BendingSheet sheet = bendingSheetOf(form_);
    copyToClipboard(hwnd_, u16(bendingSheetText(sheet)), bendingSheetHtml(sheet));
}

int ProfileWindow::printBendingSheet() {
    endEdit(true);
    // Named in full, because the plain name would mean this method itself. The result is 1 when
    // printed, 0 when cancelled and -1 on failure; a message appears for the failure alone.
    const int printed = ppp::win::printBendingSheet(hwnd_, form_);
    if (printed < 0) {
        const std::u16string words(page::printFailedWords());
        MessageBoxW(hwnd_, w(words), applicationTitle().c_str(), MB_OK | MB_ICONSTOP);
    }
    return printed;
}

std::wstring ProfileWindow::saveBlank() {
    endEdit(true);  // a cell being typed is part of the profile saved
    const dxf::Part part = blankPart();
    // The file's contents are made through a callback, because the options they depend on are
    // supplied by the function called here.
    return ppp::win::saveBlank(hwnd_, [&](const dxf::Options& options) { return dxf::profileFile(form_, options, part); });
}

// ---------------------------------------------------------------------------
// Keys and messages

bool ProfileWindow::preTranslate(MSG& msg) {
    // Returns true when the message has been dealt with and must not be dispatched as well. The
    // shop window has the first look, as its messages do not belong to this window.
    if (shop_ && shop_->preTranslate(msg)) return true;
    if (!hwnd_ || (msg.hwnd != hwnd_ && !IsChild(hwnd_, msg.hwnd))) return false;
    HWND list = control(Control::List);
    // Most shortcuts below require Alt to be up, so that AltGr, which arrives as Ctrl and Alt
    // together, does not set them off while a character is being typed.
    const bool ctrl = down(VK_CONTROL), shift = down(VK_SHIFT), alt = down(VK_MENU);
    if (msg.message == WM_KEYDOWN) {
        const auto key = msg.wParam;
        if (key == VK_F1) {  // the user guide
            endEdit(true);
            openGuide(hwnd_);
            return true;
        }
        if (ctrl && shift && key == 'C') {
            // copySheet() does not end the edit itself, so it is done here.
            endEdit(true);
            copySheet();
            return true;
        }
        if (ctrl && shift && !alt && key == 'D') {
            saveBlank();
            return true;
        }
        if (ctrl && shift && !alt && key == 'F') {
            copyBendingSheet();
            return true;
        }
        if (ctrl && shift && !alt && key == 'I') {
            printBendingSheet();
            return true;
        }
        if (ctrl && shift && !alt && key == 'A') {
            openShop();
            return true;
        }
        if (ctrl && !shift && !alt && key == 'N') {
            newProfile();
            return true;
        }
        // The editor's keys are taken before the list's, since the same key means another thing in
        // each: Enter here must first keep the text, and Escape drops it.
        if (cells_->editor() && msg.hwnd == cells_->editor()) {
            if (key == VK_RETURN) {
                endEdit(true);
                if (ctrl) {
                    appendRow();
                } else {
                    moveOn();
                }
                return true;
            }
            if (key == VK_ESCAPE) {
                endEdit(false);
                return true;
            }
            if (key == VK_TAB) {
                endEdit(true);  // then Tab goes on from the list
                // The editor is gone, so the message is redirected to the list; it then falls
                // through to IsDialogMessageW, which moves the focus on from there.
                msg.hwnd = list;
            }
        } else if (msg.hwnd == list) {
            if (key == VK_INSERT) {
                insertRow();
                return true;
            }
            // Ctrl is required, so Delete by itself does not take a row away by mistake.
            if (key == VK_DELETE && ctrl) {
                removeRow();
                return true;
            }
            if (key == VK_RETURN) {
                if (ctrl) {
                    appendRow();
                } else {
                    moveOn();
                }
                return true;
            }
            if (key == VK_F2) {
                beginEdit(nullptr);
                return true;
            }
            if (cells_->arrowKey(key, ctrl, static_cast<int>(rows_.size()), static_cast<int>(view::kColumns)))
                return true;
        } else if (key == VK_RETURN && !ctrl) {
            // Enter moves on, as in the one-bend window (a list open takes its choice first).
            wchar_t cls[16] = {};
            GetClassNameW(msg.hwnd, cls, 16);
            const bool combo = std::wstring_view(cls) == L"ComboBox";
            const bool isEdit = std::wstring_view(cls) == L"Edit";
            // A list that can be typed into has the focus in its field.
            HWND box = combo ? msg.hwnd : nullptr;
            // An edit field whose parent is not this window is taken for the field of a combo box
            // once the parent's class confirms it; `box` is then the list whose state counts.
            if (isEdit && GetParent(msg.hwnd) != hwnd_) {
                wchar_t parent[16] = {};
                GetClassNameW(GetParent(msg.hwnd), parent, 16);
                if (std::wstring_view(parent) == L"ComboBox") box = GetParent(msg.hwnd);
            }
            // With the list dropped, Enter is left to go through so the highlighted choice is
            // taken. Otherwise the focus moves to the next control; a button is neither case and
            // keeps its own Enter.
            if ((box && !SendMessageW(box, CB_GETDROPPEDSTATE, 0, 0)) || (isEdit && !box)) {
                SendMessageW(hwnd_, WM_NEXTDLGCTL, 0, FALSE);
                return true;
            }
        }
    }
    if (msg.message == WM_SYSCHAR) {
        // Alt and a label's underlined letter: the focus to its control (its
        // text selected), or the button pressed.
        wchar_t typed[2] = {static_cast<wchar_t>(msg.wParam), 0};
        // Both letters are put in lower case before comparing, so Shift and Caps Lock make no
        // difference.
        CharLowerW(typed);
        for (std::size_t i = 0; i < view::kControlCount; ++i) {
            // Controls that cannot take the focus are passed over, even when their label has an
            // underlined letter.
            if (!controls_[i] || !view::tabStop(Control(i))) continue;
            const std::u16string label = u16(view::words(Control(i)).label);
            const auto amp = label.find(u'&');
            // The letter is the one after "&": a label "Lar&geur" answers to Alt+G. A label
            // without "&", or ending with it, has none.
            if (amp == std::u16string::npos || amp + 1 >= label.size()) continue;
            wchar_t letter[2] = {static_cast<wchar_t>(label[amp + 1]), 0};
            CharLowerW(letter);
            if (letter[0] != typed[0]) continue;
            // Comes before the click, so that a command started this way works on the profile with
            // the typed cell in it.
            endEdit(true);
            HWND h = controls_[i];
            wchar_t cls[16] = {};
            GetClassNameW(h, cls, 16);
            if (std::wstring_view(cls) == L"Button") {
                SendMessageW(h, BM_CLICK, 0, 0);
            } else {
                SetFocus(h);
                if (std::wstring_view(cls) == L"Edit") SendMessageW(h, EM_SETSEL, 0, -1);
            }
            // Shows the focus frames and underlined letters, which Windows may hide until the
            // keyboard is used.
            SendMessageW(hwnd_, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS | UISF_HIDEACCEL), 0);
            return true;
        }
    }
    // From the blank upwards, which leaves out Enter, Tab, Escape and Backspace; 0x7F is the code
    // Ctrl+Backspace produces. Ctrl combinations are commands, not text.
    if (msg.message == WM_CHAR && msg.hwnd == list && msg.wParam >= 0x20 && msg.wParam != 0x7F && !ctrl) {
        // A character typed on a cell starts its editor with it.
        const std::u16string typed(1, static_cast<char16_t>(msg.wParam));
        beginEdit(&typed);
        return true;
    }
    // Tab, the arrows among controls and the other dialog keys are handled here; FALSE leaves the
    // message to the normal loop.
    return IsDialogMessageW(hwnd_, &msg) != FALSE;
}

LRESULT ProfileWindow::notify(NMHDR* header) {
    HWND list = control(Control::List);
    if (header->hwndFrom == toolTip_ && header->code == TTN_GETDISPINFOW) {
        auto* info = reinterpret_cast<NMTTDISPINFOW*>(header);
        // Kept in a member because the tooltip reads the text through the pointer after this
        // method has returned.
        toolTipText_ = toolTip(reinterpret_cast<HWND>(header->idFrom));
        info->lpszText = const_cast<wchar_t*>(w(toolTipText_));
        return 0;
    }
    if (header->hwndFrom != list) return 0;
    // The result must go back to the list as it is, since the grid's answer decides how the list
    // goes on. The first callback opens the editor, the second gives a cell's background.
    return cells_->notify(
        header, static_cast<int>(rows_.size()), static_cast<int>(view::kColumns), [this] { beginEdit(nullptr); },
        [this](std::size_t row, std::size_t column) {
            COLORREF back = view::editable(rows_.size(), row, view::Column(column)) ? GetSysColor(COLOR_WINDOW)
                                                                                   : GetSysColor(COLOR_BTNFACE);
            // Looked at last, so a refused cell is tinted whether it can be edited or not.
            for (const auto& [r, c] : refused_)
                if (r == row && c == column) back = kMarkTint;
            return back;
        });
}

LRESULT CALLBACK ProfileWindow::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<ProfileWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        // Set here already, because handle() uses hwnd_ for messages that arrive before
        // CreateWindowExW has returned it.
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<ProfileWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // The messages Windows sends before WM_NCCREATE, such as the first WM_GETMINMAXINFO, find no
    // object yet and get the default treatment; so do those sent after the destructor has cleared
    // the pointer.
    return self ? self->handle(message, wParam, lParam) : DefWindowProcW(hwnd, message, wParam, lParam);
}

// A case that returns has answered the message; one that breaks leaves it to the default procedure
// at the end.
LRESULT ProfileWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        // The window gets a WM_SIZE while it is being created, before there is anything to place.
        if (controls_[0]) layout();
        break;
    case WM_DPICHANGED: {
        // Moved to a monitor of another scale: the size the system proposes,
        // fonts and places at the new scale.
        scale_ = HIWORD(wParam) / 96.0;
        // After the new scale_ is set and before layout(), which measures the buttons' words and
        // the line height with these fonts.
        makeFonts();
        const RECT* r = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(hwnd_, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        // SetWindowPos brings a layout by itself through WM_SIZE if the size changes; this call
        // covers the case where it does not.
        layout();
        return 0;
    }
    case WM_GETMINMAXINFO: {
        // Small enough for a small screen; wide enough for the sheet's row of
        // buttons, the left half of the window.
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        LONG width = static_cast<LONG>(720 * scale_);
        if (controls_[0]) {
            // layout() gives the left part at most half the client area, so the whole must be
            // twice the row plus a margin: a row of 386 at scale 1 asks for 2 * 396 = 792, to
            // which the frame is added. Before the controls exist the floor of 720 applies.
            RECT frame{0, 0, 2 * (sheetRowWidth() + static_cast<int>(std::lround(10 * scale_))), 0};
            AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE)), FALSE,
                               static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE)));
            width = std::max(width, frame.right - frame.left);
        }
        info->ptMinTrackSize = {width, static_cast<LONG>(600 * scale_)};
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd_, &ps);
        // The controls paint themselves; the badges beside them are all that the window has to
        // draw.
        paintMarks(dc);
        EndPaint(hwnd_, &ps);
        return 0;
    }
    case WM_COMMAND: {
        const int id = LOWORD(wParam) - kProfileFirst;
        const int code = HIWORD(wParam);
        HWND from = reinterpret_cast<HWND>(lParam);
        // Both the number and the handle must agree, so a command from a menu or a key, which
        // carries no control handle, is not taken for one of these.
        if (id < 0 || id >= static_cast<int>(view::kControlCount) || from != controls_[static_cast<std::size_t>(id)])
            break;
        switch (Control(id)) {
        case Control::Text:
        case Control::Thickness:
        case Control::Radius:
        case Control::K:
        case Control::Width:
            // Texts set through setText() send the same notification; applying_ tells them from
            // the user's typing.
            if (code == EN_CHANGE && applying_ == 0) inputEdited(from);
            return 0;
        case Control::Material:
        case Control::Die:
            // Typed into the list's field, or chosen in its list (whose
            // choice reaches the field only after this message).
            if (code == CBN_EDITCHANGE && applying_ == 0) inputEdited(from);
            // The field still holds the old text at this point, so the chosen item is read from
            // the list itself and inputEdited(), which reads the field, is not used.
            if (code == CBN_SELCHANGE && applying_ == 0) {
                const auto i = SendMessageW(from, CB_GETCURSEL, 0, 0);
                if (i >= 0) {
                    // One unit more for the terminator, which the list writes too; the string is
                    // then cut to the length it reports.
                    std::u16string chosen(static_cast<std::size_t>(SendMessageW(from, CB_GETLBTEXTLEN, i, 0)) + 1, u'\0');
                    chosen.resize(static_cast<std::size_t>(
                        SendMessageW(from, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(chosen.data()))));
                    form_.set(inputOf(Control(id)), utf8(chosen));
                    applyForm();
                }
            }
            return 0;
        case Control::Fibre:
            if (code == CBN_SELCHANGE) {
                const auto i = SendMessageW(from, CB_GETCURSEL, 0, 0);
                // The index is taken as the enumeration's value, which holds as long as
                // kFibreLabels keeps its order. Without a selection the index is negative and the
                // form keeps its value; applyForm() then shows that value again.
                if (i >= 0) form_.setFibre(profile::Fibre(i));
                applyForm();
            }
            return 0;
        case Control::Dims:
            if (code == CBN_SELCHANGE) {
                const auto i = SendMessageW(from, CB_GETCURSEL, 0, 0);
                if (i >= 0) form_.setDims(profile::Dims(i));
                applyForm();
            }
            return 0;
        // The buttons act on a click and nothing else; other notifications from them are answered
        // without effect.
        case Control::Append: if (code == BN_CLICKED) appendRow(); return 0;
        case Control::Insert: if (code == BN_CLICKED) insertRow(); return 0;
        case Control::Remove: if (code == BN_CLICKED) removeRow(); return 0;
        case Control::New: if (code == BN_CLICKED) newProfile(); return 0;
        case Control::Copy: if (code == BN_CLICKED) copySheet(); return 0;
        case Control::SaveBlank: if (code == BN_CLICKED) saveBlank(); return 0;
        case Control::CopyBendingSheet: if (code == BN_CLICKED) copyBendingSheet(); return 0;
        case Control::PrintBendingSheet: if (code == BN_CLICKED) printBendingSheet(); return 0;
        case Control::Shop: if (code == BN_CLICKED) openShop(); return 0;
        default: break;
        }
        break;
    }
    case WM_NOTIFY:
        return notify(reinterpret_cast<NMHDR*>(lParam));
    case WM_DRAWITEM: {
        // The warnings, a line each in their colour, the sign drawn before
        // it as on the printed sheet (the screen's fonts seldom hold "⚠").
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item->hwndItem != control(Control::Warnings)) break;
        HDC dc = item->hDC;
        // An owner-drawn control gets no background of its own, so the old text has to be covered
        // first.
        FillRect(dc, &item->rcItem, GetSysColorBrush(COLOR_BTNFACE));
        HGDIOBJ old = SelectObject(dc, font_);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, kWarningInk);
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        // The same line height as in layout(), which kept room for exactly this many lines.
        const int lineHeight = metrics.tmHeight + metrics.tmExternalLeading;
        const std::u16string text = windowText(item->hwndItem);
        const std::u16string sign = u16(view::kWarningSign);
        int top = item->rcItem.top;
        // Cuts the text at the line breaks. For "A\r\nB" the first line ends at 1 and the next
        // starts at 3; that one ends at 4, and the start then becomes 6, past the end, which stops
        // the loop.
        for (std::size_t start = 0; start < text.size();) {
            std::size_t end = text.find(u"\r\n", start);
            if (end == std::u16string::npos) end = text.size();
            std::u16string line = text.substr(start, end - start);
            RECT r{item->rcItem.left, top, item->rcItem.right, top + lineHeight};
            // True when the line begins with the sign. It is then drawn as a shape, the text is
            // moved right by the width that took, and the character is removed so that it does not
            // appear twice.
            if (line.rfind(sign, 0) == 0) {
                r.left += paintWarningSign(dc, r, kWarningInk);
                line.erase(0, sign.size());
            }
            DrawTextW(dc, w(line), static_cast<int>(line.size()), &r,
                      DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
            top += lineHeight;
            start = end + 2;
        }
        SelectObject(dc, old);
        return TRUE;
    }
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetBkMode(dc, TRANSPARENT);
        // The developed length, large and red; the warnings in their colour.
        HWND from = reinterpret_cast<HWND>(lParam);
        SetTextColor(dc, from == control(Control::Readout)    ? kMarkRed
                         : from == control(Control::Warnings) ? kWarningInk
                                                              : GetSysColor(COLOR_WINDOWTEXT));
        // A system brush, which belongs to Windows and must not be deleted; it makes the labels
        // blend into the window's background.
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_CTLCOLOREDIT: {
        // A marked input is tinted.
        HWND from = reinterpret_cast<HWND>(lParam);
        // Stops before the read-out, whose mark does not tint it. The parent is compared too,
        // because the field of a combo box sends this message with its own handle.
        for (std::size_t i = 0; i < kMarkedInputs.size(); ++i)
            if ((from == control(kMarked[i]) || GetParent(from) == control(kMarked[i])) && !marks_[i].empty()) {
                HDC dc = reinterpret_cast<HDC>(wParam);
                // This colours the background right behind the letters; the brush returned below
                // fills the rest of the field, so both need the same tint.
                SetBkColor(dc, kMarkTint);
                SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
                return reinterpret_cast<LRESULT>(tint_);
            }
        break;
    }
    case kEndEdit:
        // The editor may already have been closed another way, by Enter for instance, when this
        // message arrives, so the grid is asked before the edit is ended.
        if (cells_->editorLeft(wParam)) endEdit(true);
        return 0;
    case WM_CLOSE:
        // Closed, it keeps its profile for the next opening.
        endEdit(true);
        // Hidden instead of passed on to the default procedure, which would destroy the window;
        // show() can then bring the same one back.
        ShowWindow(hwnd_, SW_HIDE);
        if (owner_) SetForegroundWindow(owner_);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

}  // namespace ppp::win
