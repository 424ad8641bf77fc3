// The launcher's pictures: its backgrounds (131 Chinese, 132 English, 600 x
// 460, of which the dialog shows the top 425 rows), one key per editor with
// the editor's name (normal, and lit for hover and pressed), and the bar's
// tile 141 (191 x 10, shaded top to bottom only, so copies meet seamlessly).
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "DrawnImages.h"

namespace {

// Paints the launcher's pictures at run time with QPainter and returns them as one list under the
// set name "LAUNCHER/#2". DrawLauncherArt is the entry point: it calls a helper per kind of
// picture, and each helper builds and returns its own opaque image. The helpers share no mutable
// state, but the background's key band and the keys' corners must keep the same colour. Text is
// drawn with fonts from ArtFace, so Qt's GUI application object has to exist first.
constexpr int kLauncherBackW = 600, kLauncherBackH = 460;

// The band behind the dialog's row of keys.
const QRect kLauncherKeyBand(0, 360, 600, 60);

QImage LauncherBackground(bool chinese)
{
    QImage img(kLauncherBackW, kLauncherBackH, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, kLauncherBackH);
    g.setColorAt(0.0, QColor(0x2E, 0x34, 0x3C));
    g.setColorAt(0.6, QColor(0x1A, 0x1E, 0x24));
    g.setColorAt(1.0, QColor(0x10, 0x12, 0x16));
    p.fillRect(img.rect(), g);
    // A faint response curve across the middle.
    QPainterPath curve;
    curve.moveTo(0, 200);
    // The two segments join smoothly at (330, 190) because the control points on either side lie
    // opposite each other: (240, 260) is 90 left and 70 down, (420, 120) is 90 right and 70 up.
    curve.cubicTo(150, 120, 240, 260, 330, 190);
    curve.cubicTo(420, 120, 500, 230, 600, 170);
    p.setPen(QPen(QColor(0x3C, 0x8C, 0xC8, 110), 3));
    p.drawPath(curve);
    p.setPen(QPen(QColor(0xFF, 0x8C, 0x28, 90), 2));
    p.drawPath(curve.translated(0, 24));
    // Title and prompt.
    p.setPen(QColor(0xE8, 0xEC, 0xF0));
    p.setFont(ArtFace(chinese ? 30 : 28, 700, chinese));
    p.drawText(QRect(0, 40, kLauncherBackW, 44), Qt::AlignCenter,
               chinese ? QStringLiteral("音频处理器编辑器") : QStringLiteral("Audio Processor Editors"));
    p.setPen(QColor(0xA8, 0xB2, 0xBE));
    p.setFont(ArtFace(chinese ? 16 : 15, 400, chinese));
    p.drawText(QRect(0, 320, kLauncherBackW, 30), Qt::AlignCenter,
               chinese ? QStringLiteral("请选择要启动的编辑器") : QStringLiteral("Choose the editor to start"));
    // With smoothing left on, the one-pixel line below would blur over two rows.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(kLauncherKeyBand, QColor(0x0C, 0x0E, 0x11));
    p.setPen(QColor(0x3A, 0x42, 0x4C));
    p.drawLine(kLauncherKeyBand.topLeft(), kLauncherKeyBand.topRight());
    return img;
}

// The name is neither shrunk nor wrapped, so the caller must pass a width that holds it at 13
// pixels bold.
QImage LauncherKey(int width, const char* name, bool lit)
{
    QImage img(width, 34, QImage::Format_RGB32);
    img.fill(QColor(0x0C, 0x0E, 0x11));  // the key band behind the corners
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 34);
    g.setColorAt(0.0, lit ? QColor(0xFF, 0xA0, 0x40) : QColor(0x4A, 0x54, 0x60));
    g.setColorAt(1.0, lit ? QColor(0xC0, 0x58, 0x10) : QColor(0x26, 0x2C, 0x34));
    p.setBrush(g);
    p.setPen(QPen(lit ? QColor(0xFF, 0xD0, 0x90) : QColor(0x70, 0x7C, 0x8A), 1));
    // The half-pixel inset centres the one-pixel outline on the outer pixels: at width 112 it runs
    // from 0.5 to 111.5 and stays whole inside the image.
    p.drawRoundedRect(QRectF(0.5, 0.5, width - 1, 33), 6, 6);
    p.setPen(lit ? QColor(0x20, 0x10, 0x00) : QColor(0xE8, 0xEC, 0xF0));
    p.setFont(ArtFace(13, 700, false));
    p.drawText(img.rect(), Qt::AlignCenter, QString::fromUtf8(name));
    return img;
}

QImage LauncherTile()
{
    QImage img(191, 10, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, 10);
    g.setColorAt(0.0, QColor(0xA8, 0xE0, 0xFF));
    g.setColorAt(0.5, QColor(0x30, 0x9C, 0xE8));
    g.setColorAt(1.0, QColor(0x14, 0x5A, 0x96));
    p.fillRect(img.rect(), g);
    return img;
}

}  // namespace

std::vector<SDrawnImage> DrawLauncherArt()
{
    std::vector<SDrawnImage> out;
    out.push_back({"LAUNCHER/#2", 131, LauncherBackground(true)});
    out.push_back({"LAUNCHER/#2", 132, LauncherBackground(false)});
    // Each key takes two ids, normal and the next one up for lit. W740 uses 139 and 140, and 141
    // is the tile, so DSP827A starts at 142.
    const struct {
        unsigned normal;
        int width;
        const char* name;
    } keys[] = {
        {133, 112, "DSP827A2"}, {135, 88, "DSP827"}, {137, 96, "DSP QE305"}, {139, 60, "W740"}, {142, 88, "DSP827A"},
    };
    for (const auto& k : keys) {
        out.push_back({"LAUNCHER/#2", k.normal, LauncherKey(k.width, k.name, false)});
        out.push_back({"LAUNCHER/#2", k.normal + 1, LauncherKey(k.width, k.name, true)});
    }
    out.push_back({"LAUNCHER/#2", 141, LauncherTile()});
    return out;
}
