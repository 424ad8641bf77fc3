// Line B's pictures drawn outside the main table:
// - DSP827's form keys captioned by language: the command keys, the delay
//   manager key, polarity, the link keys, the output name keys and the
//   channel keys;
// - the delay manager's background (a car seen from above with its six
//   loudspeakers), its position, file, OK, Cancel and unit keys;
// - DSP827A's own set, laid over DSP827's: its backgrounds with the seat map
//   at the left, its name keys, master fader track, seat-map channel keys
//   and the strips' keys at their smaller places.
// Each key is the size its control takes in its template, as the platform
// maps the template's dialog units (the keys size themselves to their
// pictures).
#include <string>
#include <vector>

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include "DrawnImages.h"

namespace {

// Pixels per 4 horizontal and 8 vertical dialog units of a template's font:
// Arial 8 for the main form, the System font for the delay manager.
struct SLbaFont {
    int x, y;
};
constexpr SLbaFont kLbaFormFont{6, 13};
constexpr SLbaFont kLbaSystemFont{8, 16};

// Rounded to the nearest pixel, halves up, as the platform maps units.
QSize LbaPixels(SLbaFont font, int cx, int cy)
{
    return QSize((cx * font.x + 2) / 4, (cy * font.y + 4) / 8);
}

QPoint LbaPlace(SLbaFont font, int x, int y)
{
    const QSize s = LbaPixels(font, x, y);
    return QPoint(s.width(), s.height());
}

const QColor kLbaInk(0xC8, 0xCE, 0xD6), kLbaEdge(0x50, 0x58, 0x62), kLbaDark(0x0B, 0x0D, 0x10);
const QColor kLbaAccent(0x8F, 0xC4, 0xF2), kLbaLine(0x5A, 0x66, 0x73), kLbaBody(0x1C, 0x20, 0x26);

// A caption in both languages.
struct SLbaWords {
    const char* en;
    const char* cn;
};

const SLbaWords kLbaOutputNames[6] = {{"FL", "左前"}, {"FR", "右前"},   {"SL", "左后"},
                                      {"SR", "右后"}, {"Center", "中置"}, {"ULF", "超低音"}};

void LbaAdd(std::vector<SDrawnImage>& out, const char* set, unsigned id, QImage image)
{
    out.push_back({std::string(set) + "/#2", id, std::move(image)});
}

// A key in one of the table's looks, captioned in its language; state
// (normal, under the pointer, pressed) for the captioned keys.
QImage LbaKey(EArtFace face, QSize size, const SLbaWords& words, bool chinese, int state = 0)
{
    return DrawArtFace(face, size.width(), size.height(), words.en, words.cn, chinese, state);
}

// Keys that select an output or a channel: on, off, off under the pointer.
void LbaSelectKeys(std::vector<SDrawnImage>& out, const char* set, unsigned on, unsigned off, unsigned offHover,
                   QSize size, const SLbaWords& words, bool chinese)
{
    LbaAdd(out, set, on, LbaKey(EArtFace::toggleOn, size, words, chinese));
    LbaAdd(out, set, off, LbaKey(EArtFace::toggleOff, size, words, chinese));
    LbaAdd(out, set, offHover, LbaKey(EArtFace::toggleOffHot, size, words, chinese));
}

// The output name keys of both languages (English 323+n on, 303+n off,
// 313+n off under the pointer; Chinese 423+n, 403+n, 413+n).
void LbaNameKeys(std::vector<SDrawnImage>& out, const char* set, QSize size)
{
    for (unsigned n = 0; n < 6; ++n) {
        LbaSelectKeys(out, set, 323 + n, 303 + n, 313 + n, size, kLbaOutputNames[n], false);
        LbaSelectKeys(out, set, 423 + n, 403 + n, 413 + n, size, kLbaOutputNames[n], true);
    }
}

// The channel keys "CH1".."CH6": 8950+n on, 8930+n off, 8940+n under the
// pointer, one size per key.
void LbaChannelKeys(std::vector<SDrawnImage>& out, const char* set, const QSize (&sizes)[6])
{
    for (unsigned n = 0; n < 6; ++n) {
        const std::string caption = "CH" + std::to_string(n + 1);
        LbaSelectKeys(out, set, 8950 + n, 8930 + n, 8940 + n, sizes[n], {caption.c_str(), ""}, false);
    }
}

// The hidden delay manager key is narrow: its word stands upright, a
// character a line.
QImage LbaUprightKey(QSize size, const SLbaWords& words, bool chinese, int state)
{
    QImage img = LbaKey(EArtFace::formKey, size, {"", ""}, chinese, state);
    QPainter p(&img);
    p.setPen(state ? QColor(Qt::white) : QColor(0xD8, 0xDE, 0xE6));
    const QString text = QString::fromUtf8(chinese ? words.cn : words.en);
    p.setFont(ArtFace(chinese ? 9 : 7, chinese ? 400 : 700, chinese));
    const int line = size.height() / static_cast<int>(text.size());
    for (int i = 0; i < text.size(); ++i)
        p.drawText(QRect(0, i * line + (size.height() - line * static_cast<int>(text.size())) / 2, size.width(), line),
                   Qt::AlignCenter, text.mid(i, 1));
    return img;
}

// A two-state key whose caption is set in the largest face, from the
// table's own down to 7 pixels, that leaves a pixel either side inside
// the frame: the small keys of the seat-map builds keep their words whole.
QImage LbaFittedKey(EArtFace face, QSize size, const SLbaWords& words, bool chinese)
{
    QImage img = LbaKey(face, size, {"", ""}, chinese);
    const QString text = QString::fromUtf8(chinese ? words.cn : words.en);
    QFont font;
    for (int pixels = chinese ? 10 : 9; pixels >= 7; --pixels) {
        font = ArtFace(pixels, chinese ? 400 : 700, chinese);
        if (QFontMetrics(font).horizontalAdvance(text) <= size.width() - 4)
            break;
    }
    QPainter p(&img);
    const bool lit = face != EArtFace::toggleOff && face != EArtFace::toggleOffHot;
    p.setPen(lit ? QColor(Qt::white) : face == EArtFace::toggleOffHot ? QColor(0xFF, 0x66, 0x00) : kLbaInk);
    p.setFont(font);
    p.drawText(QRect(0, 0, size.width(), size.height()), Qt::AlignCenter, text);
    return img;
}

// Polarity: inverted (on) lit amber, normal (off) plain. English on 3320,
// 3323 under the pointer, off 3322, 3321; Chinese 3324, 3327 and 3326, 3325.
void LbaPolarityKeys(std::vector<SDrawnImage>& out, const char* set, QSize size)
{
    const SLbaWords inverted{"Pol-", "反相"}, normal{"Pol+", "正相"};
    for (unsigned base : {3320u, 3324u}) {
        const bool cn = base == 3324;
        LbaAdd(out, set, base, LbaFittedKey(EArtFace::toggleAlert, size, inverted, cn));
        LbaAdd(out, set, base + 3, LbaFittedKey(EArtFace::toggleAlertHot, size, inverted, cn));
        LbaAdd(out, set, base + 2, LbaFittedKey(EArtFace::toggleOff, size, normal, cn));
        LbaAdd(out, set, base + 1, LbaFittedKey(EArtFace::toggleOffHot, size, normal, cn));
    }
}

// The link keys' words: outputs 1-2, 3-4 and all; the seat-map builds'
// keys are too small for the word "link" and say only which outputs.
const SLbaWords kLbaLinkWords[3] = {{"LINK 1-2", "联调 1-2"}, {"LINK 3-4", "联调 3-4"}, {"LINK ALL", "全部联调"}};
const SLbaWords kLbaShortLinkWords[3] = {{"1-2", "1-2"}, {"3-4", "3-4"}, {"ALL", "全部"}};

// The link keys, linked (on) and not: outputs 1-2 English 3330/3331,
// Chinese 3340/3341 (the hidden 5-6 key starts with the English pair); 3-4
// 3332/3333 and 3342/3343; all 3336/3337 and 3346/3347.
void LbaLinkKeys(std::vector<SDrawnImage>& out, const char* set, QSize size, const SLbaWords (&words)[3])
{
    const unsigned english[3] = {3330, 3332, 3336};
    for (unsigned k = 0; k < 3; ++k) {
        const unsigned en = english[k], cn = english[k] + 10;
        LbaAdd(out, set, en, LbaFittedKey(EArtFace::toggleOn, size, words[k], false));
        LbaAdd(out, set, en + 1, LbaFittedKey(EArtFace::toggleOff, size, words[k], false));
        LbaAdd(out, set, cn, LbaFittedKey(EArtFace::toggleOn, size, words[k], true));
        LbaAdd(out, set, cn + 1, LbaFittedKey(EArtFace::toggleOff, size, words[k], true));
    }
}

// DSP827's form keys (template 101 in Arial 8).
void LbaFormKeys(std::vector<SDrawnImage>& out)
{
    const char* set = "DSP827";
    // Program, System, Report, About: English 8720+c, under the pointer
    // 8730+c; Chinese 8700+c, 8710+c. Report's key is the smaller one.
    const SLbaWords commands[4] = {{"Program", "程序"}, {"System", "系统"}, {"Report", "报告"}, {"About", "关于"}};
    for (unsigned c = 1; c <= 4; ++c) {
        const QSize size = c == 3 ? LbaPixels(kLbaFormFont, 40, 12) : LbaPixels(kLbaFormFont, 50, 16);
        for (int state = 0; state < 2; ++state) {
            const unsigned step = state ? 10 : 0;
            LbaAdd(out, set, 8720 + c + step, LbaKey(EArtFace::formKey, size, commands[c - 1], false, state));
            LbaAdd(out, set, 8700 + c + step, LbaKey(EArtFace::formKey, size, commands[c - 1], true, state));
        }
    }
    // The delay manager key: English 3350, 3351 under the pointer; Chinese
    // 3352, 3353.
    const QSize delayKey = LbaPixels(kLbaFormFont, 10, 14);
    for (int state = 0; state < 2; ++state) {
        LbaAdd(out, set, 3350 + state, LbaUprightKey(delayKey, {"DLY", ""}, false, state));
        LbaAdd(out, set, 3352 + state, LbaUprightKey(delayKey, {"", "延时"}, true, state));
    }
    LbaPolarityKeys(out, set, LbaPixels(kLbaFormFont, 27, 12));
    LbaLinkKeys(out, set, LbaPixels(kLbaFormFont, 36, 14), kLbaLinkWords);
    // The name keys and the hidden channel keys share their place.
    const QSize strip = LbaPixels(kLbaFormFont, 54, 12);
    LbaNameKeys(out, set, strip);
    LbaChannelKeys(out, set, {strip, strip, strip, strip, strip, strip});
}

// ---- the delay manager (template 361: 270 x 228 units of the System font)

// A loudspeaker seen from the front: a cone in a ring, facing the cabin.
void LbaSpeaker(QPainter& p, QPointF centre, double radius)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kLbaAccent, 1.5));
    p.setBrush(QColor(0x12, 0x15, 0x19));
    p.drawEllipse(centre, radius, radius);
    p.setBrush(QColor(0x2D, 0x6A, 0xA6));
    p.drawEllipse(centre, radius * 0.55, radius * 0.55);
    p.setBrush(kLbaAccent);
    p.setPen(Qt::NoPen);
    p.drawEllipse(centre, radius * 0.2, radius * 0.2);
    p.restore();
}

