// One core's headless form playing a replay script in memory. Compiled twice
// into ppp-twin-cores: as it is, with the FPU core, and by twin_core_soft.cpp
// with the software core's copy (ppp_soft_twin, soft_twin.hpp).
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
