// ppp-shop-win: the shop through the Win32 windows, under Wine on a display
// of its own (shop_test.sh runs it, after adding a printer that writes into a
// file, and reads the printed page back):
//
//   ppp-shop-win SHOPS OUT
//
// - the « Atelier » window's « Importer… » then « Exporter… » of each table
//   of the shop folder SHOPS/essais: the bytes the batch tool reads, and the
//   same bytes again once the exported file is imported;
// - a user's shop that cannot be read: said in the « Atelier » window's
//   status line, the defaults used, the user's file left as it is;
// - « Mesurer un pli… »: a U channel 40/100/40 in Acier S235, 2 mm, V 16, no
//   radius typed, is 172.94 computed; the test piece 100 / 51,85 / 51,85 at
//   90° stored from the dialog makes it 172.60, and the shop is written into
//   the user's folder;
// - the material, the V and the width read again by a new window;
// - a cell typed into through its editor: refused, the status line says why
//   and the user's file is left alone; mended, the shop is written again;
// - « Imprimer la fiche de pliage… » of a part warned (8 90 100 90 40 on a
//   V 16, 1000 wide), the print dialog answered with the default printer and
//   a file: OUT/pliage.ps; and of the U channel: OUT/pliage-u.ps.
// With a third argument, the « Atelier » window's picture as a bitmap there
// (a fourth: the profile window's, of the part warned).
// Every step is a message sent and handled before the next: nothing waits
// for time. Prints "ok: ..." or "FAIL: ..." per check; exit status 1 on a
// failure.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <fcntl.h>
#include <io.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "controls.hpp"
#include "ids.hpp"
#include "print.hpp"
#include "profile_view.hpp"
#include "profilewindow.hpp"
#include "shop_files.hpp"
#include "shop_view.hpp"
#include "shopwindow.hpp"