void LbaCaption(QPainter& p, const QRect& r, const SLbaWords& words, bool chinese, int flags, int pixels = 12)
{
    p.setPen(kLbaAccent);
    p.setFont(ArtFace(chinese ? pixels + 1 : pixels, 700, chinese));
    p.drawText(r, flags, QString::fromUtf8(chinese ? words.cn : words.en));
}

// A line from an output's field to its loudspeaker.
void LbaLeader(QPainter& p, QPointF from, QPointF to)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kLbaLine, 1.0, Qt::DashLine));
    p.drawLine(from, to);
    p.restore();
}

// The car from above, front up: body, bonnet line, windscreen and rear
// window, the dashboard with the wheel, two front seats and the rear bench
// (the listening position keys stand on them).
void LbaCar(QPainter& p, const QRectF& body, double frontSeatsY, double benchY, const QRectF& seatKeys)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kLbaLine, 2.0));
    p.setBrush(kLbaBody);
    p.drawRoundedRect(body, body.width() * 0.28, body.width() * 0.28);
    p.setPen(QPen(QColor(0x3E, 0x48, 0x54), 2.0));
    p.setBrush(Qt::NoBrush);
    const double inset = body.width() * 0.12;
    // Windscreen above the front seats, rear window below the bench.
    p.drawArc(QRectF(body.left() + inset, frontSeatsY - 70, body.width() - 2 * inset, 60), 20 * 16, 140 * 16);
    p.drawArc(QRectF(body.left() + inset, benchY + 40, body.width() - 2 * inset, 50), 200 * 16, 140 * 16);
    p.setBrush(QColor(0x26, 0x2C, 0x34));
    const double seatW = seatKeys.width() * 0.42, seatH = 50;
    p.drawRoundedRect(QRectF(seatKeys.left() - 6, frontSeatsY, seatW, seatH), 9, 9);
    p.drawRoundedRect(QRectF(seatKeys.right() + 6 - seatW, frontSeatsY, seatW, seatH), 9, 9);
    p.drawRoundedRect(QRectF(seatKeys.left() - 10, benchY, seatKeys.width() + 20, 44), 10, 10);
    // The wheel before the left seat.
    p.setPen(QPen(QColor(0x6A, 0x74, 0x80), 2.0));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(seatKeys.left() - 6 + seatW / 2, frontSeatsY - 14), 9, 9);
    p.restore();
}

