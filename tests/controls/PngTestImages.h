#pragma once
// Test pictures with alpha registered as "PNG" resources: one colour per
// look, inside a transparent border, with a half-transparent band.
#include <vector>

#include <QBuffer>
#include <QImage>

#include "resources/Resources.h"

namespace pngtest {

constexpr int kBorder = 2;     // transparent all around
constexpr int kBandTop = 14;   // rows kBandTop, kBandTop + 1 at half alpha

inline void AddPng(UINT id, const QImage& img)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    AddResourceBytes("PNG", id, std::vector<unsigned char>(bytes.begin(), bytes.end()));
}

// w x h: colour c inside the border, half alpha in the band.
inline QImage LookImage(COLORREF c, int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    for (int y = kBorder; y < h - kBorder; ++y)
        for (int x = kBorder; x < w - kBorder; ++x) {
            const int a = (y == kBandTop || y == kBandTop + 1) ? 128 : 255;
            img.setPixel(x, y, qRgba(GetRValue(c), GetGValue(c), GetBValue(c), a));
        }
    return img;
}

// Opaque: the left half one colour, the right half another.
inline QImage Halves(COLORREF left, COLORREF right, int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const COLORREF c = x < w / 2 ? left : right;
            img.setPixel(x, y, qRgba(GetRValue(c), GetGValue(c), GetBValue(c), 255));
        }
    return img;
}

}  // namespace pngtest
