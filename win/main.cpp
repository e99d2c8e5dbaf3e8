// Prise par pli on Windows: the program. The form is created first, without
// a window (its FormCreate fills in the start-up values), then the window is
// built on it.
#include "Ppp.hpp"
#include "window.hpp"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    ppp::win::Window* window = nullptr;
    TForm1 Form1([&window](const std::string& text) {
        if (window) {
            window->showErrorBox(text);
        } else {
            const std::u16string message = vcl::fromUtf8(text);
            MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(message.c_str()),
                        ppp::win::applicationTitle().c_str(), MB_OK | MB_ICONSTOP | MB_TASKMODAL);
        }
    });
    ppp::win::Window main(Form1, instance);
    window = &main;
    main.show(showCommand);
    return main.run();
}