// The delay manager's background (English 362, Chinese 363): its title,
// the unit key's label, the car with a loudspeaker at each output's field
// and the field's caption, the listening positions' caption, the band of
// the file, OK and Cancel keys.
QImage LbaDelayManagerBack(bool chinese)
{
    const QSize size = LbaPixels(kLbaSystemFont, 270, 228);
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    DrawArtGround(p, img);
    auto at = [](int x, int y) { return LbaPlace(kLbaSystemFont, x, y); };
    LbaCaption(p, QRect(18, 10, 300, 24), {"SPEAKER DELAY", "扬声器延时"}, chinese, Qt::AlignLeft | Qt::AlignVCenter,
               15);
    p.fillRect(18, 36, 160, 2, QColor(0x4F, 0x8F, 0xC8));
    // The unit key (201, 22) has its label to the left.
    p.setPen(kLbaInk);
    p.setFont(ArtFace(chinese ? 13 : 12, 400, chinese));
    p.drawText(QRect(at(201, 22).x() - 110, at(201, 22).y(), 102, 28), Qt::AlignRight | Qt::AlignVCenter,
               QString::fromUtf8(chinese ? "延时单位" : "Delay unit"));

    // The car, between the side fields, from below the centre field to
    // above the keys' band; the position keys at (118..163, 108) and
    // (134, 135) stand on the seats.
    const QRectF body(150, 118, 240, 290);
    const QRectF seatKeys(at(118, 108).x(), at(118, 108).y(), at(163, 108).x() + 28 - at(118, 108).x(), 28);
    LbaCar(p, body, seatKeys.top() - 8, at(134, 135).y() - 8, seatKeys);
    LbaCaption(p, QRect(150, at(134, 135).y() + 40, 240, 16), {"Listening position", "聆听位置"}, chinese,
               Qt::AlignCenter, 11);

    // Each output's field (edit and spin, 44 x 12 units) with its caption
    // and loudspeaker: front left and right, rear left and right by the
    // doors, the centre on the dashboard, the sub in the boot.
    const QSize field(88, 24);
    struct SLbaOutput {
        QPoint place;     // the field's top left in units
        QPointF speaker;  // in pixels
        double radius;
        int captionSide;  // 0 above the field, 1 to its left
    };
    const SLbaOutput outputs[6] = {
        {{18, 87}, {150, 186}, 13, 0},  {{212, 87}, {390, 186}, 13, 0},  {{18, 148}, {150, 308}, 13, 0},
        {{212, 148}, {390, 308}, 13, 0}, {{116, 41}, {270, 138}, 11, 1}, {{158, 183}, {276, 378}, 17, 0},
    };
    for (int n = 0; n < 6; ++n) {
        const SLbaOutput& o = outputs[n];
        const QRect f(at(o.place.x(), o.place.y()), field);
        // The centre's leader leaves its field's bottom, the others the side
        // facing their loudspeaker.
        const double side = f.center().x() < o.speaker.x() ? f.right() + 2 : f.left() - 2;
        LbaLeader(p, o.captionSide ? QPointF(f.center().x(), f.bottom() + 2) : QPointF(side, f.center().y()),
                  o.speaker);
        // A dark well around the field.
        p.fillRect(f.adjusted(-3, -3, 3, 3), kLbaDark);
        p.setPen(kLbaEdge);
        p.drawRect(f.adjusted(-3, -3, 2, 2));
        if (o.captionSide == 0)
            LbaCaption(p, QRect(f.left() - 3, f.top() - 24, f.width() + 6, 18), kLbaOutputNames[n], chinese,
                       Qt::AlignLeft | Qt::AlignVCenter);
        else
            LbaCaption(p, QRect(f.left() - 86, f.top(), 80, f.height()), kLbaOutputNames[n], chinese,
                       Qt::AlignRight | Qt::AlignVCenter);
        LbaSpeaker(p, o.speaker, o.radius);
    }

    // The keys' band along the bottom.
    const int band = at(0, 211).y() - 10;
    p.fillRect(0, band, size.width(), size.height() - band, QColor(0x12, 0x15, 0x19));
    p.fillRect(0, band, size.width(), 1, QColor(0x4F, 0x8F, 0xC8));
    p.setPen(kLbaEdge);
    p.drawRect(0, 0, size.width() - 1, size.height() - 1);
    return img;
}

