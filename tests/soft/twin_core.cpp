// One core's headless form playing a replay script in memory. Compiled twice
// into ppp-twin-cores: once with the FPU core as it is, once with the
// software core under the namespaces ppp_soft and vcl_soft (tests/soft/CMakeLists.txt).
#include <sstream>
#include <string>

#include "headless_driver.hpp"

namespace ppp {

std::string twinPlay(const std::string& script);

std::string twinPlay(const std::string& script) {
    std::istringstream in(script);
    std::ostringstream out;
    std::ostringstream err;
    replay::HeadlessDriver driver(out);
    const int status = replay::runScript(driver, in, out, err, "twin");
    return out.str() + err.str() + (status ? "status " + std::to_string(status) + "\n" : "");
}

}  // namespace ppp
