// ppp-replay-win: the replay protocol (tools/replay.hpp) played on the real
// Win32 windows, under Wine on a display of its own (with_display.sh).
//
//   profil* commands   the profile window, opened by a click on the one-bend
//                      window's button « Profil à plusieurs plis… » at the first
//                      of them and started anew with its « Nouveau profil »
//                      button; a field gets its whole text selected and
//                      replaced at once, as a paste does (EM_SETSEL,
//                      EM_REPLACESEL: the window hears the edit's own EN_CHANGE);
//                      a list gets its choice as the user's (CB_SETCURSEL, then
//                      CBN_SELCHANGE); profil-show reads every text back from
//                      the controls: the fields, the lists, the read-out, the
//                      results table, and the marks shown
//   profil-dxf, dxf    the windows' « Enregistrer le flan (DXF)… »: a click on
//                      the profile window's button, Ctrl+Shift+D posted to the
//                      one-bend window; the save dialog answered with a file of
//                      the run's (blankfile.hpp's hooks), the width asked for
//                      given as typed (dxf WIDTH), the file read back, the
//                      no-blank box's words read
//   profil-matiere, profil-ve
//                      typed into the profile window's lists « Matière » and
//                      « Vé » (their field's text replaced, as a paste does)
//   atelier DOSSIER, atelier-defaut
//                      the « Atelier » window, opened by a click on the
//                      profile window's button « Atelier… »: each table's tab
//                      chosen and its « Importer… » clicked, the open dialog
//                      answered with the folder's file (shopwindow.hpp's
//                      hook), or with the shipped file when the folder has
//                      none (always, for atelier-defaut); a file the window
//                      refuses is said with the words of shop::loadFolder, as
//                      every driver says it, and the profile is then left
//                      without a shop as the protocol asks (the window itself
//                      keeps the last shop that passed)
//   atelier-show       read back from the profile window: the lists' fields,
//                      « Vé retenu », the results' shop columns, « Masse »,
//                      the warnings' lines and the marks of the two lists
// The windows keep what the user's shop folder would hold in a folder of the
// run's own (%APPDATA% set to it), so that a run starts with the shipped
// shop and leaves the user's alone.
//
// The one-bend window's commands: a field gets the focus (SetFocus) and its
// whole text replaced at once; a fibre button gets BM_CLICK; Enter, Tab,
// Shift+Tab and Down are posted to the focused control and go through the
// window's message loop; show and marks read the controls and the marks shown.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <commctrl.h>
#include <fcntl.h>
#include <io.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>

#include "Ppp.hpp"
#include "blankfile.hpp"
#include "controls.hpp"
#include "ids.hpp"
#include "profile_view.hpp"
#include "profilewindow.hpp"
#include "replay.hpp"
#include "shop_files.hpp"
#include "shop_view.hpp"
#include "shopwindow.hpp"
#include "window.hpp"

namespace {

using ppp::replay::BadCommand;
using ppp::profileview::Control;

std::string utf8(HWND hwnd) {
    std::u16string text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, u'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(hwnd, reinterpret_cast<wchar_t*>(text.data()), static_cast<int>(text.size()))));
    return vcl::toUtf8(text);
}

std::string cellText(HWND list, int row, int column) {
    wchar_t buf[512] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = buf;
    item.cchTextMax = 512;
    const auto n = SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return vcl::toUtf8(std::u16string(reinterpret_cast<const char16_t*>(buf), static_cast<std::size_t>(n)));
}

class WinDriver final : public ppp::replay::Driver {
public:
    explicit WinDriver(HINSTANCE instance)
        : form_([](const std::string& msg) { ppp::replay::printError(std::cout, msg); }), window_(form_, instance) {
        window_.show(SW_SHOWNORMAL);
        settle();
    }

