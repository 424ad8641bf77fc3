// The level and delay page's pictures: the page backgrounds (English 523,
// Chinese 7030), the master and music faders, the music selectors, the
// master switch, the speaker-role labels, the link indicator and the delay
// unit buttons.
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "DrawnImages.h"

namespace {

const QColor kTop(0x2A, 0x2F, 0x36), kBottom(0x15, 0x18, 0x1C), kMid(0x20, 0x24, 0x2A);
const QColor kEdge(0x50, 0x58, 0x62), kDark(0x0B, 0x0D, 0x10);
const QColor kInk(0xC8, 0xCE, 0xD6);

struct STexts {
    const char* delay;
    const char* master;
    const char* music;
    const char* output;
    const char* front;
    const char* rear;
};
const STexts kEnglish{"SPEAKER DELAY", "MASTER", "MUSIC INPUT", "OUTPUT", "FRONT", "REAR"};
const STexts kChinese{"扬声器延时", "总音量", "音乐输入", "输出", "前", "后"};

// A framed panel with its title set into the top edge.
void Panel(QPainter& p, const QRect& r, const char* title, bool cjk)
{
    QLinearGradient g(0, r.top(), 0, r.bottom());
    g.setColorAt(0.0, QColor(0x24, 0x29, 0x30));
    g.setColorAt(1.0, QColor(0x18, 0x1B, 0x20));
    p.fillRect(r, g);
    p.setPen(kEdge);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(kDark);
    p.drawRect(r.adjusted(1, 1, -2, -2));
    const QFont f = ArtFace(cjk ? 12 : 11, 700, cjk);
    p.setFont(f);
    const QString text = QString::fromUtf8(title);
    const int w = QFontMetrics(f).horizontalAdvance(text) + 12;
    p.fillRect(r.left() + 10, r.top() - 1, w, 3, kBottom);
    p.setPen(QColor(0x8F, 0xC4, 0xF2));
    p.drawText(QRect(r.left() + 10, r.top() - 8, w, 16), Qt::AlignCenter, text);
}

// The plan of the car seen from above, under the delay fields.
void Plan(QPainter& p, const QRect& r, const STexts& t, bool cjk)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body(r.left() + 70, r.top() + 40, r.width() - 140, r.height() - 70);
    p.setPen(QPen(QColor(0x5A, 0x66, 0x73), 2.0));
    p.setBrush(QColor(0x1C, 0x20, 0x26));
    p.drawRoundedRect(body, 60, 60);
    // Windscreen, seats and rear window.
    p.setPen(QPen(QColor(0x3E, 0x48, 0x54), 2.0));
    p.setBrush(Qt::NoBrush);
    const double cx = body.center().x();
    p.drawArc(QRectF(body.left() + 20, body.top() + 40, body.width() - 40, 80), 20 * 16, 140 * 16);
    p.drawArc(QRectF(body.left() + 30, body.bottom() - 110, body.width() - 60, 70), 200 * 16, 140 * 16);
    p.setBrush(QColor(0x26, 0x2C, 0x34));
    for (int row = 0; row < 2; ++row)
        for (int side = 0; side < 2; ++side) {
            const double x = side ? cx + 18 : cx - 18 - 70;
            const double y = body.top() + 130 + row * 120;
            p.drawRoundedRect(QRectF(x, y, 70, 80), 12, 12);
        }
    p.restore();
    p.setPen(QColor(0x6A, 0x74, 0x80));
    p.setFont(ArtFace(cjk ? 12 : 11, 400, cjk));
    p.drawText(QRect(r.left(), r.top() + 14, r.width(), 16), Qt::AlignCenter, QString::fromUtf8(t.front));
    p.drawText(QRect(r.left(), r.bottom() - 26, r.width(), 16), Qt::AlignCenter, QString::fromUtf8(t.rear));
}

// A page's ground: the panel gradient with its fine rack lines.
void PageGround(QPainter& p, const QImage& img)
{
    QLinearGradient g(0, 0, 0, img.height());
    g.setColorAt(0.0, kTop);
    g.setColorAt(1.0, kBottom);
    p.fillRect(img.rect(), g);
    p.setPen(QColor(0x1F, 0x23, 0x28));
    for (int y = 24; y < img.height(); y += 24)
        p.drawLine(0, y, img.width() - 1, y);
}

