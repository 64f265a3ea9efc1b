/*
 * Works out how far apart two colours look to viewers with normal and with dichromatic vision.
 * Seen turns a QColor into linear RGB as one viewer gets it, and that result goes on to Contrast,
 * to DeltaE2000 or, through Encoded, back to a colour for the screen. Luminance, Contrast and Lab
 * expect linear values from 0 to 1, so a colour has to pass through Seen first, with the "normal"
 * matrix if nothing is to change.
 */
#pragma once

#include <QColor>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

// Colours as people with normal vision and with each dichromacy see them, and how far apart two
// of them are: for the plot's colours, which must stay apart for every viewer.
namespace colour_vision {

using Linear = std::array<double, 3>;
using Matrix = std::array<std::array<double, 3>, 3>;

// Machado, Oliveira and Fernandes 2009, severity 1, on linear RGB.
inline const std::pair<const char*, Matrix> Visions[] = {
    {"normal", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"protanopia",
     {{{0.152286, 1.052583, -0.204868},
       {0.114503, 0.786281, 0.099216},
       {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia",
     {{{0.367322, 0.860646, -0.227968},
       {0.280085, 0.672501, 0.047413},
       {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia",
     {{{1.255528, -0.076749, -0.178779},
       {-0.078411, 0.930809, 0.147602},
       {0.004733, 0.691367, 0.303900}}}},
};

// A colour through a viewer's matrix, clamped to the screen's gamut.
inline Linear Seen(QColor colour, const Matrix& vision) {
    auto linear = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const Linear rgb{linear(colour.redF()), linear(colour.greenF()), linear(colour.blueF())};
    Linear seen{};
    // Each row of a matrix adds up to about 1, so greys stay grey. Pure blue under protanopia
    // gives -0.205, 0.099 and 1.052, which the clamp makes 0, 0.099 and 1.
    for (std::size_t row = 0; row < 3; ++row)
        seen[row] = std::clamp(
            vision[row][0] * rgb[0] + vision[row][1] * rgb[1] + vision[row][2] * rgb[2], 0.0, 1.0);
    return seen;
}

// A linear colour back in sRGB, as #rrggbb.
inline QColor Encoded(const Linear& c) {
    // Undoes the curve in Seen and rounds to the nearest step: 1 gives 255 and 0.5 gives 188.
    auto encode = [](double v) {
        return std::lround(255 *
                           (v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055));
    };
    return QColor(static_cast<int>(encode(c[0])), static_cast<int>(encode(c[1])),
                  static_cast<int>(encode(c[2])));
}

// WCAG 2's relative luminance and contrast ratio.
inline double Luminance(const Linear& rgb) {
    return 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
}
inline double Contrast(const Linear& a, const Linear& b) {
    const double x = Luminance(a);
    const double y = Luminance(b);
    // The lighter colour goes on top, so the order of arguments does not matter; the ratio runs
    // from 1 for equal luminance to 1.05 / 0.05 = 21 for white on black.
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// CIELAB under D65.
inline Linear Lab(const Linear& rgb) {
    const double x = (0.4124 * rgb[0] + 0.3576 * rgb[1] + 0.1805 * rgb[2]) / 0.95047;
    const double y = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
    const double z = (0.0193 * rgb[0] + 0.1192 * rgb[1] + 0.9505 * rgb[2]) / 1.08883;
    // The straight part avoids the cube root's steep start near black. Both parts meet at the
    // cutoff with 6/29, and black gives 16/116 and so a lightness of 0.
    auto f = [](double t) {
        return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116;
    };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

// The CIEDE2000 colour difference (Sharma, Wu and Dalal 2005).
inline double DeltaE2000(const Linear& first, const Linear& second) {
    constexpr double pi = std::numbers::pi;
    auto rad = [](double degrees) { return degrees * pi / 180; };
    auto deg = [](double radians) { return radians * 180 / pi; };
    const auto [l1, a1, b1] = Lab(first);
    const auto [l2, a2, b2] = Lab(second);
    const double cMean = (std::hypot(a1, b1) + std::hypot(a2, b2)) / 2;
    // Near 0.5 for greyish pairs and near 0 for vivid ones, so it stretches the a axis mainly
    // close to grey.
    const double g =
        0.5 * (1 - std::sqrt(std::pow(cMean, 7) / (std::pow(cMean, 7) + std::pow(25, 7))));
    const double a1p = (1 + g) * a1;
    const double a2p = (1 + g) * a2;
    const double c1 = std::hypot(a1p, b1);
    const double c2 = std::hypot(a2p, b2);
    auto hue = [&](double b, double a) {
        const double h = deg(std::atan2(b, a));
        return h < 0 ? h + 360 : h;
    };
    const double h1 = hue(b1, a1p);
    const double h2 = hue(b2, a2p);
    double dh = 0;
    if (c1 * c2 != 0) {
        dh = h2 - h1;
        // Takes the short way round the circle: from 350 to 10 degrees is 20, not -340.
        if (dh > 180)
            dh -= 360;
        else if (dh < -180)
            dh += 360;
    }
    const double dL = l2 - l1;
    const double dC = c2 - c1;
    const double dH = 2 * std::sqrt(c1 * c2) * std::sin(rad(dh / 2));
    const double lMean = (l1 + l2) / 2;
    const double cpMean = (c1 + c2) / 2;
    double hMean = h1 + h2;
    // The mean hue also follows the short way: 10 and 340 give 355, not 175. If one colour is grey
    // it has no hue, and the plain sum stands.
    if (c1 * c2 != 0)
        hMean = std::abs(h1 - h2) <= 180 ? (h1 + h2) / 2
                : h1 + h2 < 360          ? (h1 + h2 + 360) / 2
                                         : (h1 + h2 - 360) / 2;
    const double t = 1 - 0.17 * std::cos(rad(hMean - 30)) + 0.24 * std::cos(rad(2 * hMean)) +
                     0.32 * std::cos(rad(3 * hMean + 6)) - 0.20 * std::cos(rad(4 * hMean - 63));
    // A bell around hue 275, in the blues, where rT below then links the chroma and hue
    // differences.
    const double dTheta = 30 * std::exp(-std::pow((hMean - 275) / 25, 2));
    const double rC = 2 * std::sqrt(std::pow(cpMean, 7) / (std::pow(cpMean, 7) + std::pow(25, 7)));
    const double sL = 1 + 0.015 * std::pow(lMean - 50, 2) / std::sqrt(20 + std::pow(lMean - 50, 2));
    const double sC = 1 + 0.045 * cpMean;
    const double sH = 1 + 0.015 * cpMean * t;
    const double rT = -std::sin(rad(2 * dTheta)) * rC;
    // Equal colours give 0, and black against white gives 100.
    return std::sqrt(std::pow(dL / sL, 2) + std::pow(dC / sC, 2) + std::pow(dH / sH, 2) +
                     rT * (dC / sC) * (dH / sH));
}

} // namespace colour_vision
