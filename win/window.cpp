/*
 * Shows a form object as a native Win32 window and carries traffic both ways between them. User
 * input arrives as window messages or pre-translated keys, is handed to the form through its
 * dispatch, and the form answers by calling the handlers set in bind, which write text, check
 * marks and focus back into the native controls. A counter, applying_, tells text written by the
 * program from text typed by the user. Entry i of edits_, of the form's fields and of marks_
 * stands for the same field, with the read-out's mark after them. The controls must exist before
 * bind runs.
 */
#include "window.hpp"

#include <commctrl.h>

#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "blankfile.hpp"
#include "guide.hpp"
#include "ids.hpp"
#include "picture.hpp"
#include "picturegdi.hpp"
#include "print.hpp"
#include "profile_sheet.hpp"
#include "profile_view.hpp"
#include "profilewindow.hpp"
#include "sheet.hpp"
#include "shell.hpp"

namespace ppp::win {

namespace {

// One such message is posted for one entry of posted_; it carries no data itself, so the queue and
// the messages must stay matched.
constexpr UINT kPostedMessage = WM_APP + 1;  // runs the form's posted messages
constexpr const wchar_t* kPanelClass = L"TPanel";
constexpr const wchar_t* kCaption = L"Ravelon utilitaires -Calcul de prise par pli ";

// The form's colour: the button face of the classic scheme the picture is
// drawn for, whatever the system's scheme.
HBRUSH buttonFace() {
    // Created at the first call and kept for the life of the process. It is the background of both
    // window classes and the answer to colour messages, so a caller must not delete it.
    static const HBRUSH brush = CreateSolidBrush(RGB(picture::kSilver.r, picture::kSilver.g, picture::kSilver.b));
    return brush;
}

// Works because wchar_t is 16 bits wide on Windows. The pointer belongs to the string: a temporary
// passed here lives to the end of the full expression, which is enough for a direct API call but
// not for a stored pointer.
const wchar_t* w(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }
std::u16string u16(const std::wstring& s) { return {s.begin(), s.end()}; }

// The buffer has one place more than the reported length for the terminator GetWindowTextW writes;
// the resize then cuts the string to the count really copied, so an empty window gives an empty
// string.
std::wstring windowText(HWND hwnd) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The height is passed negative so that GDI takes it as the character height; a positive value
// would mean the cell height, internal leading included, and give smaller letters.
HFONT makeFont(int pixels, int weight, DWORD family, const wchar_t* face) {
    return CreateFontW(-pixels, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, family, face);
}

// ---------------------------------------------------------------------------
// The picture, painted with GDI from the shared description.

COLORREF colour(picture::Rgb c) { return RGB(c.r, c.g, c.b); }

// Draws the picture once into a bitmap that paint copies from. The caller owns the bitmap and
// deletes it.
HBITMAP renderPicture(HDC screen) {
    HDC dc = CreateCompatibleDC(screen);
    // Made compatible with the screen and not with dc: a fresh memory DC holds a one-pixel
    // monochrome bitmap, and a bitmap matched to it would lose the colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, picture::kWidth, picture::kHeight);
    HGDIOBJ old = SelectObject(dc, bitmap);
    HBRUSH silver = CreateSolidBrush(colour(picture::kSilver));
    const RECT all{0, 0, picture::kWidth, picture::kHeight};
    FillRect(dc, &all, silver);
    DeleteObject(silver);
    for (const picture::Shape& s : picture::shapes()) paintShape(dc, s);
    // The bitmap has to leave the DC before it is handed out, since a bitmap can be selected into
    // one DC at a time and paint selects it into another.
    SelectObject(dc, old);
    DeleteDC(dc);
    return bitmap;
}

}  // namespace

// ---------------------------------------------------------------------------
// Window

Window::Window(TForm1& form, HINSTANCE instance) : form_(form), instance_(instance) {
    // The order matters: bind copies control handles into its handlers, and before build these do
    // not exist.
    build();
    bind();
}

// The profile window was given hwnd_ as it was built, so it goes before that window is destroyed.
// Fonts, tint and picture are deleted last, once the controls and the painting that use them are
// gone.
Window::~Window() {
    form_.detachView();
    profile_.reset();
    if (hwnd_) DestroyWindow(hwnd_);
    if (accProps_) accProps_->Release();
    if (markTint_) DeleteObject(markTint_);
    for (HGDIOBJ o : {static_cast<HGDIOBJ>(systemFont13_), static_cast<HGDIOBJ>(systemFont11_),
                      static_cast<HGDIOBJ>(timesFont_), static_cast<HGDIOBJ>(picture_)})
        if (o) DeleteObject(o);
}

// Creates the classes, the form's window, its children, the tooltips and the accessibility
// service, in that order. The children take their text and bounds from the form, and the final
// applyMarks needs the edits, the tint brush and the service to be ready.
void Window::build() {
    const INITCOMMONCONTROLSEX icc{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);

    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = formProc;
    wc.hInstance = instance_;
    wc.hIcon = LoadIconW(instance_, MAKEINTRESOURCEW(1));
    wc.hIconSm = static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    wc.hbrBackground = buttonFace();
    wc.lpszClassName = kFormClass;
    RegisterClassExW(&wc);

    WNDCLASSEXW pc{};
    pc.cbSize = sizeof pc;
    pc.lpfnWndProc = panelProc;
    pc.hInstance = instance_;
    pc.hCursor = wc.hCursor;
    pc.hbrBackground = buttonFace();
    pc.lpszClassName = kPanelClass;
    RegisterClassExW(&pc);

    // The client area of the form description, centred in the work area of
    // the primary monitor.
    const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    // AdjustWindowRectEx grows this client rectangle outwards by the borders and caption, so left
    // and top usually turn negative; the outer size is therefore taken as differences.
    RECT frame{0, 0, kClientWidth, kClientHeight};
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    // Half of the spare width goes on the left: a 1920-pixel work area and an 800-pixel frame give
    // 560. work.left is added because a taskbar docked on the left shifts the work area.
    const int x = work.left + (work.right - work.left - width) / 2;
    const int y = work.top + (work.bottom - work.top - height) / 2;
    // The last argument is how formProc finds this object: it reads it in WM_NCCREATE and sets
    // hwnd_ there, so messages sent during creation already reach handle.
    hwnd_ = CreateWindowExW(0, kFormClass, kCaption, style, x, y, width, height, nullptr, nullptr, instance_, this);

    systemFont13_ = makeFont(13, FW_BOLD, FF_SWISS | VARIABLE_PITCH, L"System");
    systemFont11_ = makeFont(11, FW_BOLD, FF_SWISS | VARIABLE_PITCH, L"System");
    timesFont_ = makeFont(21, FW_NORMAL, FF_ROMAN | VARIABLE_PITCH, L"Times New Roman");
    auto setFont = [](HWND c, HFONT f) { SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(f), FALSE); };
    auto child = [&](DWORD exStyle, const wchar_t* cls, const wchar_t* text, DWORD childStyle, const vcl::Bounds& p,
                     HWND parent, int id) {
        // For a child window the menu parameter carries the control's identifier, hence the cast
        // of id.
        return CreateWindowExW(exStyle, cls, text, WS_CHILD | WS_VISIBLE | childStyle, p.left, p.top, p.width,
                               p.height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, nullptr);
    };
    {
        HDC screen = GetDC(hwnd_);
        picture_ = renderPicture(screen);
        ReleaseDC(hwnd_, screen);
    }