    // The one-bend window: a field takes the focus (SetFocus, as a click
    // gives it), then its whole text is replaced at once.
    void edit(const std::string& name, const std::u16string& text) override {
        HWND e = field(name);
        useMain();
        SetFocus(e);
        settle();
        if (text.empty() && GetWindowTextLengthW(e) == 0) {
            // No key edits an empty field; the protocol still asks for one
            // editing action, which the window receives as the edit's own.
            SendMessageW(window_.handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(e), EN_CHANGE),
                         reinterpret_cast<LPARAM>(e));
            return;
        }
        SendMessageW(e, EM_SETSEL, 0, -1);
        SendMessageW(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
    }

    void focus(const std::string& name) override {
        useMain();
        if (name == "r1" || name == "r2") {
            HWND r = button(name);
            if (SendMessageW(r, BM_GETCHECK, 0, 0) == BST_CHECKED) {
                SetFocus(r);
            } else {
                form_.focus(name == "r1" ? &form_.r1 : &form_.r2);
            }
            return;
        }
        SetFocus(field(name));
    }

    void click(const std::string& name) override {
        useMain();
        SendMessageW(button(name), BM_CLICK, 0, 0);
    }

    // A key pressed and released on the focused control, through the
    // window's message loop (the thread's key state holds Shift for Shift+Tab).
    void key(ppp::replay::Key key) override {
        useMain();
        UINT vk = VK_RETURN;
        bool shift = false;
        switch (key) {
        case ppp::replay::Key::Enter: vk = VK_RETURN; break;
        case ppp::replay::Key::Tab: vk = VK_TAB; break;
        case ppp::replay::Key::Backtab: vk = VK_TAB; shift = true; break;
        case ppp::replay::Key::Down: vk = VK_DOWN; break;
        }
        press(vk, shift, false);
    }

    ppp::replay::State state() override {
        ppp::replay::State s;
        for (std::size_t i = 0; i < 9; ++i) s.texts[i] = utf8(field(ppp::win::kFieldNames[i]));
        s.texts[9] = utf8(GetDlgItem(GetDlgItem(window_.handle(), ppp::win::kPanel), ppp::win::kReadout));
        s.focus = "none";
        if (HWND f = GetFocus()) {
            const int id = GetDlgCtrlID(f);
            if (id >= ppp::win::kFirstField && id < ppp::win::kFirstField + 9 && GetParent(f) == window_.handle())
                s.focus = ppp::win::kFieldNames[id - ppp::win::kFirstField];
            if (id == ppp::win::kR1 || id == ppp::win::kR2) s.focus = id == ppp::win::kR1 ? "r1" : "r2";
        }
        s.fibre = SendMessageW(button("r1"), BM_GETCHECK, 0, 0) == BST_CHECKED ? "r1" : "r2";
        for (std::size_t i = 0; i < s.marks.size(); ++i) s.marks[i] = vcl::toUtf8(window_.markShown(i));
        return s;
    }

    void settle() override {
        MSG msg;
        for (int round = 0; round < 3; ++round)
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (window_.preTranslate(msg)) continue;
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
    }

