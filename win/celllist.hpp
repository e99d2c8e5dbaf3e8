// A list view whose cells are typed into in place, as the profile window's
// list and the « Atelier » window's tables are. One cell is current: drawn in
// the highlight's colours while the list has the focus, pale blue otherwise,
// and moved by the arrows, Home and End (with Ctrl: the first or last row) and
// the mouse. While a cell is typed into, an edit control lies over it; it is
// taken away by its window (endEdit) when Enter, Escape or Tab is pressed, and
// when it loses the focus or the list scrolls it asks its window to end it,
// keeping what it holds.
//
// The window holds the cells and says how many rows and columns there are,
// what a cell holds, when one may be typed into and what a text typed does.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <commctrl.h>
#include <oleacc.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace ppp::win {

class CellList {
public:
    // The editor is a child of the list with the id `editorId`; when it loses
    // the focus, `owner` is posted `endEditMessage` with the editor as wParam
    // (see editorLeft); when the list scrolls under it, `keep` is called.
    CellList(HINSTANCE instance, HWND owner, int editorId, UINT endEditMessage, std::function<void()> keep);
    CellList(const CellList&) = delete;
    CellList& operator=(const CellList&) = delete;

    // A list whose cells are edited through this one: subclassed, so that
    // its current cell is repainted as it gains and loses the focus and a
    // scroll ends the edit. The first attached is the one shown.
    void attach(HWND list);
    // The list shown now (one of those attached), its first cell current.
    void show(HWND list);
    HWND list() const { return list_; }

    int row() const { return row_; }
    int column() const { return column_; }
    RECT cellRect(int row, int column) const;
    // The current cell moved to (row, column), kept within `rows` and
    // `columns`, scrolled into view; nothing when there is no row.
    void moveTo(int row, int column, int rows, int columns);
    // Up, Down, Left, Right, Home and End (with `ctrl`, Home and End go to the
    // first and last row too): the current cell moved, true; false for
    // another key.
    bool arrowKey(WPARAM key, bool ctrl, int rows, int columns);
    // The current row kept within `rows` (one at least).
    void clampRow(int rows);

    // An editor over the current cell, scrolled into view, holding `text`: a
    // character typed (`typed`: the caret after it) or the cell's own text
    // (all of it selected); named `name` and described by `description` (when
    // not null) for screen readers, through `accProps` when there is one.
    void beginEdit(const std::u16string& text, bool typed, HFONT font, IAccPropServices* accProps,
                   const std::u16string& name, const std::u16string* description);
    HWND editor() const { return editor_; }
    // The editor taken away (the focus back to the list if it had it): the
    // cell it was over and what it held; nothing when there was none.
    struct Edit {
        int row;
        int column;
        std::u16string text;
    };
    std::optional<Edit> endEdit();
    // The owner's `endEditMessage`: true when the editor it names is still
    // there and has lost the focus, so that the edit is to end, keeping it.
    bool editorLeft(WPARAM wParam) const;

    // The shown list's notifications, answered: a click makes the cell under
    // the pointer current, a double click then calls `edit`; the list's own
    // selection is not shown (the current cell is); each cell is painted on
    // `background(row, column)`, the current cell in its own colours.
    LRESULT notify(NMHDR* header, int rows, int columns, const std::function<void()>& edit,
                   const std::function<COLORREF(std::size_t row, std::size_t column)>& background);

private:
    static LRESULT CALLBACK listProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);

    HINSTANCE instance_;
    HWND owner_;
    int editorId_;
    UINT endEditMessage_;
    std::function<void()> keep_;
    HWND list_ = nullptr;
    HWND editor_ = nullptr;
    int row_ = 0, column_ = 0;  // the current cell
    int editRow_ = -1, editColumn_ = -1;
};

}  // namespace ppp::win
