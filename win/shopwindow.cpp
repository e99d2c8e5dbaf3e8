/*
 * Runs the window where the shop's tables are edited cell by cell as text. tables_ holds the rows
 * and the list views mirror them, one list per tab with table_ telling which is shown. A change
 * follows one path: endEdit closes the open cell, tables_ is altered, the list is refreshed, and
 * check tries to turn the tables into a shop, save it in folder_ and hand it to keep_. The
 * measuring dialog is modeless and feeds the same path through storeMeasure. Keys must pass
 * through preTranslate before they are dispatched. Closing the window hides it; the destructor
 * destroys it.
 */
#include "shopwindow.hpp"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>

#include "blankfile.hpp"
#include "controls.hpp"
#include "dialogtemplate.hpp"
#include "guide.hpp"
#include "ids.hpp"
#include "profile_view.hpp"
#include "shell.hpp"
#include "shop_files.hpp"

namespace ppp::win {

// When set, its answer replaces the file dialogs in chooseFile; an empty answer counts as a
// cancelled dialog.
std::function<std::wstring(bool save, shopview::Table table)> answerShopFileDialog;

namespace {

using shopview::Table;

// Given to the cell editor in build, and received in handle, which asks editorLeft before ending
// the edit.
constexpr UINT kEndEdit = WM_APP + 3;  // the cell's editor lost the focus

std::u16string u16(std::string_view s) { return vcl::fromUtf8(s); }
std::string utf8(const std::u16string& s) { return vcl::toUtf8(s); }
// wchar_t is 16 bits wide on Windows, so the characters are passed without conversion. The pointer
// lives as long as the string: a temporary is enough for an argument of a call, not for a pointer
// kept in a structure.
const wchar_t* w(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }

std::u16string windowText(HWND hwnd) {
    // One character more than the length, for the null that GetWindowTextW writes; the resize then
    // drops it. An empty control gives a buffer of 1 and a result of 0 characters.
    std::u16string text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, u'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(hwnd, reinterpret_cast<wchar_t*>(text.data()), static_cast<int>(text.size()))));
    return text;
}

// The high bit of the key's state is set while the key is held, as of the message being handled.
bool down(int key) { return (GetKeyState(key) & 0x8000) != 0; }

// The buttons, in their order in buttons_.
struct ButtonWords {
    const char* name;
    const char* label;
};
const std::array<ButtonWords, 6> kButtons = {{{shopview::kAddRowName, shopview::kAddRow},
                                              {shopview::kRemoveRowName, shopview::kRemoveRow},
                                              {shopview::kImportName, shopview::kImport},
                                              {shopview::kExportName, shopview::kExport},
                                              {shopview::kMeasureName, shopview::kMeasureCommand},
                                              {"fermer", shopview::kClose}}};
// Each value is the button's place in kButtons and buttons_, and its offset from kShopButtons in
// the command identifiers, so the two lists must keep one order. layout sets the last one apart at
// the bottom.
enum Button { kAdd, kRemove, kImport, kExport, kMeasure, kClose };

std::size_t indexOf(Table t) { return static_cast<std::size_t>(t); }

// A whole file's bytes, or the reason it cannot be read.
bool readFile(const std::wstring& file, std::string& bytes, std::string& why) {
    // Sharing is for reading only: a file that another program holds open for writing is refused,
    // with the reason in why.
    HANDLE in = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
    const std::string name = utf8(std::u16string(file.begin(), file.end()));
    if (in == INVALID_HANDLE_VALUE) {
        why = "impossible d'ouvrir " + name;
        return false;
    }
    bytes.clear();
    char buffer[65536];
    DWORD got = 0;
    // A successful read of 0 bytes is the end of the file, so an empty file is read as empty bytes
    // with true. A failed read ends the loop with ok false, and bytes may then hold a first part.
    bool ok = true;
    while ((ok = ReadFile(in, buffer, sizeof buffer, &got, nullptr) != FALSE) && got > 0) bytes.append(buffer, got);
    CloseHandle(in);
    if (!ok) why = "impossible de lire " + name;
    return ok;
}

// The open or save dialog for a table's file, or the test's answer.
std::wstring chooseFile(HWND owner, bool save, Table table) {
    if (answerShopFileDialog) return answerShopFileDialog(save, table);
    const std::u16string file = u16(shopview::words(table).file);
    // The buffer goes both ways: it proposes the table's file name, and the dialog writes the
    // chosen path over it, up to 1040 characters with the null.
    std::wstring name(MAX_PATH * 4, L'\0');
    std::copy(file.begin(), file.end(), name.begin());
    // "Fichiers CSV (*.csv)\0*.csv\0Tous les fichiers\0*.*\0"
    const std::u16string filter =
        std::u16string(u"Fichiers CSV (*.csv)") + u'\0' + u"*.csv" + u'\0' + u"Tous les fichiers" + u'\0' + u"*.*" + u'\0';
    const std::u16string title = u16(profileview::plain(save ? shopview::kExport : shopview::kImport));
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    // The list of filters must end with two nulls: the last one written into the string and the
    // terminator that c_str adds.
    dialog.lpstrFilter = w(filter);
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name.size());
    dialog.lpstrTitle = w(title);
    dialog.lpstrDefExt = L"csv";
    // The process keeps its current directory whatever folder is browsed. Saving asks before
    // replacing a file, and opening accepts only one that exists.
    dialog.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_HIDEREADONLY |
                   (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST);
    const BOOL chosen = save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog);
    // A cancelled dialog and a failed one both give an empty path, on which the callers return
    // without touching the status line.
    if (!chosen) return {};
    // Cut at the null, or the path would carry the rest of the buffer into the messages and file
    // calls.
    name.resize(wcsnlen(name.c_str(), name.size()));
    return name;
}

}  // namespace

