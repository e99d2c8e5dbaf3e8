#include "celllist.hpp"

#include <algorithm>
#include <utility>

#include "shell.hpp"

namespace ppp::win {

namespace {

const wchar_t* w(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }

std::u16string windowText(HWND hwnd) {
    std::u16string text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, u'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, reinterpret_cast<wchar_t*>(text.data()),
                                                        static_cast<int>(text.size()))));
    return text;
}

}  // namespace

CellList::CellList(HINSTANCE instance, HWND owner, int editorId, UINT endEditMessage, std::function<void()> keep)
    : instance_(instance), owner_(owner), editorId_(editorId), endEditMessage_(endEditMessage),
      keep_(std::move(keep)) {}

void CellList::attach(HWND list) {
    SetWindowSubclass(list, listProc, 0, reinterpret_cast<DWORD_PTR>(this));
    if (!list_) list_ = list;
}

void CellList::show(HWND list) {
    list_ = list;
    row_ = 0;
    column_ = 0;
}

RECT CellList::cellRect(int row, int column) const {
    RECT r{};
    r.top = column;
    r.left = LVIR_LABEL;
    SendMessageW(list_, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    return r;
}

void CellList::moveTo(int row, int column, int rows, int columns) {
    if (rows <= 0) return;
    const RECT before = cellRect(row_, column_);
    row_ = std::clamp(row, 0, rows - 1);
    column_ = std::clamp(column, 0, columns - 1);
    ListView_SetItemState(list_, row_, LVIS_FOCUSED, LVIS_FOCUSED);
    ListView_EnsureVisible(list_, row_, FALSE);
    InvalidateRect(list_, &before, FALSE);
    const RECT after = cellRect(row_, column_);
    InvalidateRect(list_, &after, FALSE);
}

bool CellList::arrowKey(WPARAM key, bool ctrl, int rows, int columns) {
    int row = row_, column = column_;
    switch (key) {
    case VK_UP: --row; break;
    case VK_DOWN: ++row; break;
    case VK_LEFT: --column; break;
    case VK_RIGHT: ++column; break;
    case VK_HOME: column = 0; if (ctrl) row = 0; break;
    case VK_END: column = columns - 1; if (ctrl) row = rows - 1; break;
    default: return false;
    }
    moveTo(row, column, rows, columns);
    return true;
}

void CellList::clampRow(int rows) { row_ = std::clamp(row_, 0, std::max(rows, 1) - 1); }

void CellList::beginEdit(const std::u16string& text, bool typed, HFONT font, IAccPropServices* accProps,
                         const std::u16string& name, const std::u16string* description) {
    ListView_EnsureVisible(list_, row_, FALSE);
    const RECT r = cellRect(row_, column_);
    editRow_ = row_;
    editColumn_ = column_;
    editor_ = CreateWindowExW(0, L"EDIT", w(text), WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, r.left, r.top,
                              r.right - r.left, r.bottom - r.top, list_,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(editorId_)), instance_, nullptr);
    SendMessageW(editor_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (accProps) {
        accProps->SetHwndPropStr(editor_, OBJID_CLIENT, CHILDID_SELF, kPropidAccName, w(name));
        if (description)
            accProps->SetHwndPropStr(editor_, OBJID_CLIENT, CHILDID_SELF, kPropidAccDescription, w(*description));
    }
    SetFocus(editor_);
    if (typed) {
        SendMessageW(editor_, EM_SETSEL, text.size(), text.size());
    } else {
        SendMessageW(editor_, EM_SETSEL, 0, -1);
    }
}

std::optional<CellList::Edit> CellList::endEdit() {
    if (!editor_) return std::nullopt;
    HWND editor = std::exchange(editor_, nullptr);
    Edit edit{editRow_, editColumn_, windowText(editor)};
    if (GetFocus() == editor) SetFocus(list_);
    DestroyWindow(editor);
    return edit;
}

bool CellList::editorLeft(WPARAM wParam) const {
    return editor_ && reinterpret_cast<HWND>(wParam) == editor_ && GetFocus() != editor_;
}

LRESULT CellList::notify(NMHDR* header, int rows, int columns, const std::function<void()>& edit,
                         const std::function<COLORREF(std::size_t row, std::size_t column)>& background) {
    switch (header->code) {
    case NM_CLICK:
    case NM_DBLCLK: {
        const auto* activate = reinterpret_cast<NMITEMACTIVATE*>(header);
        LVHITTESTINFO hit{};
        hit.pt = activate->ptAction;
        if (SendMessageW(list_, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)) >= 0 && hit.iItem >= 0) {
            moveTo(hit.iItem, hit.iSubItem, rows, columns);
            if (header->code == NM_DBLCLK) edit();
        }
        return 0;
    }
    case NM_CUSTOMDRAW: {
        auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(header);
        if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
        if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
            draw->nmcd.uItemState &= ~static_cast<UINT>(CDIS_SELECTED | CDIS_FOCUS);
            return CDRF_NOTIFYSUBITEMDRAW;
        }
        if (draw->nmcd.dwDrawStage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM)) {
            const auto row = static_cast<std::size_t>(draw->nmcd.dwItemSpec);
            const auto column = static_cast<std::size_t>(draw->iSubItem);
            COLORREF back = background(row, column);
            COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
            if (static_cast<int>(row) == row_ && static_cast<int>(column) == column_) {
                if (GetFocus() == list_) {
                    back = GetSysColor(COLOR_HIGHLIGHT);
                    text = GetSysColor(COLOR_HIGHLIGHTTEXT);
                } else {
                    back = RGB(204, 224, 248);
                }
            }
            draw->clrTextBk = back;
            draw->clrText = text;
            return CDRF_NEWFONT;
        }
        return CDRF_DODEFAULT;
    }
    case LVN_ITEMCHANGED: {
        // Selection by the list itself (a click, the mouse) is not shown: the current cell is.
        const auto* change = reinterpret_cast<NMLISTVIEW*>(header);
        if ((change->uNewState & LVIS_SELECTED) && change->iItem >= 0)
            ListView_SetItemState(list_, change->iItem, 0, LVIS_SELECTED);
        return 0;
    }
    default:
        return 0;
    }
}

LRESULT CALLBACK CellList::listProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                    DWORD_PTR data) {
    auto* self = reinterpret_cast<CellList*>(data);
    switch (message) {
    case WM_COMMAND:
        // The cell's editor loses the focus: what it holds is kept, once the
        // editor is done with the message.
        if (LOWORD(wParam) == self->editorId_ && HIWORD(wParam) == EN_KILLFOCUS &&
            reinterpret_cast<HWND>(lParam) == self->editor_)
            PostMessageW(self->owner_, self->endEditMessage_, reinterpret_cast<WPARAM>(self->editor_), 0);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        if (hwnd == self->list_) {
            const RECT r = self->cellRect(self->row_, self->column_);
            InvalidateRect(hwnd, &r, FALSE);
        }
        break;
    case WM_VSCROLL:
    case WM_HSCROLL:
    case WM_MOUSEWHEEL:
        self->keep_();
        break;
    case WM_NCDESTROY:
        RemoveWindowSubclass(hwnd, listProc, 0);
        break;
    default:
        break;
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

}  // namespace ppp::win
