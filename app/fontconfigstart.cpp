#include "fontconfigstart.hpp"

#include <dlfcn.h>

namespace ppp::ui {

FontconfigStart::FontconfigStart() {
    // RTLD_NOLOAD: only the library already in the process, never a new one.
    void* library = dlopen("libfontconfig.so.1", RTLD_LAZY | RTLD_NOLOAD);
    if (!library) return;
    using Init = int (*)();
    const auto init = reinterpret_cast<Init>(dlsym(library, "FcInit"));
    if (!init) {
        dlclose(library);
        return;
    }
    thread_ = std::thread([library, init] {
        init();
        dlclose(library);  // Qt's own reference keeps it loaded
    });
}

}  // namespace ppp::ui