// Makes the window, still hidden, with its lists filled. check is not called here, so opening
// neither writes the folder nor calls keep_; the first edit does.
ShopWindow::ShopWindow(HINSTANCE instance, HWND owner, const shop::Shop& shop, std::string folder,
                       std::string readError, Keep keep)
    : instance_(instance), owner_(owner), tables_(shop), folder_(std::move(folder)), keep_(std::move(keep)) {
    build();
    for (Table t : shopview::kTables) fill(t);
    // Where the shop is kept, once it is (the defaults are not written
    // until an edit), or why the user's could not be read.
    std::error_code ec;
    // The error code keeps is_directory from throwing when the folder cannot be examined. With no
    // read error and no such folder, the status line stays blank.
    if (!readError.empty()) {
        setStatus(u16(shopview::kReadRefused) + u16(readError));
    } else if (!folder_.empty() && std::filesystem::is_directory(std::filesystem::u8path(folder_), ec)) {
        setStatus(u16(shopview::kKeptIn) + u16(folder_));
    }
}

ShopWindow::~ShopWindow() {
    // The dialog goes first, while the members its procedure reaches through self are still there.
    if (measure_) DestroyWindow(measure_);
    if (hwnd_) {
        // With the pointer cleared, the messages sent by DestroyWindow go to DefWindowProcW
        // instead of an object being destroyed.
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
    if (accProps_) accProps_->Release();
    // The font is deleted once the controls drawn with it are gone.
    if (font_) DeleteObject(font_);
}

// Creates the controls with no size, then calls layout once they all exist. cells_ has to come
// before the lists attached to it, and the lists before the tooltips laid over their headers.
void ShopWindow::build() {
    const INITCOMMONCONTROLSEX icc{sizeof(INITCOMMONCONTROLSEX),
                                   ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES | ICC_TAB_CLASSES};
    InitCommonControlsEx(&icc);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = windowProc;
    wc.hInstance = instance_;
    wc.hIcon = LoadIconW(instance_, MAKEINTRESOURCEW(1));
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = kShopClass;
    // The result is not looked at: once the class is registered, a second window of this kind is
    // created from the same class.
    RegisterClassExW(&wc);

    {
        HDC screen = GetDC(nullptr);
        // Pixels per 1/96 inch: 1.0 at 96 dpi, 1.25 at 120, where the 760 by 460 client area below
        // becomes 950 by 575.
        scale_ = GetDeviceCaps(screen, LOGPIXELSY) / 96.0;
        ReleaseDC(nullptr, screen);
    }
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    font_ = CreateFontIndirectW(&metrics.lfMessageFont);

    const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    RECT frame{0, 0, static_cast<LONG>(std::lround(760 * scale_)), static_cast<LONG>(std::lround(460 * scale_))};
    // Turns the client area wanted into the size of the whole window with its caption and borders,
    // which is what CreateWindowExW takes.
    AdjustWindowRectEx(&frame, style, FALSE, WS_EX_CONTROLPARENT);
    const std::u16string title = u16(shopview::kShopTitle);
    // this travels to windowProc in WM_NCCREATE, which sets hwnd_ before the call returns. Without
    // WS_VISIBLE the window stays hidden until show.
    hwnd_ = CreateWindowExW(WS_EX_CONTROLPARENT, kShopClass, w(title), style, CW_USEDEFAULT, CW_USEDEFAULT,
                            frame.right - frame.left, frame.bottom - frame.top, owner_, nullptr, instance_, this);

    auto child = [&](DWORD exStyle, const wchar_t* cls, const std::u16string& text, DWORD childStyle, int id) {
        HWND h = CreateWindowExW(exStyle, cls, w(text), WS_CHILD | WS_VISIBLE | childStyle, 0, 0, 0, 0, hwnd_,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, nullptr);
        SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
        return h;
    };
    // In tab order: the tabs, the table shown, the buttons; the status line.
    tab_ = child(0, WC_TABCONTROLW, u"", WS_TABSTOP | WS_CLIPSIBLINGS, kShopTab);
    for (Table t : shopview::kTables) {
        const std::u16string words = u16(shopview::words(t).title);
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        // The structure asks for a writable pointer, but inserting only reads the text. The tab
        // goes in at its table's own index, which lets notify turn the selected index back into a
        // Table.
        item.pszText = const_cast<wchar_t*>(w(words));
        SendMessageW(tab_, TCM_INSERTITEMW, indexOf(t), reinterpret_cast<LPARAM>(&item));
    }
    cells_.emplace(instance_, hwnd_, kShopCellEditor, kEndEdit, [this] { endEdit(true); });
    for (Table t : shopview::kTables) {
        // LVS_NOSORTHEADER leaves the headers without a click action, in keeping with the rule
        // that row r of the list is row r of tables_.
        HWND list = child(WS_EX_CLIENTEDGE, WC_LISTVIEWW, u"",
                          WS_TABSTOP | WS_CLIPCHILDREN | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                              LVS_NOSORTHEADER,
                          kShopLists + static_cast<int>(indexOf(t)));
        ListView_SetExtendedListViewStyle(list, LVS_EX_GRIDLINES | LVS_EX_DOUBLEBUFFER | LVS_EX_LABELTIP);
        const auto& columns = shopview::columns(t);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const std::u16string header = u16(columns[c].header);
            LVCOLUMNW column{};
            column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
            column.fmt = LVCFMT_LEFT;
            // A provisional width; sizeColumns replaces it with a fitted one in layout.
            column.cx = static_cast<int>(std::lround(120 * scale_));
            column.pszText = const_cast<wchar_t*>(w(header));
            SendMessageW(list, LVM_INSERTCOLUMNW, c, reinterpret_cast<LPARAM>(&column));
        }
        cells_->attach(list);
        // The lists lie on top of one another in the tab's area, so a single one may be visible at
        // a time.
        if (t != table_) ShowWindow(list, SW_HIDE);
        lists_[indexOf(t)] = list;
    }
    cells_->show(currentList());
    for (std::size_t b = 0; b < kButtons.size(); ++b)
        buttons_[b] = child(0, L"BUTTON", u16(kButtons[b].label), WS_TABSTOP | BS_PUSHBUTTON,
                            kShopButtons + static_cast<int>(b));
    status_ = child(0, L"STATIC", u"", SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS, kShopStatus);

    // Each column's header says what the column holds in its tooltip.
    toolTip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr, instance_,
                               nullptr);
    SendMessageW(toolTip_, TTM_SETMAXTIPWIDTH, 0, 420);
    // Each tool is given a pointer into a string of tips_. Growing the vector would move the
    // strings, and the short ones carry their characters with them, so the room is taken before
    // the first pointer.
    tips_.reserve(16);
    for (Table t : shopview::kTables) {
        const auto& columns = shopview::columns(t);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            tips_.push_back(u16(columns[c].tip));
            TTTOOLINFOW tool{};
            tool.cbSize = sizeof tool;
            // The tool is an area of the header, known by the header's window and the column's
            // index. Its rectangle is empty here; sizeColumns sets it. TTF_SUBCLASS lets the
            // tooltip watch the header's mouse messages itself.
            tool.uFlags = TTF_SUBCLASS;
            tool.hwnd = ListView_GetHeader(lists_[indexOf(t)]);
            tool.uId = c;
            tool.lpszText = const_cast<wchar_t*>(w(tips_.back()));
            SendMessageW(toolTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        }
    }

    // Names and descriptions for screen readers: each table by its tab's
    // words and its columns' tips, the status line by its words.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // The annotations are optional: when the service cannot be made, accProps_ stays null and the
    // calls on it are skipped.
    void* services = nullptr;
    if (SUCCEEDED(CoCreateInstance(kClsidAccPropServices, nullptr, CLSCTX_INPROC_SERVER, kIidAccPropServices,
                                   &services)))
        accProps_ = static_cast<IAccPropServices*>(services);
    if (accProps_) {
        accProps_->SetHwndPropStr(tab_, OBJID_CLIENT, CHILDID_SELF, kPropidAccName, w(u16(shopview::kShopTitle)));
        for (Table t : shopview::kTables) {
            std::u16string tips;
            for (const shopview::ColumnWords& c : shopview::columns(t)) {
                if (!tips.empty()) tips += u" ; ";
                tips += u16(c.header) + u" : " + u16(c.tip);
            }
            accProps_->SetHwndPropStr(lists_[indexOf(t)], OBJID_CLIENT, CHILDID_SELF, kPropidAccName,
                                      w(u16(profileview::plain(shopview::words(t).title))));
            accProps_->SetHwndPropStr(lists_[indexOf(t)], OBJID_CLIENT, CHILDID_SELF, kPropidAccDescription, w(tips));
        }
        for (std::size_t b = 0; b < kButtons.size(); ++b)
            accProps_->SetHwndPropStr(buttons_[b], OBJID_CLIENT, CHILDID_SELF, kPropidAccName,
                                      w(u16(profileview::plain(kButtons[b].label))));
    }
    layout();
}

