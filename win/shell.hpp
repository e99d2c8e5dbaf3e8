// What the windows of the Win32 program share: the program's title, the mark
// drawn around a control, the lists' columns fitted, the clipboard, the
// accessible properties' identifiers.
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

// Dynamic annotation of the standard controls' accessible properties
// (IAccPropServices, from oleacc): a control's name and description as a
// screen reader says them; defined here so that no GUID library is needed.
inline constexpr GUID kClsidAccPropServices = {0xb5f8350b, 0x0548, 0x48b1, {0xa6, 0xee, 0x88, 0xbd, 0x00, 0xb4, 0xa5, 0xe7}};
inline constexpr GUID kIidAccPropServices = {0x6e26e776, 0x04f0, 0x495d, {0x80, 0xe4, 0x33, 0x30, 0x35, 0x2e, 0x31, 0x69}};
inline constexpr GUID kPropidAccName = {0x608d3df8, 0x8128, 0x4aa7, {0xa4, 0x28, 0xf5, 0x5e, 0x49, 0x26, 0x72, 0x91}};
inline constexpr GUID kPropidAccDescription = {0x4d48dfe4, 0xbd3f, 0x491f, {0xa6, 0x48, 0x49, 0x2d, 0x6f, 0x20, 0xc5, 0x88}};

}  // namespace ppp::win
