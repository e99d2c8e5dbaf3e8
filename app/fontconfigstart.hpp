#pragma once

#include <thread>

namespace ppp::ui {

// Fontconfig's set-up (reading its XML configuration and its caches, once per
// process) is a third of the window's start-up, and Qt only asks for it when
// the first widget measures a text. Started here on a thread of its own before
// QApplication is made, it runs while Qt connects to the display, on the
// other core; `finish` waits for it, and must be called before any font is
// used, so that the two never set up fontconfig side by side.
//
// Nothing is linked for it: FcInit is looked up in the fontconfig that Qt's
// GUI library has already loaded, and where there is none nothing is started.
class FontconfigStart {
public:
    FontconfigStart();
    ~FontconfigStart() { finish(); }
    FontconfigStart(const FontconfigStart&) = delete;
    FontconfigStart& operator=(const FontconfigStart&) = delete;

    void finish() {
        if (thread_.joinable()) thread_.join();
    }

private:
    std::thread thread_;
};

}  // namespace ppp::ui
