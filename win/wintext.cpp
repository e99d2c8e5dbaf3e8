// ppp-wintext: reads the calculator's window from outside, as a screen reader
// would, for the tests that drive the window under Wine.
//   ppp-wintext           -> "NAME [TEXT]" for ce1 ci1 ci2 ce2 ep ray ang hi he de,
//                            "focus NAME", "fibre r1|r2", "caption [TEXT]"
//   ppp-wintext box TITLE -> "box [TEXT]" for a message box titled TITLE
//                            owned by the calculator's process
//   ppp-wintext tip       -> "tip [TEXT]" for the tooltip shown by the calculator
//   ppp-wintext clip      -> the clipboard's text, as it stands (UTF-8)
//   ppp-wintext place NAME -> "place X Y WIDTH HEIGHT": the screen rectangle of a
//                            field or of the read-out panel (Panel1)
// Prints "none" and ends with status 1 when there is no such window.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "ids.hpp"

namespace {

std::string utf8(HWND hwnd) {
    wchar_t buf[1024];
    // WM_GETTEXT, not GetWindowText: across processes only the message
    // reaches an edit's text.
    const int n = static_cast<int>(SendMessageW(hwnd, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buf)));
    char out[4096];
    const int m = WideCharToMultiByte(CP_UTF8, 0, buf, n, out, sizeof out, nullptr, nullptr);
    return std::string(out, static_cast<std::size_t>(m));
}

struct Found {
    std::wstring title;
    HWND box = nullptr;
};

BOOL CALLBACK findBox(HWND hwnd, LPARAM data) {
    auto* f = reinterpret_cast<Found*>(data);
    wchar_t cls[64], title[256];
    GetClassNameW(hwnd, cls, 64);
    GetWindowTextW(hwnd, title, 256);
    if (std::wstring(cls) == L"#32770" && f->title == title && IsWindowVisible(hwnd)) {
        f->box = hwnd;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK findTip(HWND hwnd, LPARAM data) {
    auto* f = reinterpret_cast<Found*>(data);
    wchar_t cls[64];
    GetClassNameW(hwnd, cls, 64);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (std::wstring(cls) == L"tooltips_class32" && IsWindowVisible(hwnd) && pid == std::wcstoul(f->title.c_str(), nullptr, 10)) {
        f->box = hwnd;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 2 && std::wstring(argv[1]) == L"clip") {
        if (!OpenClipboard(nullptr)) return 1;
        HANDLE data = GetClipboardData(CF_UNICODETEXT);
        const auto* text = data ? static_cast<const wchar_t*>(GlobalLock(data)) : nullptr;
        if (text) {
            const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
            std::string out(static_cast<std::size_t>(n > 0 ? n : 1), '\0');
            WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
            std::fputs(out.c_str(), stdout);
            GlobalUnlock(data);
        }
        CloseClipboard();
        return text ? 0 : 1;
    }
    if (argc == 2 && std::wstring(argv[1]) == L"tip") {
        HWND form = FindWindowW(ppp::win::kFormClass, nullptr);
        DWORD pid = 0;
        if (form) GetWindowThreadProcessId(form, &pid);
        Found f{std::to_wstring(pid)};
        if (form) EnumWindows(findTip, reinterpret_cast<LPARAM>(&f));
        if (!f.box) {
            std::puts("none");
            return 1;
        }
        std::printf("tip [%s]\n", utf8(f.box).c_str());
        return 0;
    }
    if (argc == 3 && std::wstring(argv[1]) == L"place") {
        HWND form = FindWindowW(ppp::win::kFormClass, nullptr);
        HWND control = nullptr;
        const std::wstring name = argv[2];
        for (int i = 0; i < 9 && form; ++i) {
            const std::string n = ppp::win::kFieldNames[i];
            if (name == std::wstring(n.begin(), n.end())) control = GetDlgItem(form, ppp::win::kFirstField + i);
        }
        if (form && name == L"Panel1") control = GetDlgItem(form, ppp::win::kPanel);
        RECT r{};
        if (!control || !GetWindowRect(control, &r)) {
            std::puts("none");
            return 1;
        }
        std::printf("place %ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
        return 0;
    }
    if (argc == 3 && std::wstring(argv[1]) == L"box") {
        Found f{argv[2]};
        EnumWindows(findBox, reinterpret_cast<LPARAM>(&f));
        if (!f.box) {
            std::puts("none");
            return 1;
        }
        std::printf("box [%s]\n", utf8(GetDlgItem(f.box, 0xFFFF)).c_str());  // the box's text
        return 0;
    }
    HWND form = FindWindowW(ppp::win::kFormClass, nullptr);
    if (!form) {
        std::puts("none");
        return 1;
    }
    for (int i = 0; i < 9; ++i)
        std::printf("%s [%s]\n", ppp::win::kFieldNames[i], utf8(GetDlgItem(form, ppp::win::kFirstField + i)).c_str());
    std::printf("de [%s]\n", utf8(GetDlgItem(GetDlgItem(form, ppp::win::kPanel), ppp::win::kReadout)).c_str());
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    std::string focus = "none";
    if (GetGUIThreadInfo(GetWindowThreadProcessId(form, nullptr), &info) && info.hwndFocus) {
        const int id = GetDlgCtrlID(info.hwndFocus);
        if (id >= ppp::win::kFirstField && id < ppp::win::kFirstField + 9) focus = ppp::win::kFieldNames[id - ppp::win::kFirstField];
        if (id == ppp::win::kR1) focus = "r1";
        if (id == ppp::win::kR2) focus = "r2";
    }
    std::printf("focus %s\n", focus.c_str());
    const bool r1 = SendMessageW(GetDlgItem(form, ppp::win::kR1), BM_GETCHECK, 0, 0) == BST_CHECKED;
    std::printf("fibre %s\n", r1 ? "r1" : "r2");
    std::printf("caption [%s]\n", utf8(form).c_str());
    return 0;
}