// Places everything from the client area. At scale 1 with 760 by 460, width is 760 - 30 - 150 =
// 580 and bottom is 460 - 10 - 20 - 8 = 422, so the tabs take 580 by 412 and the buttons start at
// x = 600.
void ShopWindow::layout() {
    RECT client{};
    GetClientRect(hwnd_, &client);
    auto s = [&](int v) { return static_cast<int>(std::lround(v * scale_)); };
    auto place = [](HWND h, int x, int y, int width, int height) {
        if (h) SetWindowPos(h, nullptr, x, y, std::max(0, width), std::max(0, height), SWP_NOZORDER | SWP_NOACTIVATE);
    };
    const int margin = s(10), buttonWidth = s(150), buttonHeight = s(28), gap = s(8), statusHeight = s(20);
    const int width = static_cast<int>(client.right) - 3 * margin - buttonWidth;
    const int bottom = static_cast<int>(client.bottom) - margin - statusHeight - gap;
    place(tab_, margin, margin, width, bottom - margin);
    // The lists inside the tab control's display area.
    RECT inside{margin, margin, margin + width, bottom};
    // With FALSE, the message turns the tab control's rectangle into the area left under its tabs.
    SendMessageW(tab_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&inside));
    for (HWND list : lists_) {
        place(list, inside.left, inside.top, inside.right - inside.left, inside.bottom - inside.top);
        // place leaves the stacking order alone. The lists are siblings of the tab control, not
        // its children, so they must be raised to be drawn over it.
        SetWindowPos(list, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    const int x = margin + width + margin;
    for (std::size_t b = 0; b < buttons_.size(); ++b) {
        // The closing button lines up with the bottom of the tabs. At scale 1 the others start at
        // y = 34 and follow every 36 pixels: 34, 70, 106.
        const int y = b + 1 == buttons_.size() ? bottom - buttonHeight
                                                 : margin + s(24) + static_cast<int>(b) * (buttonHeight + gap);
        place(buttons_[b], x, y, buttonWidth, buttonHeight);
    }
    place(status_, margin, static_cast<int>(client.bottom) - margin - statusHeight, static_cast<int>(client.right) - 2 * margin,
          statusHeight);
    for (Table t : shopview::kTables) sizeColumns(t);
    InvalidateRect(hwnd_, nullptr, TRUE);
}

// A hidden window is shown with the focus on its list; one already visible keeps its focus where
// it was. A minimized window counts as visible, hence the separate test.
void ShopWindow::show() {
    if (!IsWindowVisible(hwnd_)) {
        ShowWindow(hwnd_, SW_SHOW);
        SetFocus(currentList());
    } else if (IsIconic(hwnd_)) {
        ShowWindow(hwnd_, SW_RESTORE);
    }
    SetForegroundWindow(hwnd_);
}

// Finds a button by the fixed name in kButtons, not by its label; an unknown name gives nullptr.
HWND ShopWindow::button(const char* name) const {
    for (std::size_t b = 0; b < kButtons.size(); ++b)
        if (std::string_view(kButtons[b].name) == name) return buttons_[b];
    return nullptr;
}

std::u16string ShopWindow::status() const { return windowText(status_); }

void ShopWindow::setStatus(const std::u16string& text) {
    SetWindowTextW(status_, w(text));
    // The name given to screen readers is a copy of the words, so it has to follow each change,
    // and the event tells them to read it again.
    if (accProps_) accProps_->SetHwndPropStr(status_, OBJID_CLIENT, CHILDID_SELF, kPropidAccName, w(text));
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, status_, OBJID_CLIENT, CHILDID_SELF);
}