// A listening position key: a listener's head and shoulders, lit green
// when the position is current.
QImage LbaPositionKey(QSize size, EArtFace face)
{
    QImage img = DrawArtFace(face, size.width(), size.height(), "", "", false);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(face == EArtFace::toggleOn ? QColor(Qt::white)
                                          : face == EArtFace::toggleOffHot ? QColor(0xFF, 0x66, 0x00) : kLbaInk);
    const double cx = size.width() / 2.0;
    p.drawEllipse(QPointF(cx, size.height() * 0.36), size.width() * 0.16, size.width() * 0.16);
    QPainterPath shoulders;
    shoulders.addRoundedRect(QRectF(cx - size.width() * 0.3, size.height() * 0.58, size.width() * 0.6,
                                    size.height() * 0.3),
                             5, 5);
    p.drawPath(shoulders);
    return img;
}

void LbaDelayManager(std::vector<SDrawnImage>& out)
{
    const char* set = "DSP827";
    LbaAdd(out, set, 362, LbaDelayManagerBack(false));
    LbaAdd(out, set, 363, LbaDelayManagerBack(true));
    // Position keys: current 379, not current 381, under the pointer 380.
    const QSize position = LbaPixels(kLbaSystemFont, 14, 14);
    LbaAdd(out, set, 379, LbaPositionKey(position, EArtFace::toggleOn));
    LbaAdd(out, set, 380, LbaPositionKey(position, EArtFace::toggleOffHot));
    LbaAdd(out, set, 381, LbaPositionKey(position, EArtFace::toggleOff));
    // Load and Save (normal, under the pointer, pressed at normal - 1 and
    // - 2): English 3362, 3365 (also the form's hidden mode-file keys),
    // Chinese 3372, 3375. OK and Cancel (normal, under the pointer at
    // normal - 2): English 3383, 3382, Chinese 3387, 3386.
    const QSize key = LbaPixels(kLbaSystemFont, 57, 14);
    struct SLbaDialogKey {
        unsigned normal;
        int states;
        int step;
        SLbaWords words;
        bool chinese;
    };
    const SLbaDialogKey keys[] = {
        {3362, 3, 1, {"Load", ""}, false},   {3365, 3, 1, {"Save", ""}, false},   {3372, 3, 1, {"", "调入"}, true},
        {3375, 3, 1, {"", "保存"}, true},    {3383, 2, 2, {"OK", ""}, false},     {3382, 2, 2, {"Cancel", ""}, false},
        {3387, 2, 2, {"", "确定"}, true},    {3386, 2, 2, {"", "取消"}, true},
    };
    for (const SLbaDialogKey& k : keys)
        for (int state = 0; state < k.states; ++state)
            LbaAdd(out, set, k.normal - static_cast<unsigned>(state * k.step),
                   LbaKey(EArtFace::pageKey, key, k.words, k.chinese, state));
    // The unit key names the unit: English 8970+u, under the pointer
    // 8973+u; Chinese 8976+u, 8979+u (u: milliseconds, inches,
    // centimetres).
    const QSize unit = LbaPixels(kLbaSystemFont, 56, 14);
    const SLbaWords units[3] = {{"Millisecond", "毫秒"}, {"Inch", "英寸"}, {"Centimetre", "厘米"}};
    for (unsigned u = 0; u < 3; ++u)
        for (int state = 0; state < 2; ++state) {
            LbaAdd(out, set, 8970 + u + (state ? 3 : 0), LbaKey(EArtFace::pageKey, unit, units[u], false, state));
            LbaAdd(out, set, 8976 + u + (state ? 3 : 0), LbaKey(EArtFace::pageKey, unit, units[u], true, state));
        }
}

