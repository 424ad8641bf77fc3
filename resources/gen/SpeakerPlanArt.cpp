// The speaker plans' pictures: a speaker icon per way and position (PNG with
// alpha: normal, hover, pressed), the speaker groups' link buttons
// (unselected and latched, three looks each).
#include <QPainter>
#include <QPainterPath>

#include "DrawnImages.h"

namespace {

// Speaker looks: a tweeter dome, a midrange cone, a woofer cone, a centre box,
// a subwoofer box.
enum class ESpeaker { tweeter, midrange, woofer, centre, sub };

QColor Tint(int look)
{
    switch (look) {
    case 1: return QColor(0xFF, 0x8A, 0x2A);  // under the pointer
    case 2: return QColor(0x4C, 0xB4, 0xFF);  // pressed, and the selected output
    default: return QColor(0xC8, 0xCE, 0xD6);
    }
}

QImage Speaker(ESpeaker kind, int w, int h, int look)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = Tint(look);
    p.setPen(QPen(ink, 1.2));
    p.setBrush(QColor(ink.red() / 4, ink.green() / 4, ink.blue() / 4, 220));
    const QRectF box(0.5, 0.5, w - 1.0, h - 1.0);
    switch (kind) {
    case ESpeaker::tweeter:
        p.drawEllipse(box.adjusted(2, 2, -2, -2));
        p.setBrush(ink);
        p.drawEllipse(box.center(), 2.0, 2.0);
        break;
    case ESpeaker::midrange:
        p.drawEllipse(box.adjusted(1, 1, -1, -1));
        p.drawEllipse(box.center(), 3.0, 3.0);
        break;
    case ESpeaker::woofer:
        p.drawEllipse(box);
        p.drawEllipse(box.adjusted(3, 3, -3, -3));
        p.setBrush(ink);
        p.drawEllipse(box.center(), 1.5, 1.5);
        break;
    case ESpeaker::centre:
    case ESpeaker::sub: {
        p.drawRoundedRect(box, 2, 2);
        const double r = kind == ESpeaker::sub ? (w - 4) / 2.0 : (w - 6) / 2.0;
        const QPointF c(w / 2.0, kind == ESpeaker::sub ? h / 2.0 + 1 : h - r - 3);
        p.drawEllipse(c, r, r);
        if (kind == ESpeaker::centre)
            p.drawEllipse(QPointF(w / 2.0, 4.5), 2.0, 2.0);
        break;
    }
    }
    return img;
}

// A link button: two chain links on a rounded face, the members' ways
// written under them; latched, the face is lit.
QImage LinkButton(const char* ways, int look, bool latched)
{
    const int w = 30, h = 16;
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QColor face = latched ? QColor(0x2A, 0x78, 0xC8) : QColor(0x34, 0x3B, 0x44);
    if (look > 0)
        face = face.lighter(look == 1 ? 130 : 115);
    p.setPen(QPen(QColor(0x0B, 0x0D, 0x10), 1.0));
    p.setBrush(face);
    p.drawRoundedRect(QRectF(0.5, 0.5, w - 1.0, h - 1.0), 4, 4);
    const QColor ink = latched ? QColor(0xF4, 0xD0, 0x68) : QColor(0x9A, 0xA2, 0xAC);
    p.setPen(QPen(ink, 1.4));
    p.setBrush(Qt::NoBrush);
    const double y = *ways ? 2.5 : 5.0;
    p.drawRoundedRect(QRectF(5, y, 11, 6), 3, 3);
    p.drawRoundedRect(QRectF(13, y, 11, 6), 3, 3);
    if (*ways) {
        p.setFont(ArtFace(7, 700, false));
        p.setPen(ink);
        p.drawText(QRect(0, 8, w, 8), Qt::AlignCenter, QString::fromLatin1(ways));
    }
    return img;
}

}  // namespace

std::vector<SDrawnImage> DrawSpeakerPlanArt()
{
    std::vector<SDrawnImage> out;
    auto png = [&out](unsigned id, QImage img) { out.push_back({"PNG", id, std::move(img)}); };
    struct SIcon {
        unsigned base;
        ESpeaker kind;
        int w, h;
    };
    // Left and right ways, centre ways, subwoofers (mono, left, right).
    const SIcon icons[] = {
        {7100, ESpeaker::tweeter, 15, 16},  {7103, ESpeaker::midrange, 15, 16}, {7106, ESpeaker::woofer, 15, 16},
        {7110, ESpeaker::tweeter, 15, 16},  {7113, ESpeaker::midrange, 15, 16}, {7116, ESpeaker::woofer, 15, 16},
        {7120, ESpeaker::centre, 15, 21},   {7123, ESpeaker::centre, 15, 21},   {582, ESpeaker::sub, 15, 21},
        {585, ESpeaker::sub, 15, 21},       {588, ESpeaker::sub, 15, 21},
    };
    for (const SIcon& i : icons)
        for (int look = 0; look < 3; ++look)
            png(i.base + static_cast<unsigned>(look), Speaker(i.kind, i.w, i.h, look));

    // Link buttons: base image and the ways of its group.
    struct SLink {
        unsigned base;
        const char* ways;
    };
    const SLink links[] = {
        {7330, ""},    {7340, "T-M-W"}, {7350, "T-M-W"}, {7360, ""},    {7370, ""},    {7380, ""},
        {7390, "T-W"}, {7400, "T-M"},   {7410, "M-W"},   {7420, "T-W"}, {7430, "T-M"}, {7440, "M-W"},
    };
    for (const SLink& l : links)
        for (int look = 0; look < 3; ++look) {
            png(l.base + static_cast<unsigned>(look), LinkButton(l.ways, look, false));
            png(l.base + 3 + static_cast<unsigned>(look), LinkButton(l.ways, look, true));
        }

    return out;
}
