#include "firstframe.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace ppp::ui {

namespace {

long peakResidentKiB() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmHWM:", 6) == 0) kib = std::strtol(line + 6, nullptr, 10);
    std::fclose(f);
    return kib;
}

class FirstFrame : public QObject {
public:
    FirstFrame(QWidget* window, int fd) : QObject(window), window_(window), fd_(fd) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        // A frame paints the window's widgets (not those hidden under opaque
        // children) in one go, then goes to the screen: report once the event
        // loop is back.
        if (event->type() == QEvent::Paint && !seen_ && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == window_) {
            seen_ = true;
            QTimer::singleShot(0, this, [this] { report(); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void report() {
        char text[64];
        const int n = std::snprintf(text, sizeof text, "first-frame vmhwm-kb=%ld\n", peakResidentKiB());
        if (n > 0 && ::write(fd_, text, static_cast<std::size_t>(n)) < 0) std::perror("PPP_FIRST_FRAME");
        QCoreApplication::exit(0);
    }

    QWidget* window_;
    int fd_;
    bool seen_ = false;
};

}  // namespace

void watchFirstFrame(QWidget& window) {
    const char* value = std::getenv("PPP_FIRST_FRAME");
    if (!value || !*value) return;
    char* end = nullptr;
    const long fd = std::strtol(value, &end, 10);
    if (*end != '\0' || fd < 0 || fd > 1024) {
        std::fprintf(stderr, "PPP_FIRST_FRAME: not a file descriptor: %s\n", value);
        return;
    }
    QCoreApplication::instance()->installEventFilter(new FirstFrame(&window, static_cast<int>(fd)));
}

}  // namespace ppp::ui