QImage LevelPageBackground(bool cjk)
{
    const STexts& t = cjk ? kChinese : kEnglish;
    QImage img(1248, 652, QImage::Format_RGB32);
    QPainter p(&img);
    PageGround(p, img);

    const QRect plan(12, 14, 440, 626);
    Panel(p, plan, t.delay, cjk);
    Plan(p, plan.adjusted(0, 150, 0, -20), t, cjk);
    Panel(p, QRect(316, 10, 164, 190), t.master, cjk);
    Panel(p, QRect(490, 10, 748, 190), t.music, cjk);
    Panel(p, QRect(470, 208, 768, 392), t.output, cjk);
    // Separators between the strips' columns.
    p.setPen(QColor(0x12, 0x15, 0x19));
    for (int i = 1; i < 8; ++i)
        p.drawLine(476 + i * 94, 236, 476 + i * 94, 590);
    p.setPen(kEdge);
    p.drawRect(0, 0, img.width() - 1, img.height() - 1);
    return img;
}

// W740's level and input pages: framed panels where its templates put the
// groups (pixels of the page's client area), nothing else of line A's plan.
struct SW740Panel {
    QRect area;
    const char* english;
    const char* chinese;
};
const SW740Panel kW740LevelPanels[] = {
    {QRect(30, 50, 842, 318), "OUTPUT", "输出"},
    {QRect(878, 10, 362, 358), "SPEAKER DELAY", "扬声器延时"},
    {QRect(30, 380, 1070, 262), "MUSIC INPUT", "音乐输入"},
    {QRect(1108, 380, 132, 262), "MASTER", "总音量"},
};
const SW740Panel kW740InputPanels[] = {
    {QRect(6, 226, 902, 186), "EQUALIZER", "均衡器"},
    {QRect(914, 226, 130, 186), "EQ", "均衡"},
    {QRect(1060, 30, 180, 100), "MODE", "模式"},
    {QRect(1060, 172, 180, 240), "SOURCE", "音源"},  // its six keys reach y 401
    {QRect(1060, 452, 180, 126), "CHANNELS", "声道"},
    {QRect(904, 452, 150, 170), "INPUT", "输入"},  // around the source badge and the selected input
};

template <std::size_t N>
QImage W740PageBackground(const SW740Panel (&panels)[N], bool cjk)
{
    QImage img(1248, 652, QImage::Format_RGB32);
    QPainter p(&img);
    PageGround(p, img);
    for (const SW740Panel& panel : panels)
        Panel(p, panel.area, cjk ? panel.chinese : panel.english, cjk);
    p.setPen(kEdge);
    p.drawRect(0, 0, img.width() - 1, img.height() - 1);
    return img;
}

// A fader's channel: ticks on the left, a sunken groove under the knob's
// travel (centred at grooveX).
QImage Channel(int w, int h, int grooveX)
{
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.fillRect(img.rect(), kMid);
    p.fillRect(grooveX - 2, 5, 5, h - 9, kDark);
    p.fillRect(grooveX - 1, 6, 3, h - 11, QColor(0x12, 0x15, 0x19));
    p.fillRect(grooveX + 3, 5, 1, h - 9, QColor(0x4F, 0x58, 0x62));
    const int top = 5, bottom = h - 8;
    for (int i = 0; i <= 10; ++i) {
        const int y = top + (bottom - top) * i / 10;
        const int len = (i % 5 == 0) ? 12 : 7;
        p.fillRect(grooveX - 14 - len, y, len, 1, QColor(0x8C, 0x94, 0x9E));
    }
    return img;
}

// A knob: key colour (magenta) in the corners only, no smoothing.
QImage Thumb(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(255, 0, 255));
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0.0, QColor(0xD4, 0xDA, 0xE2));
    g.setColorAt(1.0, QColor(0x70, 0x77, 0x80));
    p.fillRect(1, 0, w - 2, h, g);
    p.fillRect(0, 1, w, h - 2, g);
    p.fillRect(2, h / 2, w - 4, 1, QColor(0x20, 0x24, 0x2A));
    return img;
}

