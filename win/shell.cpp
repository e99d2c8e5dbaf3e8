/*
 * Helpers shared by the windows, keeping no state between calls. The title is cut out of the path
 * that programPath reads from the system. markRect and paintMark work as a pair: the first widens
 * a control's rectangle by the frame and the badge, the second takes that same rectangle apart to
 * draw them. copyToClipboard wraps the page with clipboardHtml, then hands the system blocks made
 * by globalCopy.
 */
#include "shell.hpp"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace ppp::win {

namespace {

constexpr int kRing = 2;    // the frame's width, outside the control
constexpr int kBadge = 13;  // the badge's diameter, above the control's top-right corner

}  // namespace

std::wstring applicationTitle(std::wstring_view path) {
    // The colon counts as a separator for a path such as C:TOOL.exe. For D:\Apps\PLIAGE.v2.exe the
    // name goes PLIAGE.v2.exe, PLIAGE, then Pliage.
    const auto slash = path.find_last_of(L"\\/:");
    std::wstring name(slash == std::wstring_view::npos ? path : path.substr(slash + 1));
    name = name.substr(0, name.find(L'.'));  // no "." keeps the whole name
    if (name.size() > 1) CharLowerBuffW(name.data() + 1, static_cast<DWORD>(name.size() - 1));
    return name;
}

std::wstring programPath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // A result equal to the buffer's size means the path was cut, so the buffer doubles and
        // the call is made again: 260, 520, 1040. A failure gives 0, which returns an empty path.
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::wstring applicationTitle() { return applicationTitle(programPath()); }

RECT markRect(HWND parent, HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    InflateRect(&r, kRing, kRing);
    // A control at 100,50 to 200,70 becomes 98,48 to 202,72 with the ring, then 98,35 to 203,72
    // with the badge.
    r.top -= kBadge;
    r.right += 1;
    return r;
}

void paintMark(HDC dc, const RECT& all) {
    HBRUSH red = CreateSolidBrush(kMarkRed);
    HPEN white = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    // Undoes markRect's last two additions, so both must change together.
    RECT ring{all.left, all.top + kBadge, all.right - 1, all.bottom};
    // The frame, as four bands around the control (the control covers the rest).
    const RECT bands[] = {{ring.left, ring.top, ring.right, ring.top + kRing},
                          {ring.left, ring.bottom - kRing, ring.right, ring.bottom},
                          {ring.left, ring.top, ring.left + kRing, ring.bottom},
                          {ring.right - kRing, ring.top, ring.right, ring.bottom}};
    for (const RECT& b : bands) FillRect(dc, &b, red);
    // The badge, above the top-right corner.
    HGDIOBJ oldBrush = SelectObject(dc, red);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    Ellipse(dc, all.right - kBadge, all.top, all.right + 1, all.top + kBadge + 1);
    SelectObject(dc, white);
    // Two one-pixel lines side by side make the stroke. LineTo leaves out its end point, so the
    // stroke covers rows 3 to 7 of the badge.
    const int x = all.right - kBadge / 2 - 1;
    MoveToEx(dc, x, all.top + 3, nullptr);
    LineTo(dc, x, all.top + 8);
    MoveToEx(dc, x + 1, all.top + 3, nullptr);
    LineTo(dc, x + 1, all.top + 8);
    RECT dot{x, all.top + 9, x + 2, all.top + 11};
    // The context gets its own pen and brush back before the deletes below, since a GDI object
    // must not be deleted while selected.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    HBRUSH whiteBrush = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc, &dot, whiteBrush);
    DeleteObject(whiteBrush);
    DeleteObject(white);
    DeleteObject(red);
}

void fitColumns(HWND list, int columns, int padding) {
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    const int rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int c = 0; c < columns; ++c) {
        wchar_t text[256] = {};
        HDITEMW item{};
        item.mask = HDI_TEXT;
        item.pszText = text;
        item.cchTextMax = 256;
        SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&item));
        // Starting from the header's words gives an empty list usable columns. The width is that
        // of the text alone, hence the padding added at the end.
        int widest = static_cast<int>(SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text)));
        for (int r = 0; r < rows; ++r) {
            wchar_t cell[256] = {};
            LVITEMW sub{};
            sub.iSubItem = c;
            sub.pszText = cell;
            sub.cchTextMax = 256;
            SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(r), reinterpret_cast<LPARAM>(&sub));
            widest = std::max(widest,
                              static_cast<int>(SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(cell))));
        }
        SendMessageW(list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(c), MAKELPARAM(widest + padding, 0));
    }
}

namespace {

// A block of global memory holding `size` bytes from `data`, for the clipboard.
HGLOBAL globalCopy(const void* data, std::size_t size) {
    // SetClipboardData requires movable memory. The caller owns the block until the clipboard
    // accepts it.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block) return nullptr;
    if (void* p = GlobalLock(block)) {
        std::memcpy(p, data, size);
        GlobalUnlock(block);
        return block;
    }
    GlobalFree(block);
    return nullptr;
}

// The clipboard's HTML format: a header giving the byte offsets of the HTML
// and of the fragment, each written in 10 digits.
std::string clipboardHtml(const std::string& html) {
    const std::string start = "<!--StartFragment-->";
    const std::string end = "<!--EndFragment-->";
    // 6 is the length of "<body>": the page must hold that tag without attributes, and a closing
    // one.
    const auto body = html.find("<body>") + 6;
    const auto close = html.rfind("</body>");
    const std::string doc = html.substr(0, body) + start + html.substr(body, close - body) + end + html.substr(close);
    char header[160];
    const char* format = "Version:0.9\r\nStartHTML:%010zu\r\nEndHTML:%010zu\r\nStartFragment:%010zu\r\nEndFragment:%010zu\r\n";
    // A first pass with zeros measures the header, 105 characters; the ten-digit numbers keep that
    // length when the real offsets are written. A start marker found at 12 in doc then gives a
    // fragment at 105 + 12 + 20 = 137.
    const std::size_t headerSize = static_cast<std::size_t>(std::snprintf(header, sizeof header, format, std::size_t{0},
                                                                         std::size_t{0}, std::size_t{0}, std::size_t{0}));
    const std::size_t fragment = headerSize + doc.find(start) + start.size();
    std::snprintf(header, sizeof header, format, headerSize, headerSize + doc.size(), fragment,
                  headerSize + doc.find(end));
    return header + doc;
}

}  // namespace

void copyToClipboard(HWND owner, const std::u16string& text, const std::string& page) {
    const std::string html = clipboardHtml(page);
    if (!OpenClipboard(owner)) return;
    EmptyClipboard();
    // An accepted block belongs to the system, so it is freed here only when refused.
    if (HGLOBAL t = globalCopy(text.c_str(), (text.size() + 1) * sizeof(char16_t)))
        if (!SetClipboardData(CF_UNICODETEXT, t)) GlobalFree(t);
    if (const UINT htmlFormat = RegisterClipboardFormatW(L"HTML Format"))
        if (HGLOBAL h = globalCopy(html.c_str(), html.size() + 1))
            if (!SetClipboardData(htmlFormat, h)) GlobalFree(h);
    CloseClipboard();
}

}  // namespace ppp::win