void ShopWindow::showTable(Table table) {
    // Must come before table_ changes: endEdit writes the cell into the table that table_ names at
    // that moment.
    endEdit(true);
    // Read before the list is hidden. The focus moves to the new list only if the old one had it,
    // so someone moving along the tabs stays on them.
    const bool hadFocus = GetFocus() == currentList();
    table_ = table;
    // Setting the selection by message sends no TCN_SELCHANGE, so this does not come back here
    // through notify.
    SendMessageW(tab_, TCM_SETCURSEL, indexOf(table), 0);
    for (Table t : shopview::kTables) ShowWindow(lists_[indexOf(t)], t == table ? SW_SHOW : SW_HIDE);
    cells_->show(currentList());
    if (hadFocus) SetFocus(currentList());
    InvalidateRect(currentList(), nullptr, FALSE);
}

// Rebuilds a list from tables_, for the changes that touch whole rows; a single edited cell is
// written by endEdit instead. Drawing is held off meanwhile, so the list is repainted once.
void ShopWindow::fill(Table table) {
    HWND list = lists_[indexOf(table)];
    const shopview::Rows& rows = tables_.rows(table);
    const std::size_t columns = shopview::columns(table).size();
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    ListView_DeleteAllItems(list);
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < columns; ++c) {
            // A row may hold fewer cells than the table has columns; the missing ones are shown
            // empty.
            const std::u16string cell = u16(c < rows[r].size() ? rows[r][c] : std::string());
            LVITEMW item{};
            item.mask = LVIF_TEXT;
            item.iItem = static_cast<int>(r);
            item.iSubItem = static_cast<int>(c);
            item.pszText = const_cast<wchar_t*>(w(cell));
            // Column 0 creates the list's row and the other columns write into it, so the columns
            // must be taken in this order.
            SendMessageW(list, c == 0 ? LVM_INSERTITEMW : LVM_SETITEMTEXTW, r, reinterpret_cast<LPARAM>(&item));
        }
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    sizeColumns(table);
    InvalidateRect(list, nullptr, FALSE);
}

