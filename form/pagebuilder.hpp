// The printed sheets' common way of laying out a page::Page: items appended
// back to front, texts measured in the page's font (or at 0.55 of their size
// per character without one) and wrapped at blanks. Used by the one-bend
// sheet (sheetlayout.cpp) and the bending sheet (bending_sheet.cpp).
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "sheetlayout.hpp"

namespace ppp::page {

struct PageBuilder {
    static constexpr double kLineSpacing = 1.2;  // a wrapped line's height to its font's size

    Page page;
    Measure measure;

    void text(const Box& box, std::u16string s, double size, bool bold, Rgb colour, Align align,
              VAlign valign = VAlign::Centre, bool wrap = false) {
        page.items.push_back(Text{box, std::move(s), size, bold, colour, align, valign, wrap});
    }
    void rule(double x1, double y1, double x2, double y2, double width, Rgb colour) {
        page.items.push_back(Rule{x1, y1, x2, y2, width, colour});
    }
    void frame(const Box& box, double penWidth, Rgb pen, bool filled, Rgb fill, double radius = 0) {
        page.items.push_back(Frame{box, penWidth, pen, filled, fill, radius});
    }
    double width(std::u16string_view s, double size, bool bold) const {
        return measure ? measure(s, size, bold) : 0.55 * size * static_cast<double>(s.size());
    }

    // The height of `s` wrapped at blanks into lines at most `room` wide.
    double wrappedHeight(std::u16string_view s, double size, bool bold, double room) const {
        int lines = 1;
        std::u16string line;
        std::size_t at = 0;
        while (at < s.size()) {
            std::size_t end = s.find(u' ', at);
            if (end == std::u16string_view::npos) end = s.size();
            const std::u16string word(s.substr(at, end - at));
            const std::u16string longer = line.empty() ? word : line + u" " + word;
            if (!line.empty() && width(longer, size, bold) > room) {
                ++lines;
                line = word;
            } else {
                line = longer;
            }
            at = end + 1;
        }
        return lines * size * kLineSpacing;
    }
};

}  // namespace ppp::page
