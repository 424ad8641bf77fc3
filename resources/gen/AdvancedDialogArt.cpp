// The advanced settings dialog's backgrounds (English 788, Chinese 789):
// a dark panel whose labels stand beside the dialog's controls. The places
// are the template's, in pixels (6 x 13 dialog base units). The five
// setting fields are labelled by their unit and range.
#include <QLinearGradient>
#include <QPainter>

#include "DrawnImages.h"

namespace {

constexpr int kWidth = 888, kHeight = 333;
const QColor kTop(0x2A, 0x2F, 0x36), kBottom(0x15, 0x18, 0x1C);
const QColor kEdge(0x50, 0x58, 0x62), kDark(0x0B, 0x0D, 0x10);
const QColor kInk(0xC8, 0xCE, 0xD6), kTitle(0x8F, 0xC4, 0xF2);

struct STexts {
    const char* source;
    const char* settings;
    const char* network;
    const char* address;
    const char* port;
    const char* outputs;
    const char* curve;
    const char* attack;
    const char* release;
    const char* threshold;
};
const STexts kEnglish{"INPUT SOURCE", "SETTINGS", "NETWORK", "IP", "Port", "OUTPUTS", "LIMITER",
                      "Attack", "Release", "Threshold"};
const STexts kChinese{"输入源", "设置", "网络", "地址", "端口", "输出", "限幅器", "启动时间", "释放时间", "门限"};

// A sunken well with its title above it.
void Well(QPainter& p, const QRect& r, const char* title, bool cjk)
{
    p.fillRect(r, QColor(0x12, 0x15, 0x19));
    p.setPen(kDark);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(kEdge);
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p.setFont(ArtFace(cjk ? 12 : 11, 700, cjk));
    p.setPen(kTitle);
    p.drawText(QRect(r.left(), r.top() - 18, r.width(), 16), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromUtf8(title));
}

void Label(QPainter& p, const QRect& r, const char* text, bool cjk, int align)
{
    p.setFont(ArtFace(cjk ? 12 : 11, 400, cjk));
    p.setPen(kInk);
    p.drawText(r, align | Qt::AlignVCenter, QString::fromUtf8(text));
}

QImage Background(bool cjk)
{
    const STexts& t = cjk ? kChinese : kEnglish;
    QImage img(kWidth, kHeight, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, kHeight);
    g.setColorAt(0.0, kTop);
    g.setColorAt(1.0, kBottom);
    p.fillRect(img.rect(), g);
    p.setPen(kEdge);
    p.drawRect(0, 0, kWidth - 1, kHeight - 1);

    // Titles over the source key, the settings, the network fields.
    p.setPen(kTitle);
    p.setFont(ArtFace(cjk ? 12 : 11, 700, cjk));
    p.drawText(QRect(12, 4, 200, 18), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(t.source));
    p.drawText(QRect(12, 42, 200, 16), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(t.settings));
    p.drawText(QRect(12, 204, 200, 18), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(t.network));

    // The five setting fields (x 142, 13 px high), by unit and range.
    struct SRow {
        int y;
        const char* text;
    };
    for (const SRow& r : {SRow{60, "-120 ... 0 dBu"}, SRow{81, "-120 ... 0 dB"}, SRow{104, "2 ... 30 s"},
                          SRow{156, "0.00 ... 1.00 s"}, SRow{177, "OFF, -120 ... -20 dBu"}}) {
        p.fillRect(QRect(140, r.y - 2, 56, 17), QColor(0x12, 0x15, 0x19));
        Label(p, QRect(12, r.y - 2, 124, 17), r.text, false, Qt::AlignRight);
    }
    // Address and port.
    p.fillRect(QRect(82, 225, 113, 20), QColor(0x12, 0x15, 0x19));
    p.fillRect(QRect(82, 249, 83, 17), QColor(0x12, 0x15, 0x19));
    Label(p, QRect(12, 225, 66, 20), t.address, cjk, Qt::AlignRight);
    Label(p, QRect(12, 249, 66, 17), t.port, cjk, Qt::AlignRight);

    // The output list and the curve stand in wells; the limiter fields
    // below them carry their names above.
    Well(p, QRect(223, 24, 203, 160), t.outputs, cjk);
    Well(p, QRect(436, 24, 196, 160), t.curve, cjk);
    struct SField {
        int x;
        const char* text;
    };
    for (const SField& f : {SField{223, t.attack}, SField{349, t.release}, SField{478, t.threshold},
                            SField{579, t.threshold}}) {
        p.fillRect(QRect(f.x - 2, 204, 58, 17), QColor(0x12, 0x15, 0x19));
        Label(p, QRect(f.x - 2, 186, 100, 16), f.text, cjk, Qt::AlignLeft);
    }
    Label(p, QRect(535, 204, 40, 17), "dBu", false, Qt::AlignLeft);
    Label(p, QRect(636, 204, 40, 17), "Vpp", false, Qt::AlignLeft);
    return img;
}

}  // namespace

std::vector<SDrawnImage> DrawAdvancedDialogArt()
{
    return {{"#2", 788, Background(false)}, {"#2", 789, Background(true)}};
}