void ShopWindow::sizeColumns(Table table) {
    // Each column as wide as its header's words and its cells; its tooltip
    // over its header.
    HWND list = lists_[indexOf(table)];
    const int count = static_cast<int>(shopview::columns(table).size());
    fitColumns(list, count, static_cast<int>(std::lround(16 * scale_)));
    // WM_SIZE starts calling layout once status_ exists, and the tooltip is created after it, so a
    // call may find none yet.
    if (!toolTip_) return;
    for (int c = 0; c < count; ++c) {
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.hwnd = ListView_GetHeader(list);
        // The header and the column's index must match those given in build, since the tool is
        // found by them. The rectangle is read after the widths are set, or the tip would sit over
        // the old place.
        tool.uId = static_cast<UINT_PTR>(c);
        Header_GetItemRect(tool.hwnd, c, &tool.rect);
        SendMessageW(toolTip_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

// Makes the tables take effect, and is therefore the last step of each change. When they are
// refused, nothing is saved and keep_ is not called: the shop in use stays as it was, while the
// refused text stays in tables_ to be corrected.
void ShopWindow::check() {
    shopview::Refusal refusal;
    const std::optional<shop::Shop> shop = tables_.shop(&refusal);
    // Remembered so that the lists are repainted also when a refusal ends, which takes its tint
    // away. While refusals follow one another they are repainted each time, as the refused row may
    // differ.
    const bool wasRefused = refused_;
    refused_ = !shop;
    if (!shop) {
        refusedTable_ = refusal.table;
        refusedRow_ = refusal.row;
        setStatus(u16(shopview::kNotKept) + u16(refusal.why));
    } else if (folder_.empty()) {
        setStatus(u16(shopview::kNotKept) + u16("aucun dossier pour les données de l'utilisateur"));
    } else if (const std::string why = shop::saveFolder(folder_, *shop); !why.empty()) {
        setStatus(u16(shopview::kNotKept) + u16(why));
    } else {
        setStatus(u16(shopview::kKeptIn) + u16(folder_));
    }
    if (refused_ || wasRefused)
        for (HWND list : lists_) InvalidateRect(list, nullptr, FALSE);
    // The profile window computes with every shop that passes, kept or not.
    if (shop && keep_) keep_(std::make_shared<const shop::Shop>(*shop));
}

void ShopWindow::addRow() {
    endEdit(true);
    tables_.addRow(table_);
    fill(table_);
    SetFocus(currentList());
    // The count is read again after the addition: with 3 rows before, the cursor goes to index 3.
    moveTo(static_cast<int>(tables_.rows(table_).size()) - 1, 0);
    check();
}

void ShopWindow::removeRow() {
    endEdit(true);
    const shopview::Rows& rows = tables_.rows(table_);
    if (rows.empty()) return;
    // The cursor's row may lie outside this table, so it is brought into range before it serves as
    // an index.
    const int row = std::clamp(cells_->row(), 0, static_cast<int>(rows.size()) - 1);
    tables_.removeRow(table_, static_cast<std::size_t>(row));
    fill(table_);
    // The same index now names the row that followed: removing row 1 of 4 leaves the cursor on
    // what was row 2.
    moveTo(row, cells_->column());
    check();
}

// Reads a file into the table shown. A file that cannot be read or is refused leaves the list as
// displayed and puts the reason on the status line; one that is taken goes through check, whose
// outcome replaces that line.
void ShopWindow::importTable() {
    endEdit(true);
    const std::wstring file = chooseFile(hwnd_, false, table_);
    if (file.empty()) return;
    std::string bytes, why;
    if (!readFile(file, bytes, why)) {
        setStatus(u16(shopview::kImportRefused) + u16(why));
        return;
    }
    if (why = tables_.import(table_, bytes); !why.empty()) {
        setStatus(u16(shopview::kImportRefused) + u16(why));
        return;
    }
    fill(table_);
    moveTo(0, 0);
    check();
}

void ShopWindow::exportTable() {
    endEdit(true);
    std::string why;
    // The bytes are made before the dialog opens, so a table that cannot be exported is reported
    // without asking for a file.
    const std::string bytes = tables_.exportFile(table_, &why);
    if (!why.empty()) {
        setStatus(u16(shopview::kNotKept) + u16(why));
        return;
    }
    const std::wstring file = chooseFile(hwnd_, true, table_);
    if (file.empty()) return;
    // writeWhole gives back the words of its failure, empty on success.
    if (const std::u16string failed = writeWhole(file, bytes); !failed.empty()) {
        setStatus(u16(shopview::kNotKept) + failed);
        return;
    }
    setStatus(u16(shopview::kExportedTo) + std::u16string(file.begin(), file.end()));
}

// ---------------------------------------------------------------------------
// The cells and their editor

void ShopWindow::moveTo(int row, int column) {
    // cells_ is told the table's size at each move rather than keeping it, so adding or removing
    // rows needs no other update there.
    cells_->moveTo(row, column, static_cast<int>(tables_.rows(table_).size()),
                   static_cast<int>(shopview::columns(table_).size()));
}

// Opens the editor on the current cell. A null typed starts from the cell's text, for F2, Enter or
// a request from the list; otherwise the character typed takes the text's place.
void ShopWindow::beginEdit(const std::u16string* typed) {
    endEdit(true);
    // In an empty table, editing first makes a row; the second test gives up if there is still
    // none.
    if (tables_.rows(table_).empty()) {
        addRow();
        if (tables_.rows(table_).empty()) return;
    }
    const shopview::Rows& rows = tables_.rows(table_);
    // Must precede the indexing below, as the cursor may lie past the last row.
    cells_->clampRow(static_cast<int>(rows.size()));
    const auto column = static_cast<std::size_t>(cells_->column());
    const auto& cells = rows[static_cast<std::size_t>(cells_->row())];
    const shopview::ColumnWords& words = shopview::columns(table_)[column];
    const std::u16string tip = u16(words.tip);
    cells_->beginEdit(typed ? *typed : u16(column < cells.size() ? cells[column] : std::string()), typed != nullptr,
                      font_, accProps_, u16(words.header), &tip);
}

void ShopWindow::endEdit(bool keep) {
    // Gives nothing when no cell is open or before cells_ exists, which is why the other methods
    // can call endEdit without asking first.
    const auto edit = cells_ ? cells_->endEdit() : std::nullopt;
    if (!edit || !keep) return;
    const shopview::Rows& rows = tables_.rows(table_);
    // The editor remembers its own row, which is checked against the table as it now stands.
    if (edit->row < 0 || edit->row >= static_cast<int>(rows.size())) return;
    const auto row = static_cast<std::size_t>(edit->row), column = static_cast<std::size_t>(edit->column);
    const std::string text = utf8(edit->text);
    // Text left as it was ends here, so opening a cell and leaving it does not save the shop
    // again. A cell missing from a short row is not taken as unchanged, even when the text is
    // empty.
    if (column < rows[row].size() && rows[row][column] == text) return;
    tables_.set(table_, row, column, text);
    // Read back from tables_, so the list shows what is stored and not the text as typed.
    const std::u16string shown = u16(tables_.rows(table_)[row][column]);
    LVITEMW item{};
    item.iSubItem = edit->column;
    item.pszText = const_cast<wchar_t*>(w(shown));
    SendMessageW(currentList(), LVM_SETITEMTEXTW, edit->row, reinterpret_cast<LPARAM>(&item));
    sizeColumns(table_);
    check();
}

// ---------------------------------------------------------------------------
// « Mesurer un pli »: a dialog made in memory, its eight fields labelled in
// two columns, the note, the measure as typed and its button.

HWND ShopWindow::openMeasure(const shopview::Piece& piece) {
    endEdit(true);
    // One dialog at a time: if it is already open it comes forward with its fields untouched, and
    // piece is ignored.
    if (measure_) {
        SetForegroundWindow(measure_);
        return measure_;
    }
    DialogTemplate t;
    t.dialog(DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_CENTER, 300, 176,
             w(u16(shopview::kMeasureTitle)), 8, L"MS Shell Dlg");
    constexpr WORD kButton = DialogTemplate::kButton, kEdit = DialogTemplate::kEdit, kStatic = DialogTemplate::kStatic;
    t.item(SS_LEFT, 7, 7, 286, 18, kMeasureNote, kStatic, L"");
    for (std::size_t i = 0; i < shopview::kPieceFields; ++i) {
        // Two columns of four, in dialog units. Field 5 has i % 4 = 1, so y = 46, and x = 155; its
        // box starts at 219 and ends at 293, the right edge of the note.
        const short y = static_cast<short>(30 + 16 * static_cast<int>(i % 4));
        const short x = static_cast<short>(i < 4 ? 7 : 155);
        t.item(SS_LEFT, x, static_cast<short>(y + 2), 62, 8, kMeasureLabels + static_cast<int>(i), kStatic, L"");
        t.item(ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, static_cast<short>(x + 64), y, 74, 12,
               kMeasureFields + static_cast<int>(i), kEdit, L"");
    }
    t.item(SS_LEFT | SS_NOPREFIX, 7, 100, 286, 30, kMeasureResult, kStatic, L"");
    t.item(BS_DEFPUSHBUTTON | WS_TABSTOP, 128, 152, 100, 16, kMeasureStore, kButton, L"");
    t.item(BS_PUSHBUTTON | WS_TABSTOP, 236, 152, 57, 16, IDCANCEL, kButton, w(u16(shopview::kClose)));
    measure_ = CreateDialogIndirectParamW(instance_, t.get(), hwnd_, measureProc, reinterpret_cast<LPARAM>(this));
    if (!measure_) return nullptr;
    // Each text set here sends EN_CHANGE, so measureChanged runs on a partly filled piece; the
    // call after the loop gives the result of the whole one.
    for (std::size_t i = 0; i < shopview::kPieceFields; ++i)
        SetDlgItemTextW(measure_, kMeasureFields + static_cast<int>(i), w(u16(piece.texts[i])));
    measureChanged();
    // The dialog is made hidden and shown once filled.
    ShowWindow(measure_, SW_SHOW);
    SetFocus(GetDlgItem(measure_, kMeasureFields));
    return measure_;
}

// Measures again from all the fields at each change. It returns at once while the dialog is being
// created, as measure_ is not set until CreateDialogIndirectParamW returns.
void ShopWindow::measureChanged() {
    if (!measure_) return;
    shopview::Piece piece;
    for (std::size_t i = 0; i < shopview::kPieceFields; ++i)
        piece.texts[i] = utf8(windowText(GetDlgItem(measure_, kMeasureFields + static_cast<int>(i))));
    const shopview::Measured measured = shopview::measure(piece);
    HWND result = GetDlgItem(measure_, kMeasureResult);
    const std::u16string text = u16(measured.text);
    // A result that stays the same is not written again, so that screen readers are not told of a
    // change that did not happen.
    if (windowText(result) != text) {
        SetWindowTextW(result, w(text));
        if (accProps_) accProps_->SetHwndPropStr(result, OBJID_CLIENT, CHILDID_SELF, kPropidAccName, w(text));
        NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, result, OBJID_CLIENT, CHILDID_SELF);
    }
    EnableWindow(GetDlgItem(measure_, kMeasureStore), measured.measure.has_value());
}

void ShopWindow::storeMeasure() {
    if (!measure_) return;
    shopview::Piece piece;
    for (std::size_t i = 0; i < shopview::kPieceFields; ++i)
        piece.texts[i] = utf8(windowText(GetDlgItem(measure_, kMeasureFields + static_cast<int>(i))));
    // Measured again and tested, because IDOK comes here whatever the state of the button.
    const shopview::Measured measured = shopview::measure(piece);
    if (!measured.measure) return;
    const std::size_t row = tables_.putMeasure(*measured.measure);
    // measure_ is cleared before the window is destroyed, so a message sent meanwhile finds no
    // dialog to work on.
    DestroyWindow(std::exchange(measure_, nullptr));
    fill(Table::Measures);
    // Has to come before moveTo and check's status, since moveTo counts the rows of the table
    // shown and the user may have been on another tab.
    showTable(Table::Measures);
    SetFocus(currentList());
    moveTo(static_cast<int>(row), 0);
    check();
}

INT_PTR CALLBACK ShopWindow::measureProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until WM_INITDIALOG stores the pointer; messages can arrive before that one, hence the
    // tests of self below.
    auto* self = reinterpret_cast<ShopWindow*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        self = reinterpret_cast<ShopWindow*>(lParam);
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        SetDlgItemTextW(dialog, kMeasureNote, w(u16(shopview::kMeasureNote)));
        SetDlgItemTextW(dialog, kMeasureStore, w(u16(shopview::kMeasureStore)));
        for (std::size_t i = 0; i < shopview::kPieceFields; ++i) {
            const shopview::PieceWords& words = shopview::words(shopview::PieceField(i));
            SetDlgItemTextW(dialog, kMeasureLabels + static_cast<int>(i), w(u16(words.label)));
            if (self->accProps_) {
                HWND field = GetDlgItem(dialog, kMeasureFields + static_cast<int>(i));
                // The name loses the spaces and colons at its end: a label ending in " :" is read
                // out without them.
                std::string name = profileview::plain(words.label);
                while (!name.empty() && (name.back() == ' ' || name.back() == ':')) name.pop_back();
                self->accProps_->SetHwndPropStr(field, OBJID_CLIENT, CHILDID_SELF, kPropidAccName, w(u16(name)));
                self->accProps_->SetHwndPropStr(field, OBJID_CLIENT, CHILDID_SELF, kPropidAccDescription,
                                                w(u16(words.description)));
            }
        }
        return FALSE;  // the focus is given by openMeasure
    }
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        // The fields' identifiers follow one another from kMeasureFields, in the order of
        // piece.texts.
        if (id >= kMeasureFields && id < kMeasureFields + static_cast<int>(shopview::kPieceFields) &&
            HIWORD(wParam) == EN_CHANGE) {
            if (self) self->measureChanged();
            return TRUE;
        }
        if (id == kMeasureStore || id == IDOK) {
            if (self) self->storeMeasure();
            return TRUE;
        }
        // Escape and the caption's close box arrive here too. A modeless dialog is ended with
        // DestroyWindow, not EndDialog.
        if (id == IDCANCEL) {
            if (self) self->measure_ = nullptr;
            DestroyWindow(dialog);
            return TRUE;
        }
        break;
    }
    default:
        break;
    }
    return FALSE;
}

