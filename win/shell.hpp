// What the windows of the Win32 program share: the program's title, the mark
// drawn around a control, the lists' columns fitted, the clipboard.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>
#include <string_view>

namespace ppp::win {

// The program's title: the executable's file name without its directory, cut
// at its first ".", the first character as it is and the rest in lower case.
std::wstring applicationTitle(std::wstring_view executablePath);
std::wstring applicationTitle();  // of the running program
// The running program's file, whatever the length of its path.
std::wstring programPath();

// A mark: a red frame around the control with a "!" badge above its top-right
// corner, painted on its parent; markRect is the rectangle it takes there.
RECT markRect(HWND parent, HWND control);
void paintMark(HDC dc, const RECT& all);
// The mark's colours: the frame and badge, and the tint of a marked field.
inline constexpr COLORREF kMarkRed = RGB(200, 0, 0);
inline constexpr COLORREF kMarkTint = RGB(255, 222, 222);

// A list view's first `columns` columns each as wide as its header's words
// and its cells need, with `padding` pixels (the list scrolls across when
// they are wider than it).
void fitColumns(HWND list, int columns, int padding);

// Text and an HTML page on the clipboard (CF_UNICODETEXT and "HTML Format").
void copyToClipboard(HWND owner, const std::u16string& text, const std::string& html);

}  // namespace ppp::win