    // The read-out panel with its two labels.
    panel_ = child(0, kPanelClass, L"", WS_CLIPCHILDREN, form_.Panel1.bounds(), hwnd_, kPanel);
    // panelProc reads this pointer to find the label colour. It is set after creation, so the
    // procedure has to cope with null for the messages before it.
    SetWindowLongPtrW(panel_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    label1_ = child(0, L"STATIC", w(form_.Label1.caption()), SS_LEFT | SS_NOPREFIX, form_.Label1.bounds(), panel_, kLabel1);
    de_ = child(0, L"STATIC", w(form_.de.caption()), SS_LEFT | SS_NOPREFIX, form_.de.bounds(), panel_, kReadout);
    setFont(label1_, timesFont_);
    setFont(de_, timesFont_);
    for (HWND label : {label1_, de_}) {  // labels size themselves to their captions
        // The font is selected into the DC by hand, because a DC obtained from GetDC does not
        // start with the font given by WM_SETFONT, and the measured width would be wrong.
        HDC dc = GetDC(label);
        HGDIOBJ old = SelectObject(dc, timesFont_);
        const std::wstring text = windowText(label);
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        SelectObject(dc, old);
        ReleaseDC(label, dc);
        RECT r{};
        GetWindowRect(label, &r);
        SetWindowPos(label, nullptr, 0, 0, size.cx, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // The entry fields, created in tab order.
    for (std::size_t i = 0; i < edits_.size(); ++i) {
        // The index ties everything together: fields()[i], edits_[i], the Field value i and the
        // identifier kFirstField + i must name the same field.
        const vcl::Edit& e = *form_.fields()[i];
        edits_[i] = child(WS_EX_CLIENTEDGE, L"EDIT", w(e.text()), WS_TABSTOP | ES_AUTOHSCROLL, e.bounds(), hwnd_,
                          kFirstField + static_cast<int>(i));
        setFont(edits_[i], e.font().height == 11 ? systemFont11_ : systemFont13_);
    }

    // The neutral fibre: a group box and its two buttons (children of the
    // form, placed inside the box). The form decides which is checked.
    group_ = child(0, L"BUTTON", w(form_.GroupBox1.caption()), BS_GROUPBOX | WS_GROUP, form_.GroupBox1.bounds(), hwnd_, kGroup);
    setFont(group_, systemFont13_);
    // Subclassed for its background alone: control passes its other messages straight on, as the
    // group box has no form control behind it.
    SetWindowSubclass(group_, controlProc, 0, reinterpret_cast<DWORD_PTR>(this));
    auto fibre = [&](const vcl::RadioButton& b, int id, DWORD extra) {
        const vcl::Bounds& box = form_.GroupBox1.bounds();
        const vcl::Bounds& p = b.bounds();
        // The buttons' bounds are relative to the group box, while their parent window is the
        // form, so the box's corner is added: a box at left 100 and a button at left 8 give 108.
        const vcl::Bounds at{box.left + p.left, box.top + p.top, p.width, p.height};
        // BS_RADIOBUTTON, unlike the automatic style, does not check itself on a click. The click
        // goes to the form, and the dot moves when the form's onCheckedApplied sends BM_SETCHECK.
        HWND h = child(0, L"BUTTON", w(b.caption()), BS_RADIOBUTTON | BS_NOTIFY | extra, at, hwnd_, id);
        setFont(h, systemFont13_);
        SendMessageW(h, BM_SETCHECK, b.checked() ? BST_CHECKED : BST_UNCHECKED, 0);
        return h;
    };
    // WS_GROUP on the first button alone keeps both in one group; on the second it would start
    // another.
    r1_ = fibre(form_.r1, kR1, WS_GROUP | WS_TABSTOP);
    r2_ = fibre(form_.r2, kR2, 0);

    // The button that opens the profile window: in the free corner right of
    // the read-out, off the tab order (the form's keys stay as they are).
    {
        const profileview::Bounds& b = profileview::kOpenButton;
        openProfile_ = child(0, L"BUTTON", w(vcl::fromUtf8(ppp::kProfileOpenCommand)), BS_PUSHBUTTON,
                             {b.left, b.top, b.width, b.height}, hwnd_, kOpenProfile);
        // A stock font belongs to the system, which is why the destructor does not delete it.
        setFont(openProfile_, static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
    }
    // And its entry in the system menu.
    if (HMENU system = GetSystemMenu(hwnd_, FALSE)) {
        // The part after the tab is display text, shown at the right of the menu entry. The key
        // itself is handled in formKey, so the two must be changed together.
        const std::u16string entry = vcl::fromUtf8(ppp::kProfileOpenCommand) + u"\tCtrl+Maj+P";
        AppendMenuW(system, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(system, MF_STRING, kOpenProfileCommand, w(entry));
    }

    // The subclass is known by the procedure and the id 0, and the same pair is needed to remove
    // it in WM_NCDESTROY. The last argument is what controlProc gets back as its object.
    for (HWND h : edits_) SetWindowSubclass(h, controlProc, 0, reinterpret_cast<DWORD_PTR>(this));
    for (HWND h : {r1_, r2_}) SetWindowSubclass(h, controlProc, 0, reinterpret_cast<DWORD_PTR>(this));

    // Tooltips: each field's and the read-out's, worked out when shown.
    toolTip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr, instance_,
                               nullptr);
    // Setting a maximum width is what lets the tooltip break its text into several lines.
    SendMessageW(toolTip_, TTM_SETMAXTIPWIDTH, 0, 420);
    // Thirty seconds, in milliseconds; the value travels in a signed 16-bit word, so it cannot go
    // above 32767.
    SendMessageW(toolTip_, TTM_SETDELAYTIME, TTDT_AUTOPOP, 30000);
    auto addTool = [&](HWND h) {
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        // The tool is named by its window handle, and the tooltip subclasses that window to see
        // the mouse by itself, so no mouse messages need relaying.
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = hwnd_;
        tool.uId = reinterpret_cast<UINT_PTR>(h);
        // No text is stored: the tooltip asks tool.hwnd for it with TTN_GETDISPINFOW, which handle
        // answers through toolTip with the current field text and marks.
        tool.lpszText = LPSTR_TEXTCALLBACKW;
        SendMessageW(toolTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    };
    for (HWND h : edits_) addTool(h);
    // The labels do not answer mouse hit tests, being plain static controls, so hovering over them
    // counts as hovering over the panel.
    addTool(panel_);
    addTool(openProfile_);

    // Names and descriptions for screen readers, where the system offers them.
    // (COM may already be started by the caller, in either model.)
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // If the service cannot be created accProps_ is left as it was, and describe does nothing
    // while it is null; the window works without it.
    void* services = nullptr;
    if (SUCCEEDED(CoCreateInstance(kClsidAccPropServices, nullptr, CLSCTX_INPROC_SERVER, kIidAccPropServices,
                                   &services)))
        accProps_ = static_cast<IAccPropServices*>(services);
    markTint_ = CreateSolidBrush(kMarkTint);
    // Forced for all entries: a field without a mark would otherwise compare equal to its stored
    // empty mark and get no description.
    applyMarks(true);
    describe(openProfile_, vcl::fromUtf8(ppp::kProfileOpenCommand), vcl::fromUtf8(profileview::kOpenDescription));
}

// Sets the way back from the form to the controls. The handlers hold this or control handles, so
// they must not be called once the window is gone.
void Window::bind() {
    for (std::size_t i = 0; i < edits_.size(); ++i) {
        HWND h = edits_[i];
        form_.fields()[i]->onTextApplied = [this, h](const std::u16string& text) { applyText(h, text); };
    }
    form_.de.onCaptionApplied = [this](const std::u16string& text) { applyReadout(text); };
    form_.r1.onCheckedApplied = [h = r1_](bool c) { SendMessageW(h, BM_SETCHECK, c ? BST_CHECKED : BST_UNCHECKED, 0); };
    form_.r2.onCheckedApplied = [h = r2_](bool c) { SendMessageW(h, BM_SETCHECK, c ? BST_CHECKED : BST_UNCHECKED, 0); };
    form_.onFocusRequested = [this](vcl::Control* c) { applyFocus(c); };
    form_.onMarksChanged = [this] { applyMarks(false); };
    // A posted message runs once the current message is handled, from the
    // message loop (or from the loop of a modal box opened meanwhile).
    form_.onPost = [this](std::function<void()> message) {
        // Queued before the message is posted, so the entry is there when the message arrives.
        // Entries run first in, first out.
        posted_.push_back(std::move(message));
        PostMessageW(hwnd_, kPostedMessage, 0, 0);
    };
}

void Window::show(int showCommand) {
    ShowWindow(hwnd_, showCommand);
    UpdateWindow(hwnd_);
    // At the first showing the focus goes to the form's active control with
    // its text selected.
    applyFocus(form_.ActiveControl());
}

// Built at the first request and kept, so later requests show the same window again with the state
// it had.
void Window::openProfile() {
    if (!profile_) profile_ = std::make_unique<ProfileWindow>(instance_, hwnd_);
    profile_->show();
}

// The loop ends on WM_QUIT, where GetMessageW gives 0, and also on its error value -1, which a
// plain test for non-zero would take for a message.
int Window::run() {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (preTranslate(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}

// The profile window looks at the message first. formKey must come before IsDialogMessageW, which
// would otherwise act on Tab and the arrow keys itself and move the focus without asking the form.
bool Window::preTranslate(MSG& msg) {
    if (profile_ && profile_->preTranslate(msg)) return true;
    return formKey(msg) || IsDialogMessageW(hwnd_, &msg);
}

// Returns true when the key is used up, in which case run neither translates nor dispatches it.
// Keys meant for another window of the thread are refused by the first test.
bool Window::formKey(const MSG& msg) {
    if (msg.hwnd != hwnd_ && !IsChild(hwnd_, msg.hwnd)) return false;
    // Null when the focus is on a window with no form control, such as the form itself; the
    // shortcuts below work all the same, and onFibre is then false.
    vcl::Control* c = controlFor(msg.hwnd);
    // F1 from anywhere in the window: the user guide.
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_F1) {
        openGuide(hwnd_);
        return true;
    }
    // Copier la fiche: Ctrl+Shift+C from anywhere in the window.
    if (msg.message == WM_KEYDOWN && msg.wParam == 'C' && (GetKeyState(VK_CONTROL) & 0x8000) &&
        (GetKeyState(VK_SHIFT) & 0x8000)) {
        copySheet();
        return true;
    }
    // Enregistrer le flan: Ctrl+Shift+D from anywhere in the window.
    if (msg.message == WM_KEYDOWN && msg.wParam == 'D' && (GetKeyState(VK_CONTROL) & 0x8000) &&
        (GetKeyState(VK_SHIFT) & 0x8000) && !(GetKeyState(VK_MENU) & 0x8000)) {
        saveBlank();
        return true;
    }
    // The profile window: Ctrl+Shift+P from anywhere in the window.
    if (msg.message == WM_KEYDOWN && msg.wParam == 'P' && (GetKeyState(VK_CONTROL) & 0x8000) &&
        (GetKeyState(VK_SHIFT) & 0x8000)) {
        openProfile();
        return true;
    }
    // Imprimer la fiche: Ctrl+P from anywhere in the window.
    if (msg.message == WM_KEYDOWN && msg.wParam == 'P' && (GetKeyState(VK_CONTROL) & 0x8000) &&
        !(GetKeyState(VK_SHIFT) & 0x8000) && !(GetKeyState(VK_MENU) & 0x8000)) {
        printSheet();
        return true;
    }
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB && !(GetKeyState(VK_CONTROL) & 0x8000)) {
        const bool forward = !(GetKeyState(VK_SHIFT) & 0x8000);
        // The form picks the next control and asks for the focus through onFocusRequested, which
        // leads to applyFocus.
        form_.dispatch([&] { form_.selectNext(forward); });
        // Brings out the focus rectangles and the underlined letters that Windows hides until the
        // keyboard is used. IsDialogMessageW normally does this, but it does not see a Tab handled
        // here.
        SendMessageW(hwnd_, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS | UISF_HIDEACCEL), 0);
        return true;
    }
    const bool onFibre = c == &form_.r1 || c == &form_.r2;
    if (msg.message == WM_KEYDOWN && onFibre &&
        (msg.wParam == VK_DOWN || msg.wParam == VK_RIGHT || msg.wParam == VK_UP || msg.wParam == VK_LEFT)) {
        const bool forward = msg.wParam == VK_DOWN || msg.wParam == VK_RIGHT;
        form_.dispatch([&] { form_.arrowKey(forward); });
        return true;
    }
    // "&Fibre neutre": Alt+F anywhere, F on a fibre button, puts the focus on
    // the checked button without a click.
    const bool mnemonic = (msg.message == WM_SYSCHAR || (msg.message == WM_CHAR && onFibre)) &&
                          (msg.wParam == L'f' || msg.wParam == L'F');
    // A plain F typed in an entry field is a WM_CHAR with onFibre false, so it goes on to the
    // field as text.
    if (mnemonic) {
        form_.dispatch([&] { form_.focus(&form_.checkedFibre()); });
        SendMessageW(hwnd_, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS | UISF_HIDEACCEL), 0);
        return true;
    }
    return false;
}

// Gives null for a null or unknown control, and callers test for it. The table must stay the
// reverse of controlFor.
HWND Window::hwndFor(const vcl::Control* c) const {
    for (std::size_t i = 0; i < edits_.size(); ++i)
        if (c == form_.fields()[i]) return edits_[i];
    if (c == &form_.r1) return r1_;
    if (c == &form_.r2) return r2_;
    return nullptr;
}

// The panel, the labels, the group box and the profile button have no form control and give null.
vcl::Control* Window::controlFor(HWND hwnd) const {
    for (std::size_t i = 0; i < edits_.size(); ++i)
        if (hwnd == edits_[i]) return form_.fields()[i];
    if (hwnd == r1_) return &form_.r1;
    if (hwnd == r2_) return &form_.r2;
    return nullptr;
}

void Window::applyFocus(vcl::Control* c) {
    HWND h = hwndFor(c);
    if (!h) return;
    // SetFocus sends WM_SETFOCUS at once, so control tells the form of the change before this call
    // returns. Skipping it when the focus is already there avoids telling the form twice.
    if (GetFocus() != h) SetFocus(h);
    // Entering a field from the keyboard or by the program selects its whole
    // text; a mouse click does not come this way.
    if (dynamic_cast<vcl::Edit*>(c)) SendMessageW(h, EM_SETSEL, 0, -1);
}

void Window::applyText(HWND edit, const std::u16string& text) {
    // SetWindowTextW makes the edit send EN_CHANGE before it returns. While the counter is above
    // zero handle ignores it; otherwise the form's own text would come back to it as a user's
    // edit. A counter, unlike a flag, also holds when calls nest.
    ++applying_;
    SetWindowTextW(edit, w(text));
    --applying_;
}

// Called by the form with the new caption. The label is resized to the measured width, as it was
// in build, while its height stays that of the form description.
void Window::applyReadout(const std::u16string& text) {
    SetWindowTextW(de_, w(text));
    HDC dc = GetDC(de_);
    HGDIOBJ old = SelectObject(dc, timesFont_);
    SIZE size{};
    GetTextExtentPoint32W(dc, w(text), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(de_, dc);
    // The label keeps its left edge; the panel clips what goes past its edge.
    SetWindowPos(de_, nullptr, 0, 0, size.cx, form_.de.bounds().height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(de_, nullptr, TRUE);
}

// An index past the fields means the read-out, whose mark is drawn around the whole panel.
RECT Window::markedRect(std::size_t i) const { return markRect(hwnd_, i < edits_.size() ? edits_[i] : panel_); }

void Window::describe(HWND hwnd, const std::u16string& name, const std::u16string& description) {
    // An empty name leaves the control's own name in place, while an empty description is still
    // written, so that it replaces an earlier one.
    if (!accProps_) return;
    if (!name.empty()) accProps_->SetHwndPropStr(hwnd, OBJID_CLIENT, CHILDID_SELF, kPropidAccName, w(name));
    accProps_->SetHwndPropStr(hwnd, OBJID_CLIENT, CHILDID_SELF, kPropidAccDescription, w(description));
}

// Works out the words of each mark again and touches just what changed, unless all is set. An
// empty string means no mark.
void Window::applyMarks(bool all) {
    for (std::size_t i = 0; i < marks_.size(); ++i) {
        const bool isField = i < edits_.size();
        std::u16string mark =
            isField ? ppp::fieldMarkWords(form_, static_cast<ppp::Field>(i)) : ppp::readoutMarkWords(form_);
        if (mark == marks_[i] && !all) continue;
        marks_[i] = std::move(mark);
        const RECT r = markedRect(i);
        // The frame is drawn on the form's surface, around the control, so that area is redrawn as
        // well as the control itself.
        InvalidateRect(hwnd_, &r, FALSE);
        if (isField) {
            // Redrawing the edit makes it ask for its colours again, and that is where
            // WM_CTLCOLOREDIT puts the tint on or takes it off.
            InvalidateRect(edits_[i], nullptr, TRUE);
            describe(edits_[i], std::u16string(ppp::fieldWords(static_cast<ppp::Field>(i)).name),
                     ppp::fieldDescription(static_cast<ppp::Field>(i), marks_[i]));
        } else {
            describe(de_, {}, ppp::readoutDescription(form_));
        }
    }
}

void Window::paintMarks(HDC dc) {
    for (std::size_t i = 0; i < marks_.size(); ++i)
        if (!marks_[i].empty()) paintMark(dc, markedRect(i));
}

// Answers for the window under the mouse; a window that is not one of the tools gives an empty
// text.
std::u16string Window::toolTip(HWND h) const {
    for (std::size_t i = 0; i < edits_.size(); ++i)
        if (h == edits_[i]) {
            const std::u16string& text = form_.fields()[i]->text();
            // The whole text when the field is too narrow for it.
            HDC dc = GetDC(h);
            HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0)));
            SIZE size{};
            GetTextExtentPoint32W(dc, w(text), static_cast<int>(text.size()), &size);
            SelectObject(dc, old);
            ReleaseDC(h, dc);
            RECT client{};
            GetClientRect(h, &client);
            // Pixels set aside for the edit's inner margins: in a client area 60 wide, a text of
            // 57 counts as cut off (57 > 56) and one of 56 does not.
            constexpr int kMargins = 4;
            return ppp::fieldToolTip(static_cast<ppp::Field>(i), text, size.cx > client.right - kMargins, marks_[i]);
        }
    if (h == panel_) return ppp::readoutToolTip(form_);
    if (h == openProfile_) return vcl::fromUtf8(profileview::kOpenDescription);
    return {};
}

void Window::copySheet() {
    // Both clipboard forms are made from this one sheet, so the text and the HTML cannot differ in
    // their values.
    const ppp::BendSheet sheet = ppp::bendSheet(form_);
    copyToClipboard(hwnd_, ppp::sheetText(sheet), ppp::sheetHtml(sheet));
}

void Window::printSheet() {
    // The qualified name is needed: inside the class, printSheet alone finds this member and not
    // the free function. A negative result is the one reported as a failure.
    const int result = ppp::win::printSheet(hwnd_, form_);
    if (IsWindowVisible(hwnd_)) SetForegroundWindow(hwnd_);
    if (result < 0) showErrorBox(vcl::toUtf8(ppp::page::printFailedWords()));
}

void Window::editSheetHeader() {
    ppp::win::editSheetHeader(hwnd_, form_);
    if (IsWindowVisible(hwnd_)) SetForegroundWindow(hwnd_);
}

// Returns the path of the file, or an empty string when the part is refused or no width is given.
std::wstring Window::saveBlank() {
    // Read once and used for both the trial and the real file. The trial uses a width of "1" and
    // default options just to learn whether there is a refusal; what it makes is dropped.
    const dxf::Part part = blankPart();
    // A part that makes no blank whatever its width says so before the width
    // is asked for.
    if (const dxf::Made check = dxf::oneBendFile(form_, "1", {}, part); !check.refusal.empty()) {
        sayNoBlank(hwnd_, check.refusal);
        return {};
    }
    std::wstring file;
    if (const std::optional<std::u16string> width = blankWidth(hwnd_)) {
        // The width stays as typed text; oneBendFile gets it together with the options that
        // saveBlank passes to the function below.
        const std::string text = vcl::toUtf8(*width);
        file = ppp::win::saveBlank(hwnd_,
                                   [&](const dxf::Options& options) { return dxf::oneBendFile(form_, text, options, part); });
    }
    if (IsWindowVisible(hwnd_)) SetForegroundWindow(hwnd_);
    return file;
}

void Window::showErrorBox(const std::string& text) {
    const std::u16string message = vcl::fromUtf8(text);
    const std::wstring title = applicationTitle();
    // A hidden window is not used as owner. Without an owner the box is made task-modal, so the
    // thread's other top-level windows are still disabled while it is up.
    HWND owner = hwnd_ && IsWindowVisible(hwnd_) ? hwnd_ : nullptr;
    MessageBoxW(owner, w(message), title.c_str(), MB_OK | MB_ICONSTOP | (owner ? 0 : MB_TASKMODAL));
    // The focus goes back to the control that had it.
    if (owner) applyFocus(form_.ActiveControl());
}

// Covers the whole client area without erasing it first, which avoids flicker: picture, then the
// bands around it, then the mark frames on top.
void Window::paint(HDC dc) {
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, picture_);
    // The picture at 1:1 from the form's top-left corner; the rest is the form's colour.
    BitBlt(dc, origin_.x, origin_.y, kClientWidth, kClientHeight, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
    RECT client{};
    GetClientRect(hwnd_, &client);
    const RECT picture{origin_.x, origin_.y, origin_.x + kClientWidth, origin_.y + kClientHeight};
    // The top and bottom bands take the full width and the side bands just the picture's height,
    // so they do not overlap. With a client area of exactly the picture's size all four are empty
    // and skipped.
    const RECT around[] = {{client.left, client.top, client.right, picture.top},
                           {client.left, picture.bottom, client.right, client.bottom},
                           {client.left, picture.top, picture.left, picture.bottom},
                           {picture.right, picture.top, client.right, picture.bottom}};
    for (const RECT& r : around)
        if (r.right > r.left && r.bottom > r.top) FillRect(dc, &r, buttonFace());
    paintMarks(dc);
}

void Window::placeControls() {
    RECT client{};
    GetClientRect(hwnd_, &client);
    // A client area 200 pixels wider than the picture gives an origin of 100; a smaller one would
    // give a negative value, held at 0 so that the top left stays visible and the right and bottom
    // are cut off.
    const POINT origin{std::max(0L, (client.right - kClientWidth) / 2), std::max(0L, (client.bottom - kClientHeight) / 2)};
    // Moves the controls when the origin really changes. The caller still asks for a repaint, as
    // the bands may have grown.
    if (origin.x == origin_.x && origin.y == origin_.y) return;
    origin_ = origin;
    auto place = [&](HWND h, const vcl::Bounds& b) {
        SetWindowPos(h, nullptr, origin_.x + b.left, origin_.y + b.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    };
    for (std::size_t i = 0; i < edits_.size(); ++i) place(edits_[i], form_.fields()[i]->bounds());
    // The labels are children of the panel and travel with it, so they are not placed here.
    place(panel_, form_.Panel1.bounds());
    {
        const profileview::Bounds& b = profileview::kOpenButton;
        place(openProfile_, {b.left, b.top, b.width, b.height});
    }
    place(group_, form_.GroupBox1.bounds());
    const vcl::Bounds& box = form_.GroupBox1.bounds();
    // These bounds are relative to the group box, as in build; the zero width and height are
    // ignored because of SWP_NOSIZE.
    for (auto [h, b] : {std::pair{r1_, &form_.r1}, std::pair{r2_, &form_.r2}})
        place(h, {box.left + b->bounds().left, box.top + b->bounds().top, 0, 0});
    InvalidateRect(hwnd_, nullptr, FALSE);
}

LRESULT CALLBACK Window::formProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Some messages come before WM_NCCREATE; the stored pointer is still null for them and they go
    // to the default procedure.
    if (message == WM_NCCREATE) {
        auto* self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    return self ? self->handle(message, wParam, lParam) : DefWindowProcW(hwnd, message, wParam, lParam);
}

// A case that returns has dealt with the message; one that breaks also lets DefWindowProcW see it.
LRESULT Window::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd_, &ps);
        paint(dc);
        EndPaint(hwnd_, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;  // WM_PAINT covers the whole client area
    case WM_SIZE:
        placeControls();
        InvalidateRect(hwnd_, nullptr, FALSE);
        break;
    case WM_COMMAND: {
        HWND from = reinterpret_cast<HWND>(lParam);
        const int code = HIWORD(wParam);
        vcl::Control* c = controlFor(from);
        // Because the buttons and edits can send several notifications, the code is checked as
        // well as the sender. Text written by applyText is left out through applying_.
        if (auto* e = dynamic_cast<vcl::Edit*>(c); e && code == EN_CHANGE && applying_ == 0) {
            // One editing action of the user.
            const std::wstring text = windowText(from);
            form_.dispatch([&] { e->userEdit(u16(text)); });
            return 0;
        }
        if (auto* r = dynamic_cast<vcl::RadioButton*>(c); r && code == BN_CLICKED) {
            form_.dispatch([&] { r->userClick(); });
            return 0;
        }
        if (from == openProfile_ && from && code == BN_CLICKED) {
            openProfile();
            return 0;
        }
        break;
    }
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of a WM_SYSCOMMAND value internally, so they are masked
        // off before comparing; kOpenProfileCommand must therefore have them clear.
        if ((wParam & 0xFFF0) == kOpenProfileCommand) {
            openProfile();
            return 0;
        }
        break;
    case WM_CONTEXTMENU: {
        // The drawing's and the read-out panel's menu (the fields keep their own).
        HMENU menu = CreatePopupMenu();
        const std::u16string copy = std::u16string(ppp::copySheetCommand()) + u"\tCtrl+Maj+C";
        const std::u16string print = std::u16string(ppp::printSheetCommand()) + u"…\tCtrl+P";
        const std::u16string header = std::u16string(ppp::page::headerCommand()) + u"…";
        AppendMenuW(menu, MF_STRING, kCopySheet, w(copy));
        AppendMenuW(menu, MF_STRING, kPrintSheet, w(print));
        AppendMenuW(menu, MF_STRING, kSheetHeader, w(header));
        const std::u16string blank =
            vcl::fromUtf8(profileview::plain(profileview::words(profileview::Control::SaveBlank).label)) + u"\tCtrl+Maj+D";
        AppendMenuW(menu, MF_STRING, kSaveBlank, w(blank));
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        const std::u16string profile = vcl::fromUtf8(ppp::kProfileOpenCommand) + u"\tCtrl+Maj+P";
        AppendMenuW(menu, MF_STRING, kOpenProfile, w(profile));
        POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // A menu opened with the keyboard comes with both coordinates at -1. The others are screen
        // coordinates, which TrackPopupMenu expects too.
        if (at.x == -1 && at.y == -1) {  // from the keyboard: at the read-out
            RECT r{};
            GetWindowRect(panel_, &r);
            at = {r.left, r.bottom};
        }
        // TPM_RETURNCMD gives the chosen identifier back here instead of sending WM_COMMAND; a
        // menu closed without a choice gives 0. The menu can then be destroyed before the command
        // runs.
        const int chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, hwnd_, nullptr);
        DestroyMenu(menu);
        if (chosen == kCopySheet) copySheet();
        if (chosen == kPrintSheet) printSheet();
        if (chosen == kSheetHeader) editSheetHeader();
        if (chosen == kSaveBlank) saveBlank();
        if (chosen == kOpenProfile) openProfile();
        return 0;
    }
    case kPostedMessage:
        if (!posted_.empty()) {
            // Taken off the queue before it runs: the message may post another or open a modal box
            // whose loop comes back here, and it would then find the same entry at the front.
            auto m = std::move(posted_.front());
            posted_.pop_front();
            form_.dispatch(m);
        }
        return 0;
    case WM_ACTIVATE:
        // Coming back to the window (after the error box, or from another
        // program) puts the focus back on the form's active control.
        if (LOWORD(wParam) != WA_INACTIVE) {
            if (HWND h = hwndFor(form_.ActiveControl())) {
                SetFocus(h);
                // Returning here keeps the default procedure from giving the focus to the form
                // window itself.
                return 0;
            }
        }
        break;
    // Comes from the controls lying on the form, such as the radio buttons; the panel's labels ask
    // panelProc instead. The system does not delete the returned brush.
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        return reinterpret_cast<LRESULT>(buttonFace());
    }
    case WM_CTLCOLOREDIT: {
        // A marked field is tinted.
        HWND from = reinterpret_cast<HWND>(lParam);
        for (std::size_t i = 0; i < edits_.size(); ++i)
            if (from == edits_[i] && !marks_[i].empty()) {
                HDC dc = reinterpret_cast<HDC>(wParam);
                // Must match the brush returned below: the brush fills the field, but this colour
                // is put behind the characters.
                SetBkColor(dc, kMarkTint);
                SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
                return reinterpret_cast<LRESULT>(markTint_);
            }
        break;
    }
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header->hwndFrom == toolTip_ && header->code == TTN_GETDISPINFOW) {
            auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
            // Kept in a member because the tooltip reads the pointer after this handler has
            // returned; a local string would be gone by then.
            toolTipText_ = toolTip(reinterpret_cast<HWND>(header->idFrom));
            info->lpszText = const_cast<wchar_t*>(w(toolTipText_));
            return 0;
        }
        break;
    }
    case WM_DESTROY:
        // Makes GetMessageW return 0, which ends run with exit code 0.
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