// ---------------------------------------------------------------------------
// Keys and messages

bool ShopWindow::preTranslate(MSG& msg) {
    // Tested first, because the dialog is owned by the window without being its child:
    // IsChild(hwnd_, ...) below would not recognise its controls.
    if (measure_ && (msg.hwnd == measure_ || IsChild(measure_, msg.hwnd))) {
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_F1) {
            openGuide(measure_);
            return true;
        }
        return IsDialogMessageW(measure_, &msg) != FALSE;
    }
    if (!hwnd_ || (msg.hwnd != hwnd_ && !IsChild(hwnd_, msg.hwnd))) return false;
    HWND list = currentList();
    const bool ctrl = down(VK_CONTROL), shift = down(VK_SHIFT), alt = down(VK_MENU);
    if (msg.message == WM_KEYDOWN) {
        const auto key = msg.wParam;
        if (key == VK_F1) {
            endEdit(true);
            openGuide(hwnd_);
            return true;
        }
        if (ctrl && key == VK_TAB) {  // the next table, or the one before
            const auto count = static_cast<int>(shopview::kTables.size());
            // Adding count - 1 steps back without going below zero: with three tables, Shift from
            // table 0 gives (0 + 2) % 3 = 2.
            showTable(Table((static_cast<int>(indexOf(table_)) + (shift ? count - 1 : 1)) % count));
            return true;
        }
        // The editor's keys come before the window's, so Escape in a cell drops the text typed and
        // does not close the window.
        if (cells_->editor() && msg.hwnd == cells_->editor()) {
            if (key == VK_RETURN) {
                endEdit(true);
                moveTo(cells_->row() + 1, cells_->column());
                return true;
            }
            if (key == VK_ESCAPE) {
                endEdit(false);
                return true;
            }
            if (key == VK_TAB) {
                endEdit(true);
                // The editor is closed by now, so the message is readdressed to the list before
                // IsDialogMessageW moves the focus on from it.
                msg.hwnd = list;
            }
        } else if (key == VK_ESCAPE) {  // closes the window, from any of its controls
            PostMessageW(hwnd_, WM_CLOSE, 0, 0);
            return true;
        } else if (msg.hwnd == list) {
            // Enter is taken here, or IsDialogMessageW would treat it as the dialog key for the
            // default button.
            if (key == VK_F2 || key == VK_RETURN) {
                beginEdit(nullptr);
                return true;
            }
            if (key == VK_INSERT) {
                addRow();
                return true;
            }
            if (key == VK_DELETE && ctrl) {
                removeRow();
                return true;
            }
            if (cells_->arrowKey(key, ctrl, static_cast<int>(tables_.rows(table_).size()),
                                 static_cast<int>(shopview::columns(table_).size())))
                return true;
        }
    }
    if (msg.message == WM_SYSCHAR && alt) {
        // Alt and a tab's underlined letter: its table.
        wchar_t typed[2] = {static_cast<wchar_t>(msg.wParam), 0};
        CharLowerW(typed);
        for (Table t : shopview::kTables) {
            const std::u16string title = u16(shopview::words(t).title);
            const auto amp = title.find(u'&');
            // A title without "&", or ending with it, has no letter to answer to. A title "&Abc"
            // answers to Alt+A in either case, both letters being lowered before they are
            // compared.
            if (amp == std::u16string::npos || amp + 1 >= title.size()) continue;
            wchar_t letter[2] = {static_cast<wchar_t>(title[amp + 1]), 0};
            CharLowerW(letter);
            if (letter[0] != typed[0]) continue;
            showTable(t);
            SetFocus(currentList());
            return true;
        }
    }
    // A printable character on the list opens the cell with that character as its text. Control
    // codes below 0x20 and 0x7F are left out, as are characters typed with Ctrl.
    if (msg.message == WM_CHAR && msg.hwnd == list && msg.wParam >= 0x20 && msg.wParam != 0x7F && !ctrl) {
        const std::u16string typed(1, static_cast<char16_t>(msg.wParam));
        beginEdit(&typed);
        return true;
    }
    // Handles Tab and the other dialog keys, and dispatches the message itself when it returns
    // true.
    return IsDialogMessageW(hwnd_, &msg) != FALSE;
}

