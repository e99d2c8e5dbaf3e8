#include "picturegdi.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace ppp::win {

namespace {

int px(double v) { return static_cast<int>(std::lround(v)); }
COLORREF colour(picture::Rgb c) { return RGB(c.r, c.g, c.b); }

struct Mapper {
    const PictureMapping& m;
    // At 1:1 the picture's coordinates are whole pixels already; scaled, the
    // mapping rounds once, in device units.
    POINT operator()(picture::Point p) const { return {px(m.dx + p.x * m.scale), px(m.dy + p.y * m.scale)}; }
    int length(double v) const { return px(v * m.scale); }
    COLORREF pen(const picture::Shape& s) const { return colour(m.ink ? picture::penColour(s, *m.ink) : s.pen); }
    COLORREF fill(const picture::Shape& s) const { return colour(m.ink ? m.ink->sheet : s.fill); }
};

HPEN makePen(const picture::Shape& s, const Mapper& map) {
    const int width = std::max(1, map.length(s.penWidth));
    LOGBRUSH brush{BS_SOLID, map.pen(s), 0};
    if (s.dashed) {
        // Dashes and gaps of about four pen widths.
        const DWORD dash[] = {static_cast<DWORD>(4 * width), static_cast<DWORD>(4 * width)};
        return ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT | PS_JOIN_MITER, static_cast<DWORD>(width),
                            &brush, 2, dash);
    }
    if (s.penWidth * map.m.scale <= 1) return CreatePen(PS_SOLID, 1, map.pen(s));
    return ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_SQUARE | PS_JOIN_MITER, static_cast<DWORD>(width), &brush, 0,
                        nullptr);
}

// A one-line text centred on its point, its letters `textSize` pixels tall.
void paintText(HDC dc, const picture::Shape& s, const Mapper& map) {
    const int height = std::max(1, map.length(s.textSize));
    HFONT font = CreateFontW(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS | VARIABLE_PITCH, L"Arial");
    HGDIOBJ oldFont = SelectObject(dc, font);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(dc, map.pen(s));
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.text.data(), static_cast<int>(s.text.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(std::max(0, n)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.text.data(), static_cast<int>(s.text.size()), text.data(), n);
    const POINT c = map(s.centre);
    RECT box{c.x - 2000, c.y - height, c.x + 2000, c.y + height};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
    DeleteObject(font);
}

}  // namespace

void paintShape(HDC dc, const picture::Shape& s, const PictureMapping& mapping) {
    const Mapper map{mapping};
    if (s.kind == picture::Shape::Kind::Text) {
        paintText(dc, s, map);
        return;
    }
    HPEN pen = makePen(s, map);
    HBRUSH brush = s.filled ? CreateSolidBrush(map.fill(s)) : nullptr;
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush ? static_cast<HGDIOBJ>(brush) : GetStockObject(NULL_BRUSH));

    if (s.kind == picture::Shape::Kind::Circle) {
        const POINT c = map(s.centre);
        const int r = map.length(s.radius);
        Ellipse(dc, c.x - r, c.y - r, c.x + r + 1, c.y + r + 1);
    } else {
        if (s.closed) BeginPath(dc);
        bool first = true;
        POINT last{};
        for (const picture::Step& step : s.steps) {
            if (step.kind == picture::Step::Kind::Line) {
                last = map(step.to);
                if (first) {
                    MoveToEx(dc, last.x, last.y, nullptr);
                } else {
                    LineTo(dc, last.x, last.y);
                }
            } else {
                if (first) {
                    const POINT start = map(picture::arcStart(step));
                    MoveToEx(dc, start.x, start.y, nullptr);
                }
                const POINT c = map(step.centre);
                AngleArc(dc, c.x, c.y, static_cast<DWORD>(map.length(step.radius)),
                         static_cast<FLOAT>(step.startDegrees), static_cast<FLOAT>(step.sweepDegrees));
                last = map(picture::arcEnd(step));
            }
            first = false;
        }
        if (s.closed) {
            CloseFigure(dc);
            EndPath(dc);
            StrokeAndFillPath(dc);
        } else if (mapping.scale == 1.0) {
            SetPixelV(dc, last.x, last.y, map.pen(s));  // GDI lines leave out their last pixel
        }
    }
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    if (brush) DeleteObject(brush);
}

}  // namespace ppp::win