// ---- DSP827A's own set

// The seat map under DSP827A's delay fields and channel keys at the form's
// left edge: a panel with its title in its edge, the car from above, a
// caption by each field. Places are the template's, in units of Arial 8.
void LbaSeatMap(QPainter& p, bool chinese)
{
    auto at = [](int x, int y) { return LbaPlace(kLbaFormFont, x, y); };
    DrawArtPanel(p, QRect(4, 432, 298, 182), chinese ? "延时" : "DELAY", chinese);

    // The car between the side fields; the channel keys stand at its
    // loudspeakers: front left and right, rear left and right, the centre
    // at the front, the sub at the back, on the tail. The tail ends above
    // the delay-unit selector (unit 363 of the form, 590 px) at the panel's
    // lower right corner.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body(66, 440, 166, 144);
    p.setPen(QPen(kLbaLine, 2.0));
    p.setBrush(kLbaBody);
    p.drawRoundedRect(body, 40, 40);
    p.setPen(QPen(QColor(0x3E, 0x48, 0x54), 2.0));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(body.left() + 20, 462, body.width() - 40, 40), 20 * 16, 140 * 16);
    p.restore();

    // The seats between the fields: two in front, the bench behind.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x3E, 0x48, 0x54), 1.5));
    p.setBrush(QColor(0x26, 0x2C, 0x34));
    p.drawRoundedRect(QRectF(104, 488, 38, 40), 7, 7);
    p.drawRoundedRect(QRectF(156, 488, 38, 40), 7, 7);
    p.drawRoundedRect(QRectF(104, 534, 90, 22), 7, 7);
    p.restore();

    // A well under each field; captions above the side fields, and beside
    // the centre's and the sub's keys.
    const QPoint fields[6] = {at(8, 290), at(157, 290), at(8, 336), at(157, 336), at(84, 285), at(84, 345)};
    const QPoint keys[6] = {at(46, 286), at(138, 286), at(46, 333), at(138, 333), at(91, 272), at(92, 359)};
    const QSize field = LbaPixels(kLbaFormFont, 34, 9);
    const QSize middleKey = LbaPixels(kLbaFormFont, 23, 10);
    for (int n = 0; n < 6; ++n) {
        const QRect f(fields[n], field);
        p.fillRect(f.adjusted(-2, -2, 2, 2), kLbaDark);
        if (n < 4)
            LbaCaption(p, QRect(f.left(), f.top() - 16, f.width(), 14), kLbaOutputNames[n], chinese,
                       Qt::AlignLeft | Qt::AlignVCenter, 11);
        else
            LbaCaption(p, QRect(keys[n].x() - 44, keys[n].y(), 40, middleKey.height()), kLbaOutputNames[n], chinese,
                       Qt::AlignRight | Qt::AlignVCenter, 10);
    }
}