LRESULT ShopWindow::notify(NMHDR* header) {
    if (header->hwndFrom == tab_ && header->code == TCN_SELCHANGE) {
        const auto chosen = SendMessageW(tab_, TCM_GETCURSEL, 0, 0);
        if (chosen >= 0 && chosen < static_cast<LRESULT>(shopview::kTables.size())) showTable(Table(chosen));
        return 0;
    }
    HWND list = currentList();
    // Notifications from anything but the list shown are ignored, among them those of a hidden
    // list being filled.
    if (header->hwndFrom != list) return 0;
    return cells_->notify(
        header, static_cast<int>(tables_.rows(table_).size()), static_cast<int>(shopview::columns(table_).size()),
        [this] { beginEdit(nullptr); },
        [this](std::size_t row, std::size_t) {
            // The column is not looked at, so the whole refused row is tinted. check keeps these
            // fields up to date and repaints the lists.
            return refused_ && refusedTable_ == table_ && refusedRow_ == row ? kMarkTint : GetSysColor(COLOR_WINDOW);
        });
}

LRESULT CALLBACK ShopWindow::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<ShopWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        // Set here so that handle can already use hwnd_ for the messages sent during
        // CreateWindowExW. Those that come before WM_NCCREATE find no pointer and get the default
        // treatment.
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<ShopWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    return self ? self->handle(message, wParam, lParam) : DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT ShopWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        // The status line is the last control that layout places, so its handle shows that the
        // others exist.
        if (status_) layout();
        break;
    case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        // Limits the whole window, borders included: 520 by 360 at 96 dpi, 650 by 450 at 120.
        info->ptMinTrackSize = {static_cast<LONG>(520 * scale_), static_cast<LONG>(360 * scale_)};
        return 0;
    }
    case WM_COMMAND: {
        const int id = LOWORD(wParam) - kShopButtons;
        if (HIWORD(wParam) != BN_CLICKED || id < 0 || id >= static_cast<int>(buttons_.size())) break;
        switch (id) {
        case kAdd: addRow(); break;
        case kRemove: removeRow(); break;
        case kImport: importTable(); break;
        case kExport: exportTable(); break;
        case kMeasure: openMeasure(); break;
        case kClose: PostMessageW(hwnd_, WM_CLOSE, 0, 0); break;
        default: break;
        }
        return 0;
    }
    case WM_NOTIFY:
        return notify(reinterpret_cast<NMHDR*>(lParam));
    case kEndEdit:
        // Leaving a cell keeps its text, as Enter does, if editorLeft accepts the message.
        if (cells_->editorLeft(wParam)) endEdit(true);
        return 0;
    case WM_CLOSE:
        // Closed, it keeps its tables for the next opening.
        endEdit(true);
        // The dialog does not outlive the window's closing, and what was typed in it is dropped.
        if (measure_) DestroyWindow(std::exchange(measure_, nullptr));
        ShowWindow(hwnd_, SW_HIDE);
        if (owner_) SetForegroundWindow(owner_);
        // Returning without DefWindowProcW is what keeps the window alive, since the default
        // answer to WM_CLOSE destroys it.
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

}  // namespace ppp::win