// A captioned button face. look: 0 normal, 1 hover, 2 selected (blue),
// 3 selected while the processor chose the source (amber), 4 disabled.
QImage LevelPageFace(int w, int h, const char* caption, bool cjk, int look)
{
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    QColor top(0x3C, 0x44, 0x4E), bottom(0x23, 0x28, 0x2F), ink = kInk;
    switch (look) {
    case 1: top = QColor(0x4A, 0x54, 0x60); ink = QColor(0xFF, 0x66, 0x00); break;
    case 2: top = QColor(0x3F, 0x8C, 0xD8); bottom = QColor(0x1A, 0x4C, 0x86); ink = Qt::white; break;
    case 3: top = QColor(0xE8, 0x9A, 0x2C); bottom = QColor(0xA0, 0x5A, 0x0C); ink = Qt::white; break;
    case 4: top = bottom = QColor(0x30, 0x34, 0x3A); ink = QColor(0xD2, 0xD2, 0xD2); break;
    default: break;
    }
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0.0, top);
    g.setColorAt(1.0, bottom);
    p.fillRect(img.rect(), g);
    p.setPen(kDark);
    p.drawRect(0, 0, w - 1, h - 1);
    const QString text = QString::fromUtf8(caption);
    int px = cjk ? 11 : 10;
    QFont f = ArtFace(px, cjk ? 400 : 700, cjk);
    while (px > 7 && QFontMetrics(f).horizontalAdvance(text) > w - 4)
        f = ArtFace(--px, cjk ? 400 : 700, cjk);
    p.setFont(f);
    p.setPen(ink);
    p.drawText(QRect(0, 0, w, h), Qt::AlignCenter, text);
    return img;
}

// Two links of a chain, lit: links are in force.
QImage LinkIndicator()
{
    QImage img(30, 11, QImage::Format_RGB32);
    img.fill(QColor(0x18, 0x1B, 0x20));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xF4, 0xD0, 0x68), 2.0));
    p.drawRoundedRect(QRectF(3, 2.5, 14, 6), 3, 3);
    p.drawRoundedRect(QRectF(13, 2.5, 14, 6), 3, 3);
    return img;
}

const char* const kRoleEnglish[25] = {
    "NULL", "FL-Tweeter", "FL-Midrange", "FL-Woofer", "FL-M & T", "FL-M & WF", "FL-Full",
    "FR-Tweeter", "FR-Midrange", "FR-Woofer", "FR-M & T", "FR-M & WF", "FR-Full",
    "RL-Tweeter", "RL-Woofer", "RL-Full", "RR-Tweeter", "RR-Woofer", "RR-Full",
    "C-Tweeter", "C-Woofer", "C-Full", "L-Subwoofer", "R-Subwoofer", "Subwoofer"};
const char* const kRoleChinese[25] = {
    "空", "前置左高频", "前置左中频", "前置左低频", "前置左中高频", "前置左中低频", "前置左全频",
    "前置右高频", "前置右中频", "前置右低频", "前置右中高频", "前置右中低频", "前置右全频",
    "后置左高频", "后置左低频", "后置左全频", "后置右高频", "后置右低频", "后置右全频",
    "中置高频", "中置低频", "中置全频", "左超低频", "右超低频", "超低频"};

const char* const kMusicEnglish[6] = {"DIGITAL", "HIGH LEVEL", "BLUETOOTH", "AUX1", "AUX2", "AUX3"};
const char* const kMusicChinese[6] = {"数字输入", "高电平", "蓝牙", "辅助1", "辅助2", "辅助3"};

}  // namespace