// The seat-map builds' backgrounds (English 284, Chinese 285): the form's
// skin with the build's name, and the seat map.
QImage LbaSeatMapBack(bool chinese, const char* titleEn, const char* titleCn)
{
    QImage img = DrawArtFace(EArtFace::formSkin, 1200, 675, chinese ? titleCn : titleEn, "", chinese);
    QPainter p(&img);
    LbaSeatMap(p, chinese);
    return img;
}

void LbaDsp827a(std::vector<SDrawnImage>& out)
{
    const char* set = "DSP827A";
    LbaAdd(out, set, 284, LbaSeatMapBack(false, "DSP827A", "DSP827A 车载音频处理器"));
    LbaAdd(out, set, 285, LbaSeatMapBack(true, "DSP827A", "DSP827A 车载音频处理器"));
    LbaNameKeys(out, set, QSize(76, 30));
    LbaAdd(out, set, 357, DrawArtFace(EArtFace::faderTrack, 72, 132, "", "", false));
    // The seat map's channel keys: 16 x 8 units at the four seats, 23 x 10
    // for the centre and the sub.
    const QSize seat = LbaPixels(kLbaFormFont, 16, 8), middle = LbaPixels(kLbaFormFont, 23, 10);
    LbaChannelKeys(out, set, {seat, seat, seat, seat, middle, middle});
    // The strips' keys at their smaller places: polarity and on switches
    // 15 x 10 units, the link keys 14 x 9.
    const QSize strip = LbaPixels(kLbaFormFont, 15, 10);
    LbaPolarityKeys(out, set, strip);
    LbaAdd(out, set, 235, LbaFittedKey(EArtFace::toggleOn, strip, {"ON", "ON"}, false));
    LbaAdd(out, set, 234, LbaFittedKey(EArtFace::toggleOnHot, strip, {"ON", "ON"}, false));
    LbaAdd(out, set, 236, LbaFittedKey(EArtFace::toggleOff, strip, {"OFF", "OFF"}, false));
    LbaLinkKeys(out, set, LbaPixels(kLbaFormFont, 14, 9), kLbaShortLinkWords);
}

// DSP827A2's set: DSP827A's with its own name on the backgrounds.
void LbaDsp827a2(std::vector<SDrawnImage>& out)
{
    LbaAdd(out, "DSP827A2", 284, LbaSeatMapBack(false, "DSP 827-A2", "DSP 827-A2 车载音频处理器"));
    LbaAdd(out, "DSP827A2", 285, LbaSeatMapBack(true, "DSP 827-A2", "DSP 827-A2 车载音频处理器"));
}

}  // namespace

std::vector<SDrawnImage> DrawLineBArt()
{
    std::vector<SDrawnImage> out;
    LbaFormKeys(out);
    LbaDelayManager(out);
    LbaDsp827a(out);
    LbaDsp827a2(out);
    return out;
}

// DSP827A shows DSP827's pictures where it has none of its own; it has no
// source-mix toggles, so their pictures are left out. DSP827A2 shows
// DSP827A's beside its backgrounds (each set after the one it builds on).
std::vector<SDerivedArtSet> DerivedArtSets()
{
    return {{"DSP827A", "DSP827", {383, 384}}, {"DSP827A2", "DSP827A", {}}};
}
