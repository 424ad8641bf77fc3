// The W740 output bars' backgrounds: one set per output, a panel with the
// output's name on the left (the role and on buttons stand on its right),
// lit by state: normal 400+i, hover 420+i, selected 410+i, disabled 633+i,
// linked 2770+i and linked while hovered 2780+i. Each is the bar's size,
// 192 x 29 pixels: low enough for all eight to stand in a column beside the
// output page's bands, narrow enough to end inside the page (the bars stand
// at x 1055 of its 1248 pixels) while holding the on button (to x 187).
#include <string>

#include <QLinearGradient>
#include <QPainter>

#include "DrawnImages.h"

namespace {

struct SBarState {
    unsigned firstId;
    QColor top, bottom, edge, ink;
};

const SBarState kBarStates[] = {
    {400, QColor(0x2C, 0x33, 0x3C), QColor(0x1A, 0x1E, 0x24), QColor(0x4A, 0x54, 0x60), QColor(0xB4, 0xBC, 0xC6)},
    {420, QColor(0x3A, 0x45, 0x52), QColor(0x24, 0x2B, 0x34), QColor(0x6A, 0x78, 0x88), QColor(0xFF, 0x66, 0x00)},
    {410, QColor(0x1E, 0x5A, 0x8C), QColor(0x12, 0x36, 0x56), QColor(0x4C, 0xA6, 0xE8), QColor(0xFF, 0xFF, 0xFF)},
    {633, QColor(0x4A, 0x4C, 0x50), QColor(0x4A, 0x4C, 0x50), QColor(0x5C, 0x5E, 0x62), QColor(0x80, 0x84, 0x88)},
    {2770, QColor(0x5A, 0x44, 0x1A), QColor(0x36, 0x28, 0x0E), QColor(0xC8, 0x8C, 0x28), QColor(0xF0, 0xD8, 0xA8)},
    {2780, QColor(0x78, 0x5A, 0x22), QColor(0x4A, 0x36, 0x12), QColor(0xF0, 0xB0, 0x40), QColor(0xFF, 0xFF, 0xFF)},
};

constexpr int kBarWidth = 192;
constexpr int kBarHeight = 29;

QImage Bar(const SBarState& s, int output)
{
    QImage img(kBarWidth, kBarHeight, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, kBarHeight);
    g.setColorAt(0.0, s.top);
    g.setColorAt(1.0, s.bottom);
    p.fillRect(img.rect(), g);
    // A stripe in the state's edge colour down the left, and a frame.
    p.fillRect(QRect(0, 0, 5, kBarHeight), s.edge);
    p.setPen(s.edge);
    p.drawRect(0, 0, kBarWidth - 1, kBarHeight - 1);
    p.setPen(s.ink);
    p.setFont(ArtFace(12, 700, false));
    p.drawText(QRect(8, 0, 40, kBarHeight), Qt::AlignVCenter | Qt::AlignLeft,
               QString::fromStdString("CH" + std::to_string(output + 1)));
    return img;
}

}  // namespace

std::vector<SDrawnImage> DrawW740BarArt()
{
    std::vector<SDrawnImage> out;
    for (const SBarState& s : kBarStates)
        for (int i = 0; i < 8; ++i)
            out.push_back({"W740/#2", s.firstId + static_cast<unsigned>(i), Bar(s, i)});
    return out;
}
