// The user guide behind F1 in every window (docs/guide-utilisateur.html): its
// file name, the same wherever it is installed (beside the program on Windows,
// in the program's documentation folder on Linux, in the page's site), and
// what a window says when it cannot find it.
#pragma once

#include <string>
#include <string_view>

namespace ppp {

inline constexpr const char* kGuideFile = "guide-utilisateur.html";
// The help window's title until the guide gives its own.
inline constexpr const char* kGuideTitle = "Guide de l'utilisateur";
// The guide's sections F1 opens at (ids of the guide): the one-bend window's,
// the profile window's, the « Atelier » window's.
inline constexpr const char* kGuideOneBend = "un-pli";
inline constexpr const char* kGuideProfile = "profil";
inline constexpr const char* kGuideShop = "atelier";

// "Le guide de l'utilisateur est introuvable : PATH."
inline std::string guideMissing(std::string_view path) {
    return "Le guide de l'utilisateur est introuvable : " + std::string(path) + ".";
}

}  // namespace ppp