    void profileSet(ProfileInput input, const std::string& value) override {
        ppp::win::ProfileWindow& p = profileWindow();
        auto typeInto = [&](Control c) {
            HWND e = p.control(c);
            if (COMBOBOXINFO info{sizeof(COMBOBOXINFO), {}, {}, 0, nullptr, nullptr, nullptr};
                GetComboBoxInfo(e, &info) && info.hwndItem)
                e = info.hwndItem;  // a list's field
            const std::u16string text = vcl::fromUtf8(value);
            SendMessageW(e, EM_SETSEL, 0, -1);
            SendMessageW(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
        };
        auto choose = [&](Control c, int index) {
            HWND box = p.control(c);
            SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
            SendMessageW(p.handle(), WM_COMMAND,
                         MAKEWPARAM(ppp::win::kProfileFirst + static_cast<int>(c), CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(box));
        };
        switch (input) {
        case ProfileInput::Text: typeInto(Control::Text); break;
        case ProfileInput::Thickness: typeInto(Control::Thickness); break;
        case ProfileInput::Radius: typeInto(Control::Radius); break;
        case ProfileInput::K: typeInto(Control::K); break;
        case ProfileInput::Width: typeInto(Control::Width); break;
        case ProfileInput::Fibre: {
            ppp::profile::Fibre f{};
            if (!ppp::ProfileForm::fibreFromWord(value, f)) throw BadCommand{"not a fibre: " + value};
            choose(Control::Fibre, static_cast<int>(f));
            break;
        }
        case ProfileInput::Dims: {
            ppp::profile::Dims d{};
            if (!ppp::ProfileForm::dimsFromWord(value, d)) throw BadCommand{"not dimensions: " + value};
            choose(Control::Dims, static_cast<int>(d));
            break;
        }
        case ProfileInput::New: newProfile(p); break;
        case ProfileInput::Material: typeInto(Control::Material); break;
        case ProfileInput::Die: typeInto(Control::Die); break;
        }
    }

    std::string shopFolder(const std::string& folder) override {
        ppp::win::ProfileWindow& p = profileWindow();
        ppp::win::ShopWindow& shop = shopWindow(p);
        std::filesystem::path dir;
        if (!folder.empty()) {
            std::error_code ec;
            dir = std::filesystem::absolute(std::filesystem::u8path(folder), ec);
            if (ec || !std::filesystem::is_directory(dir, ec)) return refused(p, folder, {});
        }
        for (ppp::shopview::Table table : ppp::shopview::kTables) {
            const std::string name = ppp::shopview::words(table).file;
            std::filesystem::path file = dir / name;
            std::error_code ec;
            if (folder.empty() || !std::filesystem::exists(file, ec)) {
                // The shipped file, as the folder lacks its own.
                file = std::filesystem::temp_directory_path(ec) / ("ppp-replay-win-" + name);
                std::ofstream out(file, std::ios::binary | std::ios::trunc);
                const std::string_view bytes = ppp::shop::defaultFile(name);
                out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            }
            // The table's tab, then « Importer… », the dialog answered with the file.
            HWND tabs = GetDlgItem(shop.handle(), ppp::win::kShopTab);
            SendMessageW(tabs, TCM_SETCURSEL, static_cast<WPARAM>(table), 0);
            NMHDR changed{tabs, static_cast<UINT_PTR>(ppp::win::kShopTab), static_cast<UINT>(TCN_SELCHANGE)};
            SendMessageW(shop.handle(), WM_NOTIFY, ppp::win::kShopTab, reinterpret_cast<LPARAM>(&changed));
            const std::wstring answer = file.wstring();
            ppp::win::answerShopFileDialog = [&](bool, ppp::shopview::Table) { return answer; };
            SendMessageW(shop.button(ppp::shopview::kImportName), BM_CLICK, 0, 0);
            ppp::win::answerShopFileDialog = nullptr;
            settle();
            if (shop.current() != table) throw BadCommand{"the tab did not show its table"};
            const std::string status = vcl::toUtf8(shop.status());
            if (status.rfind(ppp::shopview::kImportRefused, 0) == 0)
                return refused(p, folder, status.substr(std::string_view(ppp::shopview::kImportRefused).size()));
        }
        return {};
    }

    std::string shopShow() override {
        ppp::win::ProfileWindow& p = profileWindow();
        auto text = [&](Control c) { return utf8(p.control(c)); };
        std::string out;
        out += "matiere [" + text(Control::Material) + "]\n";
        out += "ve [" + text(Control::Die) + "]\n";
        if (std::string used = text(Control::DieUsed); !used.empty()) {
            const std::string proposed = ppp::profileview::kProposed;
            const bool isProposed = used.size() >= proposed.size() &&
                                    used.compare(used.size() - proposed.size(), proposed.size(), proposed) == 0;
            if (isProposed) used.resize(used.size() - proposed.size());
            out += "ve retenu [" + used + "]" + (isProposed ? " propose\n" : "\n");
        }
        using namespace ppp::profileview;
        HWND results = p.control(Control::Results);
        const int rows = static_cast<int>(SendMessageW(results, LVM_GETITEMCOUNT, 0, 0));
        for (int row = 0; row < rows; ++row) {
            const std::string head = cellText(results, row, kResultName);
            const std::string radius = cellText(results, row, kResultRadius);
            if (head.rfind("Pli ", 0) != 0 || radius.empty()) continue;
            ppp::shop::Source source{};
            if (!sourceFromLabel(cellText(results, row, kResultSource), source))
                throw BadCommand{"not a source: " + cellText(results, row, kResultSource)};
            out += "pli " + head.substr(4) + " rayon [" + radius + "] source " + std::string(ppp::shop::sourceWord(source));
            if (const std::string force = cellText(results, row, kResultForce); !force.empty())
                out += " force [" + force + "]";
            if (const std::string least = cellText(results, row, kResultMinimumFlange); !least.empty())
                out += " aile-min [" + least + "]";
            out += '\n';
        }
        if (const std::string mass = text(Control::Mass); !mass.empty()) out += "masse [" + mass + "]\n";
        // The warnings' lines, each after its sign.
        const std::string warnings = text(Control::Warnings);
        const std::string sign = kWarningSign;
        std::size_t start = 0;
        bool any = false;
        while (start < warnings.size()) {
            std::size_t end = warnings.find("\r\n", start);
            if (end == std::string::npos) end = warnings.size();
            std::string line = warnings.substr(start, end - start);
            if (line.rfind(sign, 0) != 0) throw BadCommand{"a warning without its sign: " + line};
            out += "avertissement [" + line.substr(sign.size()) + "]\n";
            any = true;
            start = end + 2;
        }
        if (!any) out += "no warnings\n";
        if (const std::u16string m = p.markShown(Control::Material); !m.empty())
            out += "mark matiere [" + vcl::toUtf8(m) + "]\n";
        if (const std::u16string m = p.markShown(Control::Die); !m.empty())
            out += "mark ve [" + vcl::toUtf8(m) + "]\n";
        return out;
    }

    std::string profileShow() override {
        ppp::win::ProfileWindow& p = profileWindow();
        auto text = [&](Control c) { return utf8(p.control(c)); };
        auto choice = [&](Control c) { return static_cast<int>(SendMessageW(p.control(c), CB_GETCURSEL, 0, 0)); };
        std::string out;
        out += "profil [" + text(Control::Text) + "]\n";
        out += "ep [" + text(Control::Thickness) + "]\n";
        out += "ray [" + text(Control::Radius) + "]\n";
        out += "fibre " + std::string(ppp::ProfileForm::fibreWord(ppp::profile::Fibre(choice(Control::Fibre)))) + '\n';
        out += "k [" + text(Control::K) + "]\n";
        out += "cotes " + std::string(ppp::ProfileForm::dimsWord(ppp::profile::Dims(choice(Control::Dims)))) + '\n';
        if (!text(Control::Width).empty()) out += "largeur [" + text(Control::Width) + "]\n";
        out += "de [" + text(Control::Readout) + "]\n";
        // The results table: flanges and bends in the order of the profile.
        HWND results = p.control(Control::Results);
        std::string bends, flanges;
        const int rows = static_cast<int>(SendMessageW(results, LVM_GETITEMCOUNT, 0, 0));
        for (int row = 0; row < rows; ++row) {
            const std::string head = cellText(results, row, 0);
            if (head.rfind("Pli ", 0) == 0) {
                bends += "pli " + head.substr(4) + " v [" + cellText(results, row, 1) + "] arc [" +
                         cellText(results, row, 2) + "] ligne [" + cellText(results, row, 3) + "] [" +
                         cellText(results, row, 4) + "]\n";
            } else if (head.rfind("Aile ", 0) == 0) {
                flanges += "aile " + head.substr(5) + " droite [" + cellText(results, row, 5) + "]\n";
            }
        }
        out += bends + flanges;
        bool any = false;
        const std::pair<const char*, Control> marked[] = {{"profil", Control::Text},
                                                          {"ep", Control::Thickness},
                                                          {"ray", Control::Radius},
                                                          {"k", Control::K},
                                                          {"largeur", Control::Width},
                                                          {"de", Control::Readout}};
        for (const auto& [name, c] : marked)
            if (const std::u16string m = p.markShown(c); !m.empty()) {
                out += std::string("mark ") + name + " [" + vcl::toUtf8(m) + "]\n";
                any = true;
            }
        if (!any) out += "no marks\n";
        return out;
    }

    ppp::dxf::Made profileDxf(ppp::dxf::Version version) override {
        ppp::win::ProfileWindow& p = profileWindow();
        HWND button = p.control(Control::SaveBlank);
        if (!button) throw BadCommand{"no button « Enregistrer le flan (DXF)… »"};
        return saveThrough(version, [&] { SendMessageW(button, BM_CLICK, 0, 0); });
    }

    ppp::dxf::Made oneBendDxf(const std::string& width, ppp::dxf::Version version) override {
        useMain();
        ppp::win::askBlankWidth = [&] { return std::optional<std::u16string>(vcl::fromUtf8(width)); };
        return saveThrough(version, [&] { press('D', true, true); });
    }

private:
    // A folder the window cannot use: the words every driver says it with
    // (the window's, `said`, when loadFolder has none), and no shop.
    std::string refused(ppp::win::ProfileWindow& p, const std::string& folder, const std::string& said) {
        p.setShop(nullptr);
        settle();
        const std::string why = ppp::shop::loadFolder(folder).error;
        return why.empty() ? said : why;
    }

    // The « Atelier » window, opened by its button in the profile window.
    ppp::win::ShopWindow& shopWindow(ppp::win::ProfileWindow& p) {
        if (!p.shopWindow() || !IsWindowVisible(p.shopWindow()->handle())) {
            SendMessageW(p.control(Control::Shop), BM_CLICK, 0, 0);
            settle();
            if (!p.shopWindow() || !IsWindowVisible(p.shopWindow()->handle()))
                throw BadCommand{"the button « Atelier… » did not open the window"};
        }
        return *p.shopWindow();
    }

    // A key pressed and released on the focused control (the window, when
    // none has it), through the window's message loop, with the thread's key
    // state holding Shift and Ctrl as asked.
    void press(UINT vk, bool shift, bool ctrl) {
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        keys[VK_CONTROL] = ctrl ? 0x80 : 0;
        keys[VK_MENU] = 0;
        SetKeyboardState(keys);
        HWND target = GetFocus() ? GetFocus() : window_.handle();
        const UINT scan = MapVirtualKeyW(vk, 0 /* MAPVK_VK_TO_VSC */);
        PostMessageW(target, WM_KEYDOWN, vk, 1 | (static_cast<LPARAM>(scan) << 16));
        PostMessageW(target, WM_KEYUP, vk, 1 | (static_cast<LPARAM>(scan) << 16) | (1LL << 30) | (1LL << 31));
        settle();
        keys[VK_SHIFT] = 0;
        keys[VK_CONTROL] = 0;
        SetKeyboardState(keys);
    }

    // The blank saved by the window's own command: the save dialog answered
    // with a file of the run's, the no-blank box read, the file read back.
    // A file that could not be written ends the run.
    ppp::dxf::Made saveThrough(ppp::dxf::Version version, const std::function<void()>& command) {
        wchar_t folder[MAX_PATH + 1] = {};
        GetTempPathW(MAX_PATH + 1, folder);
        const std::wstring file = std::wstring(folder) + L"ppp-replay-win-flan.dxf";
        DeleteFileW(file.c_str());
        ppp::dxf::Made made;
        std::u16string failure;
        struct Hooks {
            ~Hooks() {
                ppp::win::chooseBlankFile = nullptr;
                ppp::win::tellNoBlank = nullptr;
                ppp::win::tellBlankNotWritten = nullptr;
                ppp::win::askBlankWidth = nullptr;
            }
        } hooks;
        ppp::win::chooseBlankFile = [&] { return ppp::win::BlankChoice{file, version}; };
        ppp::win::tellNoBlank = [&](const std::u16string& why) { made.refusal = vcl::toUtf8(why); };
        ppp::win::tellBlankNotWritten = [&](const std::u16string& why) { failure = why; };
        command();
        settle();
        if (!failure.empty()) throw BadCommand{vcl::toUtf8(failure)};
        if (!made.refusal.empty()) return made;
        HANDLE in = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
        if (in == INVALID_HANDLE_VALUE) throw BadCommand{"no blank written"};
        char buffer[65536];
        DWORD got = 0;
        while (ReadFile(in, buffer, sizeof buffer, &got, nullptr) && got > 0) made.file.append(buffer, got);
        CloseHandle(in);
        DeleteFileW(file.c_str());
        return made;
    }

    HWND field(const std::string& name) {
        for (int i = 0; i < 9; ++i)
            if (name == ppp::win::kFieldNames[i]) return GetDlgItem(window_.handle(), ppp::win::kFirstField + i);
        throw BadCommand{"not a field: " + name};
    }
    HWND button(const std::string& name) {
        if (name == "r1") return GetDlgItem(window_.handle(), ppp::win::kR1);
        if (name == "r2") return GetDlgItem(window_.handle(), ppp::win::kR2);
        throw BadCommand{"not a fibre button: " + name};
    }
    // Back to the one-bend window after the profile window, as a user clicks on it.
    void useMain() {
        if (GetActiveWindow() == window_.handle()) return;
        SetActiveWindow(window_.handle());
        SetForegroundWindow(window_.handle());
        settle();
    }

    // The profile window, opened as a user opens it at the first profile command.
    ppp::win::ProfileWindow& profileWindow() {
        ppp::win::ProfileWindow* p = window_.profileWindow();
        if (!p || !IsWindowVisible(p->handle())) {
            HWND button = GetDlgItem(window_.handle(), ppp::win::kOpenProfile);
            if (!button) throw BadCommand{"no button « Profil à plusieurs plis… »"};
            SendMessageW(button, BM_CLICK, 0, 0);
            settle();
            p = window_.profileWindow();
            if (!p || !IsWindowVisible(p->handle())) throw BadCommand{"the button did not open the profile window"};
            newProfile(*p);
        }
        return *p;
    }
    void newProfile(ppp::win::ProfileWindow& p) {
        SendMessageW(p.control(Control::New), BM_CLICK, 0, 0);
        settle();
    }

    TForm1 form_;
    ppp::win::Window window_;
};

}  // namespace

int wmain() {
    _setmode(_fileno(stdout), _O_BINARY);
    std::ios::sync_with_stdio(false);
    // The user's shop folder: one of the run's own, new (so the shipped shop),
    // taken away at the end.
    std::error_code ec;
    const std::filesystem::path data =
        std::filesystem::temp_directory_path(ec) / ("ppp-replay-win-" + std::to_string(GetCurrentProcessId()));
    std::filesystem::remove_all(data, ec);
    _wputenv_s(L"APPDATA", data.wstring().c_str());
    struct Clean {
        std::filesystem::path data;
        ~Clean() {
            std::error_code ignored;
            std::filesystem::remove_all(data, ignored);
        }
    } clean{data};
    try {
        WinDriver driver(GetModuleHandleW(nullptr));
        return ppp::replay::runScript(driver, std::cin, std::cout, std::cerr, "ppp-replay-win");
    } catch (const BadCommand& bad) {
        std::cerr << "ppp-replay-win: " << bad.what << '\n';
        return 2;
    }
}
