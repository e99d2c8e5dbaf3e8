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
//
// The one-bend window's commands are not played here (status 2).
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <commctrl.h>
#include <fcntl.h>
#include <io.h>

#include <iostream>
#include <string>

#include "Ppp.hpp"
#include "controls.hpp"
#include "ids.hpp"
#include "profile_view.hpp"
#include "profilewindow.hpp"
#include "replay.hpp"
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

    void edit(const std::string&, const std::u16string&) override { oneBend(); }
    void focus(const std::string&) override { oneBend(); }
    void click(const std::string&) override { oneBend(); }
    void key(ppp::replay::Key) override { oneBend(); }
    ppp::replay::State state() override { oneBend(); }

    void settle() override {
        MSG msg;
        for (int round = 0; round < 3; ++round)
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (auto* p = window_.profileWindow(); p && p->preTranslate(msg)) continue;
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
    }

    void profileSet(ProfileInput input, const std::string& value) override {
        ppp::win::ProfileWindow& p = profileWindow();
        auto typeInto = [&](Control c) {
            HWND e = p.control(c);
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
        }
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
                                                          {"de", Control::Readout}};
        for (const auto& [name, c] : marked)
            if (const std::u16string m = p.markShown(c); !m.empty()) {
                out += std::string("mark ") + name + " [" + vcl::toUtf8(m) + "]\n";
                any = true;
            }
        if (!any) out += "no marks\n";
        return out;
    }

private:
    [[noreturn]] static void oneBend() { throw BadCommand{"the one-bend window is not driven by ppp-replay-win"}; }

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
    try {
        WinDriver driver(GetModuleHandleW(nullptr));
        return ppp::replay::runScript(driver, std::cin, std::cout, std::cerr, "ppp-replay-win");
    } catch (const BadCommand& bad) {
        std::cerr << "ppp-replay-win: " << bad.what << '\n';
        return 2;
    }
}