namespace {

namespace fs = std::filesystem;
using ppp::profileview::Control;
using ppp::shopview::Table;

int failures = 0;

void expect(const std::string& what, const std::string& expected, const std::string& actual) {
    if (expected == actual) {
        std::cout << "ok: " << what << '\n';
    } else {
        std::cout << "FAIL: " << what << ": expected [" << expected << "], got [" << actual << "]\n";
        ++failures;
    }
}

std::string text(HWND h) {
    std::u16string t(static_cast<std::size_t>(GetWindowTextLengthW(h)) + 1, u'\0');
    t.resize(static_cast<std::size_t>(GetWindowTextW(h, reinterpret_cast<wchar_t*>(t.data()), static_cast<int>(t.size()))));
    return vcl::toUtf8(t);
}

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

void settle(ppp::win::ProfileWindow& p) {
    MSG msg;
    for (int round = 0; round < 3; ++round)
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (p.preTranslate(msg)) continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
}

// A field's whole text replaced, as a paste does (a list's field for a list).
void type(HWND h, const std::string& value) {
    if (COMBOBOXINFO info{sizeof(COMBOBOXINFO), {}, {}, 0, nullptr, nullptr, nullptr};
        GetComboBoxInfo(h, &info) && info.hwndItem)
        h = info.hwndItem;
    const std::u16string t = vcl::fromUtf8(value);
    SendMessageW(h, EM_SETSEL, 0, -1);
    SendMessageW(h, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(t.c_str()));
}

void click(HWND button) { SendMessageW(button, BM_CLICK, 0, 0); }

// The profile: a new one, then the inputs typed.
void profile(ppp::win::ProfileWindow& p, const std::string& text, const std::string& die) {
    click(p.control(Control::New));
    type(p.control(Control::Material), "Acier S235");
    type(p.control(Control::Die), die);
    type(p.control(Control::Radius), "");
    type(p.control(Control::Width), "1000");
    type(p.control(Control::Text), text);
    settle(p);
}

// A table's tab chosen, then « Importer… » or « Exporter… » with the dialog
// answered with `file`.
void through(ppp::win::ShopWindow& s, ppp::win::ProfileWindow& p, Table table, const char* command,
             const fs::path& file) {
    s.showTable(table);
    const std::wstring answer = file.wstring();
    ppp::win::answerShopFileDialog = [&](bool, Table) { return answer; };
    click(s.button(command));
    ppp::win::answerShopFileDialog = nullptr;
    settle(p);
}

void importExport(ppp::win::ProfileWindow& p, const fs::path& shops, const fs::path& out) {
    ppp::win::ShopWindow& s = *p.shopWindow();
    const ppp::shop::Loaded batch = ppp::shop::loadFolder((shops / "essais").string());
    if (!batch.shop) {
        expect("the folder essais is read", "", batch.error);
        return;
    }
    for (Table table : ppp::shopview::kTables) {
        const std::string name = ppp::shopview::words(table).file;
        const fs::path first = out / ("export-" + name), second = out / ("export-2-" + name);
        fs::remove(first);
        fs::remove(second);
        through(s, p, table, ppp::shopview::kImportName, shops / "essais" / name);
        through(s, p, table, ppp::shopview::kExportName, first);
        const std::string expected = table == Table::Materials ? ppp::shop::writeMaterials(batch.shop->materials)
                                     : table == Table::Dies    ? ppp::shop::writeDies(batch.shop->dies)
                                                               : ppp::shop::writeMeasures(batch.shop->measures);
        expect(name + ": imported then exported, the bytes the batch tool reads", expected, bytesOf(first));
        through(s, p, table, ppp::shopview::kImportName, first);
        through(s, p, table, ppp::shopview::kExportName, second);
        expect(name + ": the exported file imported and exported again, the same bytes", bytesOf(first),
               bytesOf(second));
    }
}

void measure(ppp::win::ProfileWindow& p) {
    ppp::win::ShopWindow& s = *p.shopWindow();
    profile(p, "40 90 100 90 40", "16");
    expect("the U channel in S235, 2 mm, V 16: computed", "  172.94", text(p.control(Control::Readout)));
    click(s.button(ppp::shopview::kMeasureName));
    settle(p);
    HWND dialog = s.measureDialog();
    if (!dialog) {
        expect("« Mesurer un pli… » opens its dialog", "dialog", "none");
        return;
    }
    const char* piece[] = {"Acier S235", "2", "16", "90", "100", "51,85", "51,85", "essai"};
    for (int i = 0; i < 8; ++i) type(GetDlgItem(dialog, ppp::win::kMeasureFields + i), piece[i]);
    settle(p);
    expect("the measure as typed", "v = 100 − 51,85 − 51,85 = -3,7 mm",
           text(GetDlgItem(dialog, ppp::win::kMeasureResult)));
    click(GetDlgItem(dialog, ppp::win::kMeasureStore));
    settle(p);
    expect("the dialog closes once the measure is stored", "closed", s.measureDialog() ? "open" : "closed");
    expect("the measure stored: the U channel's length as measured", "  172.60", text(p.control(Control::Readout)));
    const std::string kept = "Enregistré dans " + ppp::shop::userFolder();
    expect("the status line says where the shop is kept", kept, vcl::toUtf8(s.status()));
    const std::string file = bytesOf(fs::u8path(ppp::shop::userFolder()) / "mesures.csv");
    expect("the user's mesures.csv holds the measure", "yes",
           file.find("Acier S235;2;16;90;-3,7") != std::string::npos ? "yes" : "no: " + file);
}

// A key on a control, through the windows' message loop.
void key(ppp::win::ProfileWindow& p, HWND h, UINT vk) {
    PostMessageW(h, WM_KEYDOWN, vk, 1);
    PostMessageW(h, WM_KEYUP, vk, 1 | (1LL << 30) | (1LL << 31));
    settle(p);
}

// A cell typed into through its editor (F2, the text, Enter): a refused one
// says why and writes nothing; mended, the shop is written again.
void refusedCell(ppp::win::ProfileWindow& p) {
    ppp::win::ShopWindow& s = *p.shopWindow();
    const fs::path file = fs::u8path(ppp::shop::userFolder()) / "matieres.csv";
    const std::string before = bytesOf(file);
    s.showTable(Table::Materials);
    HWND list = s.list(Table::Materials);
    SetFocus(list);
    s.moveTo(0, 1);  // the first material's Rm
    auto typeCell = [&](const std::string& value) {
        key(p, list, VK_F2);
        if (!s.editor()) return false;
        type(s.editor(), value);
        key(p, s.editor(), VK_RETURN);
        return true;
    };
    if (!typeCell("4x0")) {
        expect("F2 opens the cell's editor", "editor", "none");
        return;
    }
    const std::string status = vcl::toUtf8(s.status());
    expect("a refused cell: the status line says why", "yes",
           status.rfind("Non enregistré : ", 0) == 0 && status.find("4x0") != std::string::npos ? "yes" : status);
    expect("a refused cell: the user's file is left as it was", before, bytesOf(file));
    s.moveTo(0, 1);  // back to it (Enter went down a row)
    typeCell("420");
    expect("the cell mended: the shop is written again", "Enregistré dans " + ppp::shop::userFolder(),
           vcl::toUtf8(s.status()));
}

// « Imprimer la fiche de pliage… » answered with the default printer and a file.
void print(ppp::win::ProfileWindow& p, const fs::path& file) {
    fs::remove(file);
    const std::wstring output = file.wstring();
    ppp::win::answerPrintDialog = [&] {
        PRINTDLGW dialog{};
        dialog.lStructSize = sizeof dialog;
        dialog.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
        PrintDlgW(&dialog);
        if (dialog.hDevMode) GlobalFree(dialog.hDevMode);
        if (dialog.hDevNames) GlobalFree(dialog.hDevNames);
        return ppp::win::PrintChoice{dialog.hDC, output};
    };
    const int printed = p.printBendingSheet();
    ppp::win::answerPrintDialog = nullptr;
    settle(p);
    expect("the bending sheet printed into " + file.filename().string(), "1", std::to_string(printed));
}

// The window's client area as a 24-bit bitmap file.
void picture(HWND hwnd, const fs::path& file) {
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT r{};
    GetClientRect(hwnd, &r);
    const int width = r.right, height = r.bottom;
    HDC dc = GetDC(hwnd);
    HDC mem = CreateCompatibleDC(dc);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, bitmap);
    // The pixels on the screen: the window and its controls as painted.
    BitBlt(mem, 0, 0, width, height, dc, 0, 0, SRCCOPY);
    GdiFlush();
    const DWORD stride = ((static_cast<DWORD>(width) * 3 + 3) / 4) * 4;
    BITMAPFILEHEADER head{};
    head.bfType = 0x4D42;
    head.bfOffBits = sizeof head + sizeof info.bmiHeader;
    head.bfSize = head.bfOffBits + stride * static_cast<DWORD>(height);
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&head), sizeof head);
    out.write(reinterpret_cast<const char*>(&info.bmiHeader), sizeof info.bmiHeader);
    out.write(static_cast<const char*>(bits), static_cast<std::streamsize>(stride * static_cast<DWORD>(height)));
    SelectObject(mem, old);
    DeleteObject(bitmap);
    DeleteDC(mem);
    ReleaseDC(hwnd, dc);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    _setmode(_fileno(stdout), _O_BINARY);
    if (argc < 3) {
        std::cerr << "usage: ppp-shop-win SHOPS OUT [ATELIER.bmp [PROFIL.bmp]]\n";
        return 2;
    }
    const fs::path shops = argv[1], out = argv[2];
    // The user's folder: a new one of the test's own.
    std::error_code ec;
    const fs::path data = out / "appdata";
    fs::remove_all(data, ec);
    fs::create_directories(out, ec);
    _wputenv_s(L"APPDATA", data.wstring().c_str());

    // A user's shop that cannot be read: the « Atelier » window says so, the
    // defaults are used, and the user's file is left as it is.
    {
        const fs::path folder = fs::u8path(ppp::shop::userFolder());
        fs::create_directories(folder, ec);
        const std::string broken = "matiere;rm;rayon/ve;masse volumique\nAcier S235;4x0;0,16;7,85\n";
        std::ofstream(folder / "matieres.csv", std::ios::binary) << broken;
        ppp::win::ProfileWindow probe(GetModuleHandleW(nullptr), nullptr);
        probe.openShop();
        const std::string status = vcl::toUtf8(probe.shopWindow()->status());
        const std::string said = ppp::shopview::kReadRefused;
        expect("a shop that cannot be read: the status line says so", "yes",
               status.rfind(said, 0) == 0 && status.find("4x0") != std::string::npos ? "yes" : status);
        expect("... the shipped materials are used", "yes",
               probe.form().shop() && probe.form().shop()->materials.size() == ppp::shop::defaults().materials.size()
                   ? "yes"
                   : "no");
        expect("... the user's file is left as it is", broken, bytesOf(folder / "matieres.csv"));
    }
    fs::remove_all(data, ec);

    ppp::win::ProfileWindow p(GetModuleHandleW(nullptr), nullptr);
    p.show();
    settle(p);
    click(p.control(Control::Shop));
    settle(p);
    if (!p.shopWindow() || !IsWindowVisible(p.shopWindow()->handle())) {
        std::cout << "FAIL: « Atelier… » opens no window\n";
        return 1;
    }
    // On the shipped shop: the sheets, the measure; then the files of essais.
    profile(p, "8 90 100 90 40", "16");
    print(p, out / "pliage.ps");
    if (argc > 4) picture(p.handle(), argv[4]);  // the profile window, warned
    profile(p, "40 90 100 90 40", "16");
    print(p, out / "pliage-u.ps");
    measure(p);
    refusedCell(p);
    if (argc > 3) {  // the « Atelier » window with the measure stored
        p.shopWindow()->show();
        p.shopWindow()->showTable(Table::Measures);
        settle(p);
        picture(p.shopWindow()->handle(), argv[3]);
    }
    importExport(p, shops, out);
    // The material, the V and the width are kept with the rest of the profile.
    {
        ppp::win::ProfileWindow again(GetModuleHandleW(nullptr), nullptr);
        expect("a window opened again: its material", "Acier S235", text(again.control(Control::Material)));
        expect("... its V", "16", text(again.control(Control::Die)));
        expect("... its width", "1000", text(again.control(Control::Width)));
    }
    if (failures == 0) std::cout << "all shop checks passed\n";
    return failures == 0 ? 0 : 1;
}