// The raised panel; its labels in the colour of their font (red).
LRESULT CALLBACK Window::panelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT r{};
        GetClientRect(hwnd, &r);
        FillRect(dc, &r, buttonFace());
        DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
        EndPaint(hwnd, &ps);
        return 0;
    }
    // Sent to the labels' parent, which is the panel, so their colour is chosen here.
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetBkMode(dc, TRANSPARENT);
        const auto* self = reinterpret_cast<const Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        // The form keeps colours as 0xRRGGBB whereas a COLORREF has red in the low byte, so the
        // parts are taken out one by one: 0xFF0000 gives RGB(255, 0, 0). With no object yet, the
        // text is black.
        const std::uint32_t rgb = self ? self->form_.de.font().colour : 0;
        SetTextColor(dc, RGB(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF));
        return reinterpret_cast<LRESULT>(buttonFace());
    }
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

LRESULT CALLBACK Window::controlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                     DWORD_PTR data) {
    auto* self = reinterpret_cast<Window*>(data);
    // The form control is looked up for each message, so the subclass needs nothing stored but the
    // window object.
    return self->control(hwnd, self->controlFor(hwnd), message, wParam, lParam);
}

LRESULT Window::control(HWND hwnd, vcl::Control* c, UINT message, WPARAM wParam, LPARAM lParam) {
    // With no form control behind it, a window gets past this line for two messages whose cases do
    // not use c; the other cases may rely on c not being null.
    if (!c && message != WM_ERASEBKGND && message != WM_NCDESTROY) return DefSubclassProc(hwnd, message, wParam, lParam);
    switch (message) {
    // IsDialogMessageW asks this before it handles a key. Without DLGC_WANTALLKEYS it would keep
    // Enter for a default button. lParam is null when the question is not about a particular
    // message.
    case WM_GETDLGCODE:
        // Enter reaches the control as a character, for its OnKeyPress.
        if (lParam && reinterpret_cast<const MSG*>(lParam)->wParam == VK_RETURN)
            return DefSubclassProc(hwnd, message, wParam, lParam) | DLGC_WANTALLKEYS;
        break;
    case WM_SETFOCUS:
        // Reached however the focus came, by mouse, key or program, so the form's active control
        // follows the real focus.
        form_.focusChanged(c);
        break;
    case WM_CHAR: {
        // The character goes through the form's OnKeyPress first.
        const auto key = static_cast<char16_t>(wParam);
        char16_t out = key;
        // keyPress returns the character to use, which may differ from the one typed; 0 means that
        // it was taken. An edit is then given out, not key.
        form_.dispatch([&] { out = c->keyPress(key); });
        if (out == 0) return 0;  // swallowed (Enter)
        // Radio buttons have no use for characters, so nothing typed is passed on to them even
        // when the form lets it through.
        if (dynamic_cast<vcl::RadioButton*>(c)) return 0;
        return DefSubclassProc(hwnd, message, out, lParam);
    }
    case WM_ERASEBKGND:
        if (hwnd == group_) {  // the group box is opaque
            RECT r{};
            GetClientRect(hwnd, &r);
            FillRect(reinterpret_cast<HDC>(wParam), &r, buttonFace());
            return 1;
        }
        break;
    case WM_NCDESTROY:
        // A subclass has to be removed before its window is gone; DefSubclassProc below still lets
        // the control finish its own cleanup.
        RemoveWindowSubclass(hwnd, controlProc, 0);
        break;
    default:
        break;
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

}  // namespace ppp::win