std::vector<SDrawnImage> DrawLevelPageArt()
{
    std::vector<SDrawnImage> out;
    auto bmp = [&out](unsigned id, QImage img) { out.push_back({"#2", id, std::move(img)}); };
    bmp(523, LevelPageBackground(false));
    bmp(7030, LevelPageBackground(true));
    // Master fader: knob margin 25; music faders: margin 38. Active knob 282.
    bmp(357, Channel(50, 124, 25 + 11));
    bmp(358, Thumb(22, 11));
    bmp(388, Channel(64, 124, 38 + 11));
    bmp(387, Thumb(22, 11));
    bmp(710, LinkIndicator());
    for (unsigned r = 0; r < 25; ++r) {
        bmp(4200 + r, LevelPageFace(60, 23, kRoleEnglish[r], false, 4));
        bmp(4230 + r, LevelPageFace(60, 23, kRoleChinese[r], true, 4));
    }
    // Selectors: normal, hover, selected, selected with the processor's
    // source, at +0, +10, +20, +30.
    for (unsigned n = 0; n < 6; ++n) {
        const int w = n == 5 ? 95 : 63;
        for (unsigned look = 0; look < 4; ++look) {
            bmp(4810 + n + 10 * look, LevelPageFace(w, 16, kMusicEnglish[n], false, static_cast<int>(look)));
            bmp(4850 + n + 10 * look, LevelPageFace(w, 16, kMusicChinese[n], true, static_cast<int>(look)));
        }
    }
    // Master switch: off normal, hover, pressed, then on.
    static const int kSwitchLook[6] = {0, 1, 1, 2, 2, 2};
    for (unsigned i = 0; i < 6; ++i) {
        bmp(4890 + i, LevelPageFace(29, 16, i < 3 ? "OFF" : "ON", false, kSwitchLook[i]));
        bmp(4900 + i, LevelPageFace(29, 16, i < 3 ? "关" : "开", true, kSwitchLook[i]));
    }
    // Delay unit buttons: normal, hover, pressed per unit (English 4320..,
    // Chinese 4330..); the output page's shared faces 4340 (hover),
    // 4341 (normal), 4342 (pressed and latched), captioned by its background.
    static const char* const kUnitEn[3] = {"ms", "cm", "inch"};
    static const char* const kUnitCn[3] = {"毫秒", "厘米", "英寸"};
    for (unsigned u = 0; u < 3; ++u)
        for (unsigned look = 0; look < 3; ++look) {
            bmp(4320 + 3 * u + look, LevelPageFace(75, 15, kUnitEn[u], false, static_cast<int>(look)));
            bmp(4330 + 3 * u + look, LevelPageFace(75, 15, kUnitCn[u], true, static_cast<int>(look)));
        }
    bmp(4340, LevelPageFace(36, 18, "", false, 1));
    bmp(4341, LevelPageFace(36, 18, "", false, 0));
    bmp(4342, LevelPageFace(36, 18, "", false, 2));
    return out;
}

std::vector<SDrawnImage> DrawW740PageArt()
{
    std::vector<SDrawnImage> out = {{"W740/#2", 523, W740PageBackground(kW740LevelPanels, false)},
                                    {"W740/#2", 7030, W740PageBackground(kW740LevelPanels, true)},
                                    {"W740/#2", 383, W740PageBackground(kW740InputPanels, false)},
                                    {"W740/#2", 389, W740PageBackground(kW740InputPanels, true)}};
    // The delay unit keys stand at x 1181 of the level page, near the delay
    // panel's right side (x 1239): narrower faces keep them inside it.
    static const char* const kUnitEn[3] = {"ms", "cm", "inch"};
    static const char* const kUnitCn[3] = {"毫秒", "厘米", "英寸"};
    constexpr int kUnitKeyWidth = 54;
    for (unsigned u = 0; u < 3; ++u)
        for (unsigned look = 0; look < 3; ++look) {
            out.push_back({"W740/#2", 4320 + 3 * u + look,
                           LevelPageFace(kUnitKeyWidth, 15, kUnitEn[u], false, static_cast<int>(look))});
            out.push_back({"W740/#2", 4330 + 3 * u + look,
                           LevelPageFace(kUnitKeyWidth, 15, kUnitCn[u], true, static_cast<int>(look))});
        }
    return out;
}

void DrawArtPanel(QPainter& p, const QRect& r, const char* title, bool cjk)
{
    Panel(p, r, title, cjk);
}

void DrawArtGround(QPainter& p, const QImage& img)
{
    PageGround(p, img);
}
