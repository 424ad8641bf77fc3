// Draws the editors' artwork from the table below and writes it as a C++
// source of pixels, each picture in the form its users draw it from (see
// Artwork.h), compressed. Everything is drawn here, from shapes and text, so
// the same program gives the same bytes on every run.
//
//   resource_gen OUTPUT.cpp [PNG_DIR]
//
// With PNG_DIR it also writes there each picture's PNG file, the bytes its
// stored pixels are decoded from (TYPE_ID.png, '/' and '#' of the type as
// '_').
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include <QBuffer>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <lz4hc.h>

#include "DrawnImages.h"
#include "resources/Artwork.h"

namespace {

enum class ELook {
    mainSkin,      // the main view's background: dark panel, title band
    channelBar,    // the input channel bar's background (translucent)
    appIcon,       // the program icon
    handCursor,    // a pointing hand
    sliderBack,    // the slider dialog's panel
    sliderChannel, // its horizontal slider's groove (opaque)
    sliderThumb,   // the slider's knob, key-coloured corners
    sliderThumbHot,
    plusButton,    // the slider dialog's step buttons, normal and hover/pressed
    plusButtonHot,
    minusButton,
    minusButtonHot,
    spinNormal,    // the delay field's spin button: not in use
    spinLeft,      //   in use, the left (decrease) part lit
    spinActive,    //   in use
    spinRight,     //   in use, the right (increase) part lit
    chainLink,     // the response graph's linked-output mark
    stripBack,     // an output strip's panel
    faderChannel,  // the strip's gain fader: scale on the left, groove on the right
    faderThumb,    // its knob, key-coloured corners; lit while dragged; flat when disabled
    faderThumbHot,
    faderThumbDisabled,
    toggleOff,     // small two-state buttons: released, its hover/pressed and disabled looks
    toggleOffHot,
    toggleOffDisabled,
    toggleOn,      //   latched, lit green
    toggleOnHot,
    toggleOnDisabled,
    toggleAlert,   //   latched, lit amber (an inverted polarity)
    toggleAlertHot,
    toggleAlertDisabled,
    labelButton,   // the speaker-role label button: normal, hover and disabled
    labelButtonHot,
    labelButtonDisabled,
    connDigital,   // input channel bar pictures (soft edges): optical and coaxial sockets
    connHighLevel, //   a multi-pin high-level plug
    connBluetooth, //   the Bluetooth emblem
    connRca,       //   pairs of RCA sockets, as many pairs as the width holds
    connSmall,     //   a small caption tile
    inputPageBack, // the music input page's background, its area captions painted in
    pageButton,    // the music input page's buttons: caption on a face lit by state
    inputPicture,  // the selected-input picture (a disabled button's only look)
    formButton,    // the main form's captioned keys: page, menu and connect buttons (state: look)
    formButtonOn,  //   the connect button while a processor is connected (lit green)
    windowGlyph,   // the minimise and exit glyphs of the title band
    langButton,    // the two-part language key, one half lit
    nameField,     // the preset name's sunken field
    captionTile,   // a plain caption on the title band (source label)
    pageBack,      // a page's background: panels for its sections, its title
    selectorFace,  // a drop-down selector's face with its arrow (normal, hover)
    selectorFaceHot,
    eqFaderChannel, // a band fader's channel: groove centred on hotX, scale beside it
    slotPanelBack, // the preset-slot panel: its two mode labels ("left|right") over a dark face
    eqPageBack,    // line B's equaliser page: band panel, keys panel, lower block, a caption tab
    w740OutputBack, // W740's output page: graph and band columns, the lower block, the strips' column
};

struct SArtRow {
    const char* type;  // "#n" for a numbered type, else the type's name
    unsigned id;
    int width;
    int height;
    ELook look;
    const char* captionEn;
    const char* captionCn;
    int hotX = 0, hotY = 0;  // cursors
    int state = 0;           // pictures with looks: 0 normal, 1 hover, 2 pressed
    bool chinese = false;    //   and which caption they carry
};

// "#1" cursor, "#2" bitmap, "#3" icon; "PNG" the images with alpha.
const SArtRow kArt[] = {
    {"#2", 285, 1248, 704, ELook::mainSkin, "DSP QE305", "DSP QE305"},
    {"PNG", 654, 860, 175, ELook::channelBar, "", ""},
    {"#3", 128, 32, 32, ELook::appIcon, "", ""},
    {"#3", 273, 16, 16, ELook::appIcon, "", ""},
    // Line B's own pictures, taken over the shared ones of the same ids by
    // its resource overlay: the small icon, the output and master faders'
    // track (and its lit form) and thumb (and its lit form), the form's
    // backgrounds.
    {"DSP827/#3", 273, 16, 16, ELook::appIcon, "", ""},
    {"DSP827/#2", 281, 50, 130, ELook::faderChannel, "", ""},
    {"DSP827/#2", 283, 50, 130, ELook::faderChannel, "", ""},
    {"DSP827/#2", 218, 22, 11, ELook::faderThumb, "", ""},
    {"DSP827/#2", 219, 22, 11, ELook::faderThumbHot, "", ""},
    // The help dialog's picture.
    {"DSP827/#2", 382, 160, 55, ELook::inputPicture, "DSP827", ""},
    {"DSP827A/#2", 382, 160, 55, ELook::inputPicture, "DSP827A", ""},
    {"DSP827A2/#2", 382, 160, 55, ELook::inputPicture, "DSP827A2", ""},
    // W740's own: its wider skin with its name in the band, and the About
    // box's picture.
    {"W740/#2", 285, 1250, 702, ELook::mainSkin, "W740", "W740"},
    {"W740/#2", 275, 128, 107, ELook::inputPicture, "W740", ""},
    // The output page's background, its panels where its own sections stand.
    {"W740/#2", 286, 1248, 652, ELook::w740OutputBack, "OUTPUT", ""},
    {"W740/#2", 287, 1248, 652, ELook::w740OutputBack, "", "输出"},
    // The output page's crossover drop-down faces, its gain fader (channel
    // and knob, the knob lit while dragged is line A's 282) and its delay
    // fields' spin buttons.
    {"W740/#2", 701, 80, 18, ELook::selectorFace, "", ""},
    {"W740/#2", 702, 80, 18, ELook::selectorFaceHot, "", ""},
    {"W740/#2", 281, 56, 150, ELook::faderChannel, "", ""},
    {"W740/#2", 283, 56, 150, ELook::faderChannel, "", ""},
    {"W740/#2", 280, 22, 11, ELook::faderThumb, "", ""},
    // Its output page's band faders fit its narrower columns: channels as
    // wide as a column (groove at 18 px under a 28 px knob after the 4 px
    // margin, the scale on the groove's left), so that no fader covers its
    // neighbour's knob; the graphic equaliser's reach from the Q row to
    // where the parametric faders end.
    {"W740/#2", 610, 32, 83, ELook::eqFaderChannel, "", "", 18},
    {"W740/#2", 615, 32, 83, ELook::eqFaderChannel, "", "", 18},
    {"W740/#2", 614, 32, 118, ELook::eqFaderChannel, "", "", 18},
    {"W740/#2", 616, 32, 118, ELook::eqFaderChannel, "", "", 18},
    {"W740/#2", 611, 28, 12, ELook::faderThumb, "", ""},
    {"W740/#2", 613, 28, 12, ELook::faderThumbHot, "", ""},
    {"W740/#2", 612, 28, 12, ELook::faderThumbDisabled, "", ""},
    {"W740/#2", 804, 70, 17, ELook::spinNormal, "", ""},
    {"W740/#2", 805, 70, 17, ELook::spinLeft, "", ""},
    {"W740/#2", 806, 70, 17, ELook::spinActive, "", ""},
    {"W740/#2", 807, 70, 17, ELook::spinRight, "", ""},
    // The output map's keys, where line A has its pair links, import key and
    // delay unit selector: lock and left/right link (normal, hover, pressed,
    // latched, latched hover), reset, load and save (normal, hover, pressed).
    {"W740/#2", 600, 50, 20, ELook::toggleOff, "LOCK", ""},
    {"W740/#2", 599, 50, 20, ELook::toggleOffHot, "LOCK", ""},
    {"W740/#2", 597, 50, 20, ELook::toggleOffHot, "LOCK", ""},
    {"W740/#2", 4412, 50, 20, ELook::toggleOn, "LOCK", ""},
    {"W740/#2", 607, 50, 20, ELook::toggleOnHot, "LOCK", ""},
    {"W740/#2", 4394, 50, 20, ELook::toggleOff, "", "锁定"},
    {"W740/#2", 4392, 50, 20, ELook::toggleOffHot, "", "锁定"},
    {"W740/#2", 4390, 50, 20, ELook::toggleOffHot, "", "锁定"},
    {"W740/#2", 4411, 50, 20, ELook::toggleOn, "", "锁定"},
    {"W740/#2", 4393, 50, 20, ELook::toggleOnHot, "", "锁定"},
    {"W740/#2", 604, 50, 20, ELook::toggleOff, "L/R LINK", ""},
    {"W740/#2", 603, 50, 20, ELook::toggleOffHot, "L/R LINK", ""},
    {"W740/#2", 601, 50, 20, ELook::toggleOffHot, "L/R LINK", ""},
    {"W740/#2", 4414, 50, 20, ELook::toggleOn, "L/R LINK", ""},
    {"W740/#2", 608, 50, 20, ELook::toggleOnHot, "L/R LINK", ""},
    {"W740/#2", 4399, 50, 20, ELook::toggleOff, "", "左右联调"},
    {"W740/#2", 4397, 50, 20, ELook::toggleOffHot, "", "左右联调"},
    {"W740/#2", 4395, 50, 20, ELook::toggleOffHot, "", "左右联调"},
    {"W740/#2", 4413, 50, 20, ELook::toggleOn, "", "左右联调"},
    {"W740/#2", 4398, 50, 20, ELook::toggleOnHot, "", "左右联调"},
    {"W740/#2", 4407, 50, 20, ELook::toggleOff, "RESET", ""},
    {"W740/#2", 4406, 50, 20, ELook::toggleOffHot, "RESET", ""},
    {"W740/#2", 4403, 50, 20, ELook::toggleOff, "", "复位"},
    {"W740/#2", 4402, 50, 20, ELook::toggleOffHot, "", "复位"},
    {"W740/#2", 4940, 50, 20, ELook::toggleOff, "LOAD", ""},
    {"W740/#2", 4941, 50, 20, ELook::toggleOffHot, "LOAD", ""},
    {"W740/#2", 4942, 50, 20, ELook::toggleOffHot, "LOAD", ""},
    {"W740/#2", 4930, 50, 20, ELook::toggleOff, "", "调入"},
    {"W740/#2", 4931, 50, 20, ELook::toggleOffHot, "", "调入"},
    {"W740/#2", 4932, 50, 20, ELook::toggleOffHot, "", "调入"},
    {"W740/#2", 4943, 50, 20, ELook::toggleOff, "SAVE", ""},
    {"W740/#2", 4944, 50, 20, ELook::toggleOffHot, "SAVE", ""},
    {"W740/#2", 4945, 50, 20, ELook::toggleOffHot, "SAVE", ""},
    {"W740/#2", 4933, 50, 20, ELook::toggleOff, "", "保存"},
    {"W740/#2", 4934, 50, 20, ELook::toggleOffHot, "", "保存"},
    {"W740/#2", 4935, 50, 20, ELook::toggleOffHot, "", "保存"},
    // The main form's backgrounds, English (284) and Chinese (285), form-sized;
    // the title at the left, as the form's window glyphs take the right.
    {"DSP827/#2", 284, 1248, 674, ELook::mainSkin, "DSP827", "DSP827"},
    {"DSP827/#2", 285, 1248, 674, ELook::mainSkin, "DSP827 车载音频处理器", "DSP827 车载音频处理器"},
    {"#1", 213, 32, 32, ELook::handCursor, "", "", 9, 1},
    {"LAUNCHER/#1", 130, 32, 32, ELook::handCursor, "", "", 9, 1},
    {"#2", 772, 57, 23, ELook::sliderChannel, "", ""},
    {"#2", 773, 18, 23, ELook::plusButton, "", ""},
    {"#2", 774, 18, 23, ELook::plusButtonHot, "", ""},
    {"#2", 775, 18, 23, ELook::minusButton, "", ""},
    {"#2", 776, 18, 23, ELook::minusButtonHot, "", ""},
    {"#2", 777, 11, 21, ELook::sliderThumb, "", ""},
    {"#2", 778, 11, 21, ELook::sliderThumbHot, "", ""},
    {"#2", 781, 120, 41, ELook::sliderBack, "", ""},
    // 66 px wide, a delay field high; the parts are 12, 42 and 12 px.
    {"#2", 800, 66, 20, ELook::spinNormal, "", ""},
    {"#2", 801, 66, 20, ELook::spinLeft, "", ""},
    {"#2", 802, 66, 20, ELook::spinActive, "", ""},
    {"#2", 803, 66, 20, ELook::spinRight, "", ""},
    // Two links of a chain on the graph's black plot.
    {"#2", 709, 26, 13, ELook::chainLink, "", ""},
    // The output strip: panel, fader, on and polarity buttons (English and
    // Chinese faces), role label button. Buttons are a template's 25 x 10
    // dialog units in Arial 7.
    {"#2", 390, 122, 157, ELook::stripBack, "", ""},
    {"#2", 539, 50, 120, ELook::faderChannel, "", ""},
    {"#2", 538, 22, 11, ELook::faderThumb, "", ""},
    {"#2", 282, 22, 11, ELook::faderThumbHot, "", ""},
    {"#2", 4410, 22, 11, ELook::faderThumbDisabled, "", ""},
    {"#2", 526, 31, 14, ELook::toggleOn, "ON", ""},
    {"#2", 527, 31, 14, ELook::toggleOnHot, "ON", ""},
    {"#2", 528, 31, 14, ELook::toggleOnHot, "ON", ""},
    {"#2", 529, 31, 14, ELook::toggleOff, "OFF", ""},
    {"#2", 530, 31, 14, ELook::toggleOffHot, "OFF", ""},
    {"#2", 531, 31, 14, ELook::toggleOffHot, "OFF", ""},
    {"#2", 4376, 31, 14, ELook::toggleOffDisabled, "OFF", ""},
    {"#2", 4377, 31, 14, ELook::toggleOnDisabled, "ON", ""},
    {"#2", 4370, 31, 14, ELook::toggleOff, "Pol+", ""},
    {"#2", 4371, 31, 14, ELook::toggleOffHot, "Pol+", ""},
    {"#2", 4372, 31, 14, ELook::toggleOffHot, "Pol+", ""},
    {"#2", 4373, 31, 14, ELook::toggleAlert, "Pol-", ""},
    {"#2", 4374, 31, 14, ELook::toggleAlertHot, "Pol-", ""},
    {"#2", 4375, 31, 14, ELook::toggleAlertHot, "Pol-", ""},
    {"#2", 4378, 31, 14, ELook::toggleOffDisabled, "Pol+", ""},
    {"#2", 4379, 31, 14, ELook::toggleAlertDisabled, "Pol-", ""},
    {"#2", 4380, 31, 14, ELook::toggleOff, "", "正相"},
    {"#2", 4381, 31, 14, ELook::toggleOffHot, "", "正相"},
    {"#2", 4382, 31, 14, ELook::toggleOffHot, "", "正相"},
    {"#2", 4383, 31, 14, ELook::toggleAlert, "", "反相"},
    {"#2", 4384, 31, 14, ELook::toggleAlertHot, "", "反相"},
    {"#2", 4385, 31, 14, ELook::toggleAlertHot, "", "反相"},
    {"#2", 4388, 31, 14, ELook::toggleOffDisabled, "", "正相"},
    {"#2", 4389, 31, 14, ELook::toggleAlertDisabled, "", "反相"},
    {"#2", 594, 56, 14, ELook::labelButton, "", ""},
    {"#2", 595, 56, 14, ELook::labelButtonHot, "", ""},
    {"#2", 596, 56, 14, ELook::labelButtonHot, "", ""},
    {"#2", 641, 56, 14, ELook::labelButtonDisabled, "", ""},
    // The output page: background, strip select buttons, its own buttons in
    // both languages (those it shares with the music input page are below),
    // pictures and selector faces.
    {"#2", 286, 1248, 652, ELook::pageBack, "OUTPUT", ""},
    {"#2", 287, 1248, 652, ELook::pageBack, "", "输出"},
    {"#2", 400, 80, 19, ELook::toggleOff, "", "输出1"},
    {"#2", 410, 80, 19, ELook::toggleOn, "", "输出1"},
    {"#2", 420, 80, 19, ELook::toggleOffHot, "", "输出1"},
    {"#2", 401, 80, 19, ELook::toggleOff, "", "输出2"},
    {"#2", 411, 80, 19, ELook::toggleOn, "", "输出2"},
    {"#2", 421, 80, 19, ELook::toggleOffHot, "", "输出2"},
    {"#2", 402, 80, 19, ELook::toggleOff, "", "输出3"},
    {"#2", 412, 80, 19, ELook::toggleOn, "", "输出3"},
    {"#2", 422, 80, 19, ELook::toggleOffHot, "", "输出3"},
    {"#2", 403, 80, 19, ELook::toggleOff, "", "输出4"},
    {"#2", 413, 80, 19, ELook::toggleOn, "", "输出4"},
    {"#2", 423, 80, 19, ELook::toggleOffHot, "", "输出4"},
    {"#2", 404, 80, 19, ELook::toggleOff, "", "输出5"},
    {"#2", 414, 80, 19, ELook::toggleOn, "", "输出5"},
    {"#2", 424, 80, 19, ELook::toggleOffHot, "", "输出5"},
    {"#2", 405, 80, 19, ELook::toggleOff, "", "输出6"},
    {"#2", 415, 80, 19, ELook::toggleOn, "", "输出6"},
    {"#2", 425, 80, 19, ELook::toggleOffHot, "", "输出6"},
    {"#2", 406, 80, 19, ELook::toggleOff, "", "输出7"},
    {"#2", 416, 80, 19, ELook::toggleOn, "", "输出7"},
    {"#2", 426, 80, 19, ELook::toggleOffHot, "", "输出7"},
    {"#2", 407, 80, 19, ELook::toggleOff, "", "输出8"},
    {"#2", 417, 80, 19, ELook::toggleOn, "", "输出8"},
    {"#2", 427, 80, 19, ELook::toggleOffHot, "", "输出8"},
    {"#2", 633, 80, 19, ELook::toggleOffDisabled, "", ""},
    {"#2", 855, 80, 19, ELook::toggleOffHot, "OUT1", ""},
    {"#2", 856, 80, 19, ELook::toggleOff, "OUT1", ""},
    {"#2", 857, 80, 19, ELook::toggleOn, "OUT1", ""},
    {"#2", 858, 80, 19, ELook::toggleOffHot, "OUT2", ""},
    {"#2", 859, 80, 19, ELook::toggleOff, "OUT2", ""},
    {"#2", 860, 80, 19, ELook::toggleOn, "OUT2", ""},
    {"#2", 861, 80, 19, ELook::toggleOffHot, "OUT3", ""},
    {"#2", 862, 80, 19, ELook::toggleOff, "OUT3", ""},
    {"#2", 863, 80, 19, ELook::toggleOn, "OUT3", ""},
    {"#2", 864, 80, 19, ELook::toggleOffHot, "OUT4", ""},
    {"#2", 865, 80, 19, ELook::toggleOff, "OUT4", ""},
    {"#2", 866, 80, 19, ELook::toggleOn, "OUT4", ""},
    {"#2", 867, 80, 19, ELook::toggleOffHot, "OUT5", ""},
    {"#2", 868, 80, 19, ELook::toggleOff, "OUT5", ""},
    {"#2", 869, 80, 19, ELook::toggleOn, "OUT5", ""},
    {"#2", 870, 80, 19, ELook::toggleOffHot, "OUT6", ""},
    {"#2", 871, 80, 19, ELook::toggleOff, "OUT6", ""},
    {"#2", 872, 80, 19, ELook::toggleOn, "OUT6", ""},
    {"#2", 4350, 31, 14, ELook::toggleOff, "Pol+", ""},
    {"#2", 4360, 31, 14, ELook::toggleOff, "", "正相"},
    {"#2", 4351, 31, 14, ELook::toggleOffHot, "Pol+", ""},
    {"#2", 4361, 31, 14, ELook::toggleOffHot, "", "正相"},
    {"#2", 4352, 31, 14, ELook::toggleOffHot, "Pol+", ""},
    {"#2", 4362, 31, 14, ELook::toggleOffHot, "", "正相"},
    {"#2", 4353, 31, 14, ELook::toggleAlert, "Pol-", ""},
    {"#2", 4363, 31, 14, ELook::toggleAlert, "", "反相"},
    {"#2", 4354, 31, 14, ELook::toggleAlertHot, "Pol-", ""},
    {"#2", 4364, 31, 14, ELook::toggleAlertHot, "", "反相"},
    {"#2", 4355, 31, 14, ELook::toggleAlertHot, "Pol-", ""},
    {"#2", 4365, 31, 14, ELook::toggleAlertHot, "", "反相"},
    {"#2", 4394, 50, 20, ELook::toggleOff, "", "后联调"},
    {"#2", 4392, 50, 20, ELook::toggleOffHot, "", "后联调"},
    {"#2", 4390, 50, 20, ELook::toggleOffHot, "", "后联调"},
    {"#2", 4411, 50, 20, ELook::toggleOn, "", "后联调"},
    {"#2", 4393, 50, 20, ELook::toggleOnHot, "", "后联调"},
    {"#2", 600, 50, 20, ELook::toggleOff, "REAR", ""},
    {"#2", 599, 50, 20, ELook::toggleOffHot, "REAR", ""},
    {"#2", 597, 50, 20, ELook::toggleOffHot, "REAR", ""},
    {"#2", 4412, 50, 20, ELook::toggleOn, "REAR", ""},
    {"#2", 607, 50, 20, ELook::toggleOnHot, "REAR", ""},
    {"#2", 4399, 50, 20, ELook::toggleOff, "", "低音联调"},
    {"#2", 4397, 50, 20, ELook::toggleOffHot, "", "低音联调"},
    {"#2", 4395, 50, 20, ELook::toggleOffHot, "", "低音联调"},
    {"#2", 4413, 50, 20, ELook::toggleOn, "", "低音联调"},
    {"#2", 4398, 50, 20, ELook::toggleOnHot, "", "低音联调"},
    {"#2", 604, 50, 20, ELook::toggleOff, "SUB", ""},
    {"#2", 603, 50, 20, ELook::toggleOffHot, "SUB", ""},
    {"#2", 601, 50, 20, ELook::toggleOffHot, "SUB", ""},
    {"#2", 4414, 50, 20, ELook::toggleOn, "SUB", ""},
    {"#2", 608, 50, 20, ELook::toggleOnHot, "SUB", ""},
    {"#2", 4403, 50, 20, ELook::toggleOff, "", "前联调"},
    {"#2", 4402, 50, 20, ELook::toggleOnHot, "", "前联调"},
    {"#2", 4407, 50, 20, ELook::toggleOff, "FRONT", ""},
    {"#2", 4406, 50, 20, ELook::toggleOnHot, "FRONT", ""},
    {"#2", 4930, 72, 22, ELook::toggleOff, "", "导入"},
    {"#2", 4940, 72, 22, ELook::toggleOff, "IMPORT", ""},
    {"#2", 694, 72, 22, ELook::toggleOff, "", "电平"},
    {"#2", 691, 72, 22, ELook::toggleOff, "LEVEL", ""},
    {"#2", 4931, 72, 22, ELook::toggleOffHot, "", "导入"},
    {"#2", 4941, 72, 22, ELook::toggleOffHot, "IMPORT", ""},
    {"#2", 695, 72, 22, ELook::toggleOffHot, "", "电平"},
    {"#2", 692, 72, 22, ELook::toggleOffHot, "LEVEL", ""},
    {"#2", 4932, 72, 22, ELook::toggleOffHot, "", "导入"},
    {"#2", 4942, 72, 22, ELook::toggleOffHot, "IMPORT", ""},
    {"#2", 696, 72, 22, ELook::toggleOffHot, "", "电平"},
    {"#2", 693, 72, 22, ELook::toggleOffHot, "LEVEL", ""},
    {"#2", 5084, 40, 18, ELook::toggleOn, "0°", ""},
    {"#2", 5085, 40, 18, ELook::toggleAlert, "180°", ""},
    {"#2", 708, 50, 8, ELook::toggleOn, "", ""},
    {"#2", 697, 80, 20, ELook::selectorFace, "", ""},
    {"#2", 698, 80, 20, ELook::selectorFaceHot, "", ""},
    {"#2", 4933, 80, 20, ELook::selectorFace, "", ""},
    {"#2", 4934, 80, 20, ELook::selectorFaceHot, "", ""},
    // The music input page's band faders (groove under the knob's centre:
    // 9 px with no left margin, 24 px after a 15 px one), their knob and
    // bypass lamps.
    {"#2", 610, 50, 83, ELook::eqFaderChannel, "", "", 24},
    {"#2", 620, 50, 121, ELook::eqFaderChannel, "", "", 24},
    {"#2", 621, 33, 121, ELook::eqFaderChannel, "", "", 9},
    {"#2", 622, 33, 121, ELook::eqFaderChannel, "", "", 24},
    {"#2", 623, 50, 83, ELook::eqFaderChannel, "", "", 24},
    {"#2", 624, 33, 83, ELook::eqFaderChannel, "", "", 9},
    {"#2", 625, 33, 83, ELook::eqFaderChannel, "", "", 24},
    {"#2", 626, 18, 28, ELook::faderThumb, "", ""},
    {"#2", 627, 18, 28, ELook::faderThumbHot, "", ""},
    {"#2", 628, 18, 28, ELook::faderThumbDisabled, "", ""},
    {"#2", 8830, 16, 16, ELook::toggleOff, "", ""},
    {"#2", 8831, 16, 16, ELook::toggleOffHot, "", ""},
    {"#2", 8832, 16, 16, ELook::toggleOn, "", ""},
    {"#2", 8833, 16, 16, ELook::toggleOnHot, "", ""},
    // The output page's band rows: fader channels (610 above; groove at
    // 24 px under a 40 px knob after a 4 px margin; the graphic layout's are
    // shorter), the knob lit and greyed for bands outside the crossover,
    // the edge bands' kind buttons and shelf selector faces.
    {"#2", 614, 50, 50, ELook::eqFaderChannel, "", "", 24},
    {"#2", 615, 50, 83, ELook::eqFaderChannel, "", "", 24},
    {"#2", 616, 50, 50, ELook::eqFaderChannel, "", "", 24},
    {"#2", 611, 40, 12, ELook::faderThumb, "", ""},
    {"#2", 613, 40, 12, ELook::faderThumbHot, "", ""},
    {"#2", 612, 40, 12, ELook::faderThumbDisabled, "", ""},
    {"#2", 2830, 42, 21, ELook::toggleOff, "PEQ", ""},
    {"#2", 2831, 42, 21, ELook::toggleOffHot, "PEQ", ""},
    {"#2", 2832, 42, 21, ELook::toggleOn, "PEQ", ""},
    {"#2", 2833, 42, 21, ELook::toggleOff, "LSF", ""},
    {"#2", 2834, 42, 21, ELook::toggleOffHot, "LSF", ""},
    {"#2", 2835, 42, 21, ELook::toggleOn, "LSF", ""},
    {"#2", 2836, 42, 21, ELook::toggleOff, "HSF", ""},
    {"#2", 2837, 42, 21, ELook::toggleOffHot, "HSF", ""},
    {"#2", 2838, 42, 21, ELook::toggleOn, "HSF", ""},
    {"#2", 2827, 80, 20, ELook::selectorFace, "", ""},
    {"#2", 2828, 80, 20, ELook::selectorFaceHot, "", ""},
    // The crossover's on buttons (lit while the filter is on) and slope
    // buttons (normal, hover, chosen).
    {"#2", 798, 40, 18, ELook::toggleOff, "ON", ""},
    {"#2", 799, 40, 18, ELook::toggleOffHot, "ON", ""},
    {"#2", 787, 40, 18, ELook::toggleOffHot, "ON", ""},
    {"#2", 887, 40, 18, ELook::toggleOn, "ON", ""},
    {"#2", 886, 40, 18, ELook::toggleOnHot, "ON", ""},
    {"#2", 888, 40, 18, ELook::toggleOnHot, "ON", ""},
    {"#2", 808, 46, 18, ELook::toggleOff, "6dB", ""},
    {"#2", 810, 46, 18, ELook::toggleOffHot, "6dB", ""},
    {"#2", 809, 46, 18, ELook::toggleOn, "6dB", ""},
    {"#2", 811, 46, 18, ELook::toggleOff, "12dB", ""},
    {"#2", 813, 46, 18, ELook::toggleOffHot, "12dB", ""},
    {"#2", 812, 46, 18, ELook::toggleOn, "12dB", ""},
    {"#2", 878, 46, 18, ELook::toggleOff, "18dB", ""},
    {"#2", 879, 46, 18, ELook::toggleOffHot, "18dB", ""},
    {"#2", 880, 46, 18, ELook::toggleOn, "18dB", ""},
    {"#2", 881, 46, 18, ELook::toggleOff, "24dB", ""},
    {"#2", 882, 46, 18, ELook::toggleOffHot, "24dB", ""},
    {"#2", 883, 46, 18, ELook::toggleOn, "24dB", ""},
};

// The input channel bar's connector pictures: English normal, hover and
// pressed at id, id + 1, id + 2; the Chinese three likewise from chinese
// (0: none). Transparent around, so the panel shows at the soft edges.
struct SConnector {
    unsigned id;
    unsigned chinese;
    int width, height;
    ELook look;
    const char* captionEn;
    const char* captionCn;
};

const SConnector kConnectors[] = {
    {673, 4448, 120, 100, ELook::connDigital, "DIGITAL", "数字输入"},
    {676, 4451, 194, 120, ELook::connHighLevel, "HIGH LEVEL", "高电平输入"},
    {688, 4454, 114, 100, ELook::connBluetooth, "BLUETOOTH", "蓝牙"},
    {655, 4430, 114, 100, ELook::connRca, "AUX1", "辅助1"},
    {658, 4433, 114, 100, ELook::connRca, "AUX2", "辅助2"},
    {661, 4436, 114, 100, ELook::connRca, "AUX3", "辅助3"},
    {667, 4439, 229, 100, ELook::connRca, "AUX1", "辅助1"},
    {700, 4442, 114, 100, ELook::connRca, "AUX2", "辅助2"},
    {670, 4445, 343, 100, ELook::connRca, "AUX1", "辅助1"},
    {703, 0, 58, 23, ELook::connSmall, "AUX3", ""},
    {710, 0, 84, 23, ELook::connSmall, "AUX2", ""},
};

// The music input page's buttons. States: 0 normal, 1 hover, 2 pressed or
// selected, 3 locked (selected while the processor's source flag is set),
// 4 disabled, 5 disabled and selected.
struct SPageButton {
    unsigned id;
    int width, height;
    int state;
    bool chinese;
    const char* caption;
};

constexpr int kChanW = 92, kChanH = 28, kCmdW = 100, kCmdH = 26;

const char* const kChannelEn[6] = {"S/PDIF", "Hi.Level", "Bluetooth", "AUX1", "AUX2", "AUX3"};
const char* const kChannelCn[6] = {"数字", "高电平", "蓝牙", "AUX1", "AUX2", "AUX3"};
const char* const kSourceEn[7] = {"S/PDIF", "Hi.Level", "Phone", "AUX1", "AUX2", "AUX3", "OFF"};
const char* const kSourceCn[7] = {"数字", "高电平", "蓝牙", "AUX1", "AUX2", "AUX3", "关闭"};

std::vector<SPageButton> InputPageButtons()
{
    std::vector<SPageButton> b;
    // First id, state and language of each look of the channel and source buttons.
    struct SLook {
        unsigned first;
        int state;
        bool chinese;
    };
    const SLook channelLooks[] = {{8100, 0, false}, {8110, 1, false}, {8120, 2, false}, {8210, 3, false},
                                  {8130, 0, true},  {8140, 1, true},  {8150, 2, true},  {8200, 3, true}};
    const SLook sourceLooks[] = {{3100, 0, true}, {3110, 1, true}, {3120, 0, false}, {3130, 1, false}};
    for (const SLook& l : channelLooks)
        for (int k = 0; k < 6; ++k)
            b.push_back({l.first + static_cast<unsigned>(k), kChanW, kChanH, l.state, l.chinese,
                         l.chinese ? kChannelCn[k] : kChannelEn[k]});
    b.push_back({722, kChanW, kChanH, 0, false, "---"});
    b.push_back({723, kChanW, kChanH, 1, false, "---"});
    for (const SLook& l : sourceLooks)
        for (int s = 0; s < 7; ++s)
            b.push_back({l.first + static_cast<unsigned>(s), kChanW, kChanH, l.state, l.chinese,
                         l.chinese ? kSourceCn[s] : kSourceEn[s]});
    // Three looks each (normal, hover, pressed), first id given.
    struct SThree {
        unsigned first;
        bool chinese;
        const char* caption;
    };
    const SThree threes[] = {
        {679, false, "2 CH"}, {682, false, "4CH 2CH"}, {685, false, "6 CH"},
        {4420, true, "2路"}, {4423, true, "4路 2路"}, {4426, true, "6路"},
        {3150, false, "1-Way"}, {3153, false, "2-Way"}, {3140, true, "一分频"}, {3143, true, "二分频"},
    };
    for (const SThree& t : threes)
        for (int st = 0; st < 3; ++st)
            b.push_back({t.first + static_cast<unsigned>(st), kChanW, kChanH, st, t.chinese, t.caption});
    // The equaliser commands: id, state, language, caption.
    const SPageButton cmds[] = {
        {359, kCmdW, kCmdH, 0, false, "Reset EQ"}, {360, kCmdW, kCmdH, 1, false, "Reset EQ"},
        {7022, kCmdW, kCmdH, 4, false, "Reset EQ"}, {7023, kCmdW, kCmdH, 5, false, "Reset EQ"},
        {7004, kCmdW, kCmdH, 0, true, "重置均衡"}, {7003, kCmdW, kCmdH, 1, true, "重置均衡"},
        {7012, kCmdW, kCmdH, 4, true, "重置均衡"}, {7013, kCmdW, kCmdH, 5, true, "重置均衡"},
        {8820, kCmdW, kCmdH, 0, false, "Bypass EQ"}, {8821, kCmdW, kCmdH, 1, false, "Bypass EQ"},
        {8822, kCmdW, kCmdH, 2, false, "Restore EQ"}, {8823, kCmdW, kCmdH, 1, false, "Restore EQ"},
        {7020, kCmdW, kCmdH, 4, false, "Bypass EQ"}, {7021, kCmdW, kCmdH, 5, false, "Restore EQ"},
        {7000, kCmdW, kCmdH, 0, true, "直通均衡"}, {7005, kCmdW, kCmdH, 1, true, "直通均衡"},
        {7002, kCmdW, kCmdH, 2, true, "恢复均衡"}, {7001, kCmdW, kCmdH, 1, true, "恢复均衡"},
        {7010, kCmdW, kCmdH, 4, true, "直通均衡"}, {7011, kCmdW, kCmdH, 5, true, "恢复均衡"},
        {740, kCmdW, kCmdH, 0, false, "PEQMode"}, {743, kCmdW, kCmdH, 1, false, "PEQMode"},
        {742, kCmdW, kCmdH, 2, false, "GEQMode"}, {741, kCmdW, kCmdH, 1, false, "GEQMode"},
        {749, kCmdW, kCmdH, 4, false, "PEQMode"}, {751, kCmdW, kCmdH, 5, false, "GEQMode"},
        {744, kCmdW, kCmdH, 0, true, "参量均衡"}, {747, kCmdW, kCmdH, 1, true, "参量均衡"},
        {746, kCmdW, kCmdH, 2, true, "图示均衡"}, {745, kCmdW, kCmdH, 1, true, "图示均衡"},
        {753, kCmdW, kCmdH, 4, true, "参量均衡"}, {755, kCmdW, kCmdH, 5, true, "图示均衡"},
        // The gain-row legend: English unlatched, Chinese latched.
        // 33 wide: from x 213 it ends where the first band's fields begin.
        {797, 33, 16, 4, false, "dB"}, {796, 33, 16, 5, true, "增益"},
    };
    b.insert(b.end(), std::begin(cmds), std::end(cmds));
    return b;
}

// The main form's keys: English and Chinese faces, each normal, hover and
// pressed (also the selected look) at id, id + 1, id + 2.
struct SFormKey {
    unsigned english;
    unsigned chinese;
    int width, height;
    const char* captionEn;
    const char* captionCn;
};

const SFormKey kPageKeys[] = {
    {4300, 4310, 150, 36, "Signal Output", "信号输出"},
    {4303, 4313, 150, 36, "Signal Input", "信号输入"},
    {4306, 4316, 150, 36, "Volume", "音量"},
};

// Single pictures of the form: the state says normal (0), hover (1) or
// pressed (2); chinese picks the caption (and the lit half of the language
// key).
const SArtRow kFormArt[] = {
    {"#2", 756, 100, 24, ELook::captionTile, "Input Select:", ""},
    {"#2", 757, 100, 24, ELook::captionTile, "", "输入选择:", 0, 0, 0, true},
    {"#2", 718, 250, 18, ELook::nameField, "", ""},
    {"#2", 716, 250, 18, ELook::nameField, "", "", 0, 0, 2},
    {"#2", 4946, 14, 14, ELook::windowGlyph, "_", ""},
    {"#2", 4947, 14, 14, ELook::windowGlyph, "_", "", 0, 0, 1},
    {"#2", 4948, 14, 14, ELook::windowGlyph, "x", ""},
    {"#2", 4949, 14, 14, ELook::windowGlyph, "x", "", 0, 0, 1},
    // The help dialog's picture.
    {"#2", 275, 128, 107, ELook::inputPicture, "DSP QE305", ""},
    {"#2", 846, 58, 18, ELook::langButton, "EN", "中", 0, 0, 0, true},
    {"#2", 845, 58, 18, ELook::langButton, "EN", "中", 0, 0, 1, true},
    {"#2", 847, 58, 18, ELook::langButton, "EN", "中", 0, 0, 0, false},
    {"#2", 848, 58, 18, ELook::langButton, "EN", "中", 0, 0, 2, false},
    {"#2", 8701, 74, 24, ELook::formButton, "", "场景", 0, 0, 0, true},
    {"#2", 8710, 74, 24, ELook::formButton, "", "场景", 0, 0, 1, true},
    {"#2", 8702, 74, 24, ELook::formButton, "", "帮助", 0, 0, 0, true},
    {"#2", 8711, 74, 24, ELook::formButton, "", "帮助", 0, 0, 1, true},
    {"#2", 8720, 74, 24, ELook::formButton, "Presets", ""},
    {"#2", 8730, 74, 24, ELook::formButton, "Presets", "", 0, 0, 1},
    {"#2", 8721, 74, 24, ELook::formButton, "Help", ""},
    {"#2", 8731, 74, 24, ELook::formButton, "Help", "", 0, 0, 1},
    // The connect key: not connected (plain) and connected (lit).
    {"#2", 8751, 80, 24, ELook::formButton, "", "连接", 0, 0, 0, true},
    {"#2", 8740, 80, 24, ELook::formButton, "", "连接", 0, 0, 1, true},
    {"#2", 8753, 80, 24, ELook::formButton, "Connect", ""},
    {"#2", 8742, 80, 24, ELook::formButton, "Connect", "", 0, 0, 1},
    {"#2", 8741, 80, 24, ELook::formButtonOn, "", "已连接", 0, 0, 0, true},
    {"#2", 8750, 80, 24, ELook::formButtonOn, "", "已连接", 0, 0, 1, true},
    {"#2", 8743, 80, 24, ELook::formButtonOn, "Connected", ""},
    {"#2", 8752, 80, 24, ELook::formButtonOn, "Connected", "", 0, 0, 1},
};

// The advanced settings dialog's keys: the curve option (off, on), Apply,
// factory default and Cancel (normal, hover, pressed, disabled) and the
// input source key of each source (normal, hover), in both languages.
std::vector<SArtRow> AdvancedDialogButtons()
{
    std::vector<SArtRow> b = {
        {"#2", 704, 75, 15, ELook::toggleOff, "EQ Curve", ""},
        {"#2", 705, 75, 15, ELook::toggleOn, "EQ Curve", ""},
        {"#2", 706, 75, 15, ELook::toggleOff, "", "EQ曲线"},
        {"#2", 707, 75, 15, ELook::toggleOn, "", "EQ曲线"},
        {"#2", 790, 58, 19, ELook::toggleOff, "Cancel", ""},
        {"#2", 792, 58, 19, ELook::toggleOffHot, "Cancel", ""},
        {"#2", 791, 58, 19, ELook::toggleOn, "Cancel", ""},
        {"#2", 793, 58, 19, ELook::toggleOff, "", "取消"},
        {"#2", 795, 58, 19, ELook::toggleOffHot, "", "取消"},
        {"#2", 794, 58, 19, ELook::toggleOn, "", "取消"},
    };
    struct SKey {
        unsigned english, chinese;
        const char* captionEn;
        const char* captionCn;
    };
    const ELook looks[4] = {ELook::toggleOff, ELook::toggleOffHot, ELook::toggleOn, ELook::toggleOffDisabled};
    for (const SKey& k : {SKey{7200, 7204, "Apply", "应用"}, SKey{7210, 7214, "Factory", "恢复出厂"}})
        for (unsigned state = 0; state < 4; ++state) {
            b.push_back({"#2", k.english + state, 58, 19, looks[state], k.captionEn, ""});
            b.push_back({"#2", k.chinese + state, 58, 19, looks[state], "", k.captionCn});
        }
    const char* const sourcesEn[7] = {"S/PDIF", "Hi.Level", "Phone", "AUX1", "AUX2", "AUX3", "OFF"};
    const char* const sourcesCn[7] = {"数字", "高电平", "蓝牙", "AUX1", "AUX2", "AUX3", "关闭"};
    for (unsigned s = 0; s < 7; ++s) {
        b.push_back({"#2", 3200 + s, 100, 16, ELook::toggleOff, "", sourcesCn[s]});
        b.push_back({"#2", 3210 + s, 100, 16, ELook::toggleOffHot, "", sourcesCn[s]});
        b.push_back({"#2", 3220 + s, 100, 16, ELook::toggleOff, sourcesEn[s], ""});
        b.push_back({"#2", 3230 + s, 100, 16, ELook::toggleOffHot, sourcesEn[s], ""});
    }
    return b;
}

// Line B's main form, in its own set: window glyphs, the hidden delay step
// keys, the master fader's track and on switch, the hidden position keys,
// the delay-unit and crossover selectors, the hidden language key (40 x 12
// units of Arial 8), the connect key (54 x 16), the on switches (27 x 12)
// and the source-mix toggles. Its keys captioned by language are drawn with
// the delay manager's (LineBArt.cpp).
std::vector<SArtRow> LineBFormArt()
{
    std::vector<SArtRow> b = {
        {"DSP827/#2", 444, 14, 14, ELook::windowGlyph, "_", ""},
        {"DSP827/#2", 445, 14, 14, ELook::windowGlyph, "_", "", 0, 0, 1},
        {"DSP827/#2", 446, 14, 14, ELook::windowGlyph, "x", ""},
        {"DSP827/#2", 447, 14, 14, ELook::windowGlyph, "x", "", 0, 0, 1},
        {"DSP827/#2", 357, 60, 130, ELook::faderChannel, "", ""},
        {"DSP827/#2", 238, 60, 20, ELook::toggleOn, "ON", ""},
        {"DSP827/#2", 237, 60, 20, ELook::toggleOnHot, "ON", ""},
        {"DSP827/#2", 239, 60, 20, ELook::toggleOff, "OFF", ""},
        {"DSP827/#2", 9042, 20, 16, ELook::toggleOn, "", ""},
        {"DSP827/#2", 9040, 20, 16, ELook::toggleOff, "", ""},
        {"DSP827/#2", 9041, 20, 16, ELook::toggleOffHot, "", ""},
        {"DSP827/#2", 449, 75, 20, ELook::selectorFace, "", ""},
        {"DSP827/#2", 448, 75, 20, ELook::selectorFaceHot, "", ""},
        {"DSP827/#2", 450, 75, 20, ELook::selectorFaceHot, "", ""},
        {"DSP827/#2", 8700, 60, 20, ELook::langButton, "EN", "中", 0, 0, 0, true},
        {"DSP827/#2", 8710, 60, 20, ELook::langButton, "EN", "中", 0, 0, 1, true},
        {"DSP827/#2", 8720, 60, 20, ELook::langButton, "EN", "中", 0, 0, 0, false},
        {"DSP827/#2", 8730, 60, 20, ELook::langButton, "EN", "中", 0, 0, 1, false},
        {"DSP827/#2", 235, 41, 20, ELook::toggleOn, "ON", ""},
        {"DSP827/#2", 234, 41, 20, ELook::toggleOnHot, "ON", ""},
        {"DSP827/#2", 236, 41, 20, ELook::toggleOff, "OFF", ""},
        {"DSP827/#2", 8751, 81, 26, ELook::formButton, "", "连接", 0, 0, 0, true},
        {"DSP827/#2", 8740, 81, 26, ELook::formButton, "", "连接", 0, 0, 1, true},
        {"DSP827/#2", 8753, 81, 26, ELook::formButton, "Connect", ""},
        {"DSP827/#2", 8742, 81, 26, ELook::formButton, "Connect", "", 0, 0, 1},
        {"DSP827/#2", 8741, 81, 26, ELook::formButtonOn, "", "已连接", 0, 0, 0, true},
        {"DSP827/#2", 8750, 81, 26, ELook::formButtonOn, "", "已连接", 0, 0, 1, true},
        {"DSP827/#2", 8743, 81, 26, ELook::formButtonOn, "Connected", ""},
        {"DSP827/#2", 8752, 81, 26, ELook::formButtonOn, "Connected", "", 0, 0, 1},
        {"DSP827/#2", 240, 90, 20, ELook::selectorFace, "", ""},
        {"DSP827/#2", 241, 90, 20, ELook::selectorFaceHot, "", ""},
        {"DSP827/#2", 383, 40, 18, ELook::toggleOff, "", ""},
        {"DSP827/#2", 384, 40, 18, ELook::toggleOn, "", ""},
    };
    for (unsigned n = 0; n < 6; ++n) {
        b.push_back({"DSP827/#2", 9020 + n, 15, 15, ELook::toggleOff, "+", ""});
        b.push_back({"DSP827/#2", 9030 + n, 15, 15, ELook::toggleOffHot, "+", ""});
        b.push_back({"DSP827/#2", 9000 + n, 15, 15, ELook::toggleOff, "-", ""});
        b.push_back({"DSP827/#2", 9010 + n, 15, 15, ELook::toggleOffHot, "-", ""});
    }
    return b;
}

// Line B's equaliser page: its backgrounds (the page's 1004 x 335 units in
// Arial 7), the band faders' channel and the keys at its right edge (50 x 19
// px), normal and hover, in both languages.
std::vector<SArtRow> LineBEqPageArt()
{
    std::vector<SArtRow> b = {
        {"DSP827/#2", 286, 1256, 461, ELook::eqPageBack, "OUTPUT EQ", ""},
        {"DSP827/#2", 287, 1256, 461, ELook::eqPageBack, "", "输出均衡", 0, 0, 0, true},
        {"DSP827/#2", 217, 25, 84, ELook::eqFaderChannel, "", "", 12},
    };
    struct SEqKey {
        unsigned normal;  // hover at normal + 1
        bool chinese;
        int state;
        const char* caption;
    };
    const SEqKey keys[] = {
        {3300, false, 0, "Reset"},  {3302, true, 0, "重置"},   {3310, false, 0, "PEQ"},
        {3312, false, 2, "GEQ"},    {3316, true, 0, "参量"},   {3318, true, 2, "图示"},
        {8820, false, 0, "ByPass"}, {8822, false, 2, "Restore"}, {8810, true, 0, "直通"},
        {8812, true, 2, "恢复"},
    };
    for (const SEqKey& k : keys)
        for (unsigned hover = 0; hover < 2; ++hover)
            b.push_back({"DSP827/#2", k.normal + hover, 50, 19, ELook::pageButton, k.chinese ? "" : k.caption,
                         k.chinese ? k.caption : "", 0, 0, hover ? 1 : k.state, k.chinese});
    return b;
}

std::vector<SArtRow> AllArt()
{
    std::vector<SArtRow> rows(std::begin(kArt), std::end(kArt));
    for (const SArtRow& r : LineBEqPageArt())
        rows.push_back(r);
    for (const SArtRow& r : AdvancedDialogButtons())
        rows.push_back(r);
    rows.insert(rows.end(), std::begin(kFormArt), std::end(kFormArt));
    for (const SArtRow& r : LineBFormArt())
        rows.push_back(r);
    // W740's form gives the same keys slots of 80 x 14 units (120 x 23 px)
    // side by side: its own faces of that size, so the keys neither overlap
    // nor cut their captions.
    constexpr int kW740KeyWidth = 120, kW740KeyHeight = 23;
    for (const SFormKey& k : kPageKeys)
        for (int state = 0; state < 3; ++state) {
            rows.push_back({"#2", k.english + state, k.width, k.height, ELook::formButton, k.captionEn, "", 0, 0,
                            state, false});
            rows.push_back({"#2", k.chinese + state, k.width, k.height, ELook::formButton, "", k.captionCn, 0, 0,
                            state, true});
            rows.push_back({"W740/#2", k.english + state, kW740KeyWidth, kW740KeyHeight, ELook::formButton,
                            k.captionEn, "", 0, 0, state, false});
            rows.push_back({"W740/#2", k.chinese + state, kW740KeyWidth, kW740KeyHeight, ELook::formButton, "",
                            k.captionCn, 0, 0, state, true});
        }
    rows.push_back({"#2", 383, 1248, 652, ELook::inputPageBack, "", ""});
    rows.push_back({"#2", 389, 1248, 652, ELook::inputPageBack, "", "", 0, 0, 0, true});
    for (const SPageButton& b : InputPageButtons())
        rows.push_back({"#2", b.id, b.width, b.height, ELook::pageButton, b.chinese ? "" : b.caption,
                        b.chinese ? b.caption : "", 0, 0, b.state, b.chinese});
    for (int k = 0; k < 6; ++k) {
        rows.push_back({"#2", 452u + static_cast<unsigned>(k), 120, 72, ELook::inputPicture, kChannelEn[k], ""});
        rows.push_back({"#2", 459u + static_cast<unsigned>(k), 120, 72, ELook::inputPicture, "", kChannelCn[k], 0, 0,
                        0, true});
    }
    // The preset-slot panel: backgrounds, mode keys (off, hover, on), the
    // slot keys 1-7 and the file keys (normal, hover, pressed).
    rows.push_back({"#2", 783, 183, 98, ELook::slotPanelBack, "Device load|Device save", ""});
    rows.push_back({"#2", 844, 183, 98, ELook::slotPanelBack, "", "从机器调用|存入机器", 0, 0, 0, true});
    rows.push_back({"#2", 815, 80, 16, ELook::toggleOff, "", ""});
    rows.push_back({"#2", 814, 80, 16, ELook::toggleOffHot, "", ""});
    rows.push_back({"#2", 816, 80, 16, ELook::toggleOn, "", ""});
    static const char* const kSlotDigits[7] = {"1", "2", "3", "4", "5", "6", "7"};
    static const unsigned kSlotBitmaps[7][3] = {{818, 817, 819}, {821, 820, 823}, {824, 822, 825}, {827, 826, 829},
                                                {830, 828, 831}, {833, 832, 834}, {836, 835, 837}};
    for (int k = 0; k < 7; ++k)
        for (int state = 0; state < 3; ++state)
            rows.push_back({"#2", kSlotBitmaps[k][state], 55, 18, ELook::pageButton, kSlotDigits[k], "", 0, 0, state});
    struct SFileKey {
        unsigned ids[3];
        const char* caption;
        bool chinese;
    };
    static const SFileKey kFileKeys[4] = {{{839, 838, 840}, "Load file", false},
                                          {{842, 841, 843}, "Save to file", false},
                                          {{850, 849, 851}, "从文件调用", true},
                                          {{853, 852, 854}, "保存到文件", true}};
    for (const SFileKey& f : kFileKeys)
        for (int state = 0; state < 3; ++state)
            rows.push_back({"#2", f.ids[state], 84, 16, ELook::pageButton, f.chinese ? "" : f.caption,
                            f.chinese ? f.caption : "", 0, 0, state, f.chinese});
    for (const SConnector& c : kConnectors)
        for (int state = 0; state < 3; ++state) {
            rows.push_back({"PNG", c.id + state, c.width, c.height, c.look, c.captionEn, c.captionCn, 0, 0, state,
                            false});
            if (c.chinese)
                rows.push_back({"PNG", c.chinese + state, c.width, c.height, c.look, c.captionEn, c.captionCn, 0,
                                0, state, true});
        }
    // This editor's output bars: the on buttons (off 440-442, its highlight
    // 443, on 444-446, highlight 447; on the selected bar off 434-436, on
    // 437-439; disabled 642, 643) and the role buttons (selected bar
    // 591-593, else 594-596, disabled 641), wide enough for the longest
    // role name up to the on button.
    struct SBarButton {
        unsigned id;
        int width;
        ELook look;
        const char* caption;
    };
    static const SBarButton kBarButtons[] = {
        {440, 31, ELook::toggleOff, "OFF"},   {441, 31, ELook::toggleOffHot, "OFF"},
        {442, 31, ELook::toggleOffHot, "OFF"}, {443, 31, ELook::toggleOffHot, "OFF"},
        {444, 31, ELook::toggleOn, "ON"},     {445, 31, ELook::toggleOnHot, "ON"},
        {446, 31, ELook::toggleOnHot, "ON"},  {447, 31, ELook::toggleOnHot, "ON"},
        {434, 31, ELook::toggleOff, "OFF"},   {435, 31, ELook::toggleOffHot, "OFF"},
        {436, 31, ELook::toggleOffHot, "OFF"}, {437, 31, ELook::toggleOn, "ON"},
        {438, 31, ELook::toggleOnHot, "ON"},  {439, 31, ELook::toggleOnHot, "ON"},
        {642, 31, ELook::toggleOffDisabled, "OFF"}, {643, 31, ELook::toggleOnDisabled, "ON"},
        {591, 96, ELook::labelButtonHot, ""}, {592, 96, ELook::labelButtonHot, ""},
        {593, 96, ELook::labelButtonHot, ""}, {594, 96, ELook::labelButton, ""},
        {595, 96, ELook::labelButtonHot, ""}, {596, 96, ELook::labelButtonHot, ""},
        {641, 96, ELook::labelButtonDisabled, ""},
    };
    for (const SBarButton& b : kBarButtons)
        rows.push_back({"W740/#2", b.id, b.width, 14, b.look, b.caption, ""});
    return rows;
}

QFont Face(int pixels, int weight, bool cjk)
{
    QFont f(cjk ? QStringLiteral("WenQuanYi Micro Hei") : QStringLiteral("Liberation Sans"));
    f.setPixelSize(pixels);
    f.setWeight(static_cast<QFont::Weight>(weight));
    f.setHintingPreference(QFont::PreferFullHinting);
    f.setKerning(false);
    return f;
}

void DrawMainSkin(QImage& img, const SArtRow& row)
{
    QPainter p(&img);
    const int w = img.width(), h = img.height();
    QLinearGradient panel(0, 0, 0, h);
    panel.setColorAt(0.0, QColor(0x2A, 0x2F, 0x36));
    panel.setColorAt(1.0, QColor(0x15, 0x18, 0x1C));
    p.fillRect(0, 0, w, h, panel);

    // Title band along the top, with a lit lower edge.
    const int band = 40;
    QLinearGradient top(0, 0, 0, band);
    top.setColorAt(0.0, QColor(0x3C, 0x44, 0x4E));
    top.setColorAt(1.0, QColor(0x23, 0x28, 0x2F));
    p.fillRect(0, 0, w, band, top);
    p.fillRect(0, band, w, 1, QColor(0x0B, 0x0D, 0x10));
    p.fillRect(0, band + 1, w, 1, QColor(0x4F, 0x8F, 0xC8));

    // A fine grid of lines on the work area, as on a rack panel.
    p.setPen(QColor(0x1F, 0x23, 0x28));
    for (int y = band + 24; y < h; y += 24)
        p.drawLine(0, y, w - 1, y);

    // Outer frame.
    p.setPen(QColor(0x50, 0x58, 0x62));
    p.drawRect(0, 0, w - 1, h - 1);

    p.setPen(QColor(0xE8, 0xEC, 0xF0));
    p.setFont(Face(24, 700, false));
    p.drawText(QRect(18, 0, 400, band), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(row.captionEn));
    if (std::string(row.captionCn) != row.captionEn) {
        p.setFont(Face(18, 400, true));
        p.drawText(QRect(w - 418, 0, 400, band), Qt::AlignRight | Qt::AlignVCenter,
                   QString::fromUtf8(row.captionCn));
    }
}

// An opaque panel with soft, transparent rounded edges and recessed wells
// under the connector pictures (the bar's buttons sit at fixed places).
void DrawChannelBar(QImage& img)
{
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(2.5, 2.5, img.width() - 5, img.height() - 5);
    QLinearGradient g(0, 0, 0, img.height());
    g.setColorAt(0.0, QColor(0x36, 0x3D, 0x46));
    g.setColorAt(1.0, QColor(0x1A, 0x1E, 0x23));
    p.setBrush(g);
    p.setPen(QPen(QColor(0x5A, 0x66, 0x73), 1.0));
    p.drawRoundedRect(r, 14, 14);
    p.setBrush(QColor(0x12, 0x15, 0x19));
    p.setPen(QPen(QColor(0x44, 0x4E, 0x59), 1.0));
    for (const QRectF& well : {QRectF(88.5, 34.5, 204, 132), QRectF(282.5, 44.5, 352, 112),
                               QRectF(630.5, 44.5, 222, 112)})
        p.drawRoundedRect(well, 8, 8);
    p.setPen(QColor(0x9A, 0xA6, 0xB3));
    p.setFont(Face(13, 700, false));
    p.drawText(QRectF(14, 10, 300, 18), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("INPUT"));
}

void DrawAppIcon(QImage& img)
{
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = img.width();
    QLinearGradient g(0, 0, 0, s);
    g.setColorAt(0.0, QColor(0x4F, 0x8F, 0xC8));
    g.setColorAt(1.0, QColor(0x1D, 0x4E, 0x7E));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(0.5, 0.5, s - 1, s - 1), s / 6, s / 6);
    // Four level bars.
    const double heights[4] = {0.45, 0.75, 0.55, 0.3};
    const double barW = s / 8;
    p.setBrush(QColor(0xF2, 0xF5, 0xF8));
    for (int i = 0; i < 4; ++i) {
        const double bh = heights[i] * s * 0.8;
        p.drawRect(QRectF(s * 0.16 + i * barW * 1.7, s * 0.88 - bh, barW, bh));
    }
}

void DrawHandCursor(QImage& img)
{
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // A hand with the index finger raised; the tip of the finger is the hot spot.
    QPainterPath hand;
    hand.moveTo(7.5, 3.5);
    hand.cubicTo(7.5, 0.5, 11.5, 0.5, 11.5, 3.5);   // index finger tip
    hand.lineTo(11.5, 12.5);
    hand.cubicTo(11.5, 10.0, 15.5, 10.0, 15.5, 12.5);  // middle finger
    hand.lineTo(15.5, 13.5);
    hand.cubicTo(15.5, 11.0, 19.5, 11.0, 19.5, 13.5);  // ring finger
    hand.lineTo(19.5, 14.5);
    hand.cubicTo(19.5, 12.0, 23.5, 12.0, 23.5, 14.5);  // little finger
    hand.lineTo(23.5, 22.5);
    hand.cubicTo(23.5, 26.5, 21.5, 29.5, 19.5, 30.5);
    hand.lineTo(10.5, 30.5);
    hand.cubicTo(8.5, 28.5, 5.5, 24.5, 3.5, 20.5);     // heel of the hand
    hand.cubicTo(2.0, 17.5, 4.5, 15.5, 7.5, 18.5);     // thumb
    hand.closeSubpath();
    p.setBrush(Qt::white);
    p.setPen(QPen(Qt::black, 1.0));
    p.drawPath(hand);
    p.drawLine(QPointF(11.5, 12.5), QPointF(11.5, 17.5));
    p.drawLine(QPointF(15.5, 13.5), QPointF(15.5, 17.5));
    p.drawLine(QPointF(19.5, 14.5), QPointF(19.5, 17.5));
}

const QColor kPanelTop(0x2A, 0x2F, 0x36), kPanelBottom(0x15, 0x18, 0x1C), kPanelMid(0x20, 0x24, 0x2A);

void DrawSliderBack(QImage& img)
{
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, img.height());
    g.setColorAt(0.0, kPanelTop);
    g.setColorAt(1.0, kPanelBottom);
    p.fillRect(img.rect(), g);
    p.setPen(QColor(0x50, 0x58, 0x62));
    p.drawRect(0, 0, img.width() - 1, img.height() - 1);
}

// A flat panel with a sunken groove along the middle.
void DrawSliderChannel(QImage& img)
{
    QPainter p(&img);
    p.fillRect(img.rect(), kPanelMid);
    const int mid = img.height() / 2;
    p.fillRect(2, mid - 2, img.width() - 4, 5, QColor(0x0B, 0x0D, 0x10));
    p.fillRect(2, mid + 3, img.width() - 4, 1, QColor(0x4F, 0x58, 0x62));
    p.fillRect(3, mid - 1, img.width() - 6, 3, QColor(0x12, 0x15, 0x19));
}

// Drawn without smoothing: every pixel is either the key (magenta, the
// corners) or knob, so no fringe shows through the mask.
void DrawSliderThumb(QImage& img, bool hot)
{
    img.fill(QColor(255, 0, 255));
    QPainter p(&img);
    const int w = img.width(), h = img.height();
    const QColor edge = hot ? QColor(0x9C, 0xCB, 0xF2) : QColor(0xB4, 0xBB, 0xC4);
    const QColor faceTop = hot ? QColor(0x6F, 0xAF, 0xE8) : QColor(0x8C, 0x94, 0x9E);
    const QColor faceBottom = hot ? QColor(0x2D, 0x6A, 0xA6) : QColor(0x4A, 0x51, 0x5A);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0.0, faceTop);
    g.setColorAt(1.0, faceBottom);
    p.fillRect(1, 1, w - 2, h - 2, g);
    p.fillRect(1, 0, w - 2, 1, edge);
    p.fillRect(0, 1, 1, h - 2, edge);
    p.fillRect(1, h - 1, w - 2, 1, QColor(0x10, 0x12, 0x15));
    p.fillRect(w - 1, 1, 1, h - 2, QColor(0x10, 0x12, 0x15));
    // The grip line.
    p.fillRect(w / 2, 4, 1, h - 8, hot ? QColor(0xF2, 0xF8, 0xFF) : QColor(0x20, 0x24, 0x2A));
}

void DrawStepButton(QImage& img, bool plus, bool hot)
{
    QPainter p(&img);
    const int w = img.width(), h = img.height();
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0.0, hot ? QColor(0x4F, 0x8F, 0xC8) : QColor(0x3C, 0x44, 0x4E));
    g.setColorAt(1.0, hot ? QColor(0x1D, 0x4E, 0x7E) : QColor(0x23, 0x28, 0x2F));
    p.fillRect(img.rect(), g);
    p.setPen(QColor(0x5A, 0x66, 0x73));
    p.drawRect(0, 0, w - 1, h - 1);
    const QColor ink(0xE8, 0xEC, 0xF0);
    p.fillRect(w / 2 - 4, h / 2 - 1, 9, 2, ink);
    if (plus)
        p.fillRect(w / 2 - 1, h / 2 - 5, 2, 10, ink);
}

// A dark face with an arrow at each end; in use the face is bluer, and a lit
// part shows a lighter end with a white arrow.
void DrawSpinButton(QImage& img, ELook look)
{
    QPainter p(&img);
    const int w = img.width(), h = img.height();
    const int part = static_cast<int>(w / 5.5);
    const bool inUse = look != ELook::spinNormal;
    p.fillRect(0, 0, w, h, inUse ? QColor(0x2E, 0x4A, 0x6B) : QColor(0x30, 0x34, 0x3A));
    const QColor lit(0x5C, 0x8F, 0xC6);
    if (look == ELook::spinLeft)
        p.fillRect(0, 0, part, h, lit);
    if (look == ELook::spinRight)
        p.fillRect(w - part, 0, part, h, lit);
    p.setPen(QColor(0x12, 0x14, 0x17));
    p.drawRect(0, 0, w - 1, h - 1);
    p.drawLine(part, 1, part, h - 2);
    p.drawLine(w - part - 1, 1, w - part - 1, h - 2);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const double cy = h / 2.0;
    const double a = part * 0.3;
    p.setBrush(look == ELook::spinLeft ? QColor(Qt::white) : QColor(0xA8, 0xB4, 0xC0));
    p.drawPolygon(QPolygonF({QPointF(part / 2.0 - a, cy), QPointF(part / 2.0 + a, cy - a * 1.3),
                             QPointF(part / 2.0 + a, cy + a * 1.3)}));
    p.setBrush(look == ELook::spinRight ? QColor(Qt::white) : QColor(0xA8, 0xB4, 0xC0));
    const double rx = w - part / 2.0;
    p.drawPolygon(QPolygonF({QPointF(rx + a, cy), QPointF(rx - a, cy - a * 1.3), QPointF(rx - a, cy + a * 1.3)}));
}

void DrawChainLink(QImage& img)
{
    img.fill(Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0xE0, 0xB4, 0x3C), 2.0));
    p.drawRoundedRect(QRectF(2, 3, 13, 7), 3.5, 3.5);
    p.setPen(QPen(QColor(0xF4, 0xD0, 0x68), 2.0));
    p.drawRoundedRect(QRectF(11, 3, 13, 7), 3.5, 3.5);
}

// The output strip's panel: a framed dark face with a lit top edge and a
// separator between the fader and the buttons.
void DrawStripBack(QImage& img)
{
    QPainter p(&img);
    const int w = img.width(), h = img.height();
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0.0, kPanelTop);
    g.setColorAt(1.0, kPanelBottom);
    p.fillRect(img.rect(), g);
    p.fillRect(0, 0, w, 1, QColor(0x4F, 0x8F, 0xC8));
    p.fillRect(0, h - 1, w, 1, QColor(0x0B, 0x0D, 0x10));
    p.fillRect(0, 1, 1, h - 2, QColor(0x50, 0x58, 0x62));
    p.fillRect(w - 1, 1, 1, h - 2, QColor(0x0B, 0x0D, 0x10));
    p.fillRect(60, 32, 1, h - 40, QColor(0x12, 0x15, 0x19));
    p.fillRect(61, 32, 1, h - 40, QColor(0x3A, 0x41, 0x49));
}

// The gain fader's channel: a scale of ticks on the left, a sunken groove
// under the knob's travel on the right.
void DrawFaderChannel(QImage& img)
{
    QPainter p(&img);
    const int w = img.width(), h = img.height();
    p.fillRect(img.rect(), kPanelMid);
    const int grooveX = 25 + 11 - 2;
    p.fillRect(grooveX, 6, 5, h - 10, QColor(0x0B, 0x0D, 0x10));
    p.fillRect(grooveX + 1, 7, 3, h - 12, QColor(0x12, 0x15, 0x19));
    p.fillRect(grooveX + 5, 6, 1, h - 10, QColor(0x4F, 0x58, 0x62));
    // Eleven ticks over the travel, longer at the ends and the middle.
    const int top = 7 + 5, bottom = h - 2 - 6;
    for (int i = 0; i <= 10; ++i) {
        const int y = top + (bottom - top) * i / 10;
        const int len = (i % 5 == 0) ? 14 : 8;
        p.fillRect(22 - len, y, len, 1, QColor(0x8C, 0x94, 0x9E));
    }
    p.fillRect(0, 0, w, 1, QColor(0x12, 0x15, 0x19));
}

// A band fader's channel: a sunken groove under the knob's travel, centred
// on the given column, and a scale of ticks on the wider side of it.
void DrawEqFaderChannel(QImage& img, int centre)
{
    QPainter p(&img);
    const int w = img.width(), h = img.height();
    p.fillRect(img.rect(), kPanelMid);
    p.fillRect(centre - 2, 4, 5, h - 8, QColor(0x0B, 0x0D, 0x10));
    p.fillRect(centre - 1, 5, 3, h - 10, QColor(0x12, 0x15, 0x19));
    p.fillRect(centre + 3, 4, 1, h - 8, QColor(0x4F, 0x58, 0x62));
    const bool left = centre > w - centre;
    const int top = 1 + 14, bottom = h - 1 - 14;
    for (int i = 0; i <= 8; ++i) {
        const int y = top + (bottom - top) * i / 8;
        const int len = (i % 4 == 0) ? 6 : 3;
        const int x = left ? centre - 11 - len : centre + 11;
        p.fillRect(x, y, len, 1, QColor(0x8C, 0x94, 0x9E));
    }
}

// The fader's knob: key colour (magenta) in the corners only, no smoothing.
void DrawFaderThumb(QImage& img, ELook look)
{
    img.fill(QColor(255, 0, 255));
    QPainter p(&img);
    const int w = img.width(), h = img.height();
    const bool hot = look == ELook::faderThumbHot;
    const bool off = look == ELook::faderThumbDisabled;
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0.0, off ? QColor(0x5A, 0x5E, 0x63) : hot ? QColor(0x6F, 0xAF, 0xE8) : QColor(0xC4, 0xCA, 0xD2));
    g.setColorAt(1.0, off ? QColor(0x3A, 0x3D, 0x41) : hot ? QColor(0x2D, 0x6A, 0xA6) : QColor(0x6A, 0x71, 0x7A));
    p.fillRect(1, 0, w - 2, h, g);
    p.fillRect(0, 1, w, h - 2, g);
    p.fillRect(2, h / 2, w - 4, 1, off ? QColor(0x2A, 0x2D, 0x31) : QColor(0xF2, 0xF8, 0xFF));
}

// A small two-state button with its word; latched looks are lit.
void DrawToggle(QImage& img, const SArtRow& row)
{
    QPainter p(&img);
    const int w = img.width(), h = img.height();
    QColor top(0x3C, 0x44, 0x4E), bottom(0x23, 0x28, 0x2F), ink(0xC8, 0xCE, 0xD6);
    switch (row.look) {
    case ELook::toggleOffHot: top = QColor(0x4A, 0x54, 0x60); ink = QColor(0xFF, 0x66, 0x00); break;
    case ELook::toggleOn: top = QColor(0x3C, 0xB4, 0x4A); bottom = QColor(0x1C, 0x6E, 0x28); ink = Qt::white; break;
    case ELook::toggleOnHot: top = QColor(0x5C, 0xD4, 0x6A); bottom = QColor(0x2C, 0x8E, 0x38); ink = Qt::white; break;
    case ELook::toggleAlert: top = QColor(0xE8, 0x9A, 0x2C); bottom = QColor(0xA0, 0x5A, 0x0C); ink = Qt::white; break;
    case ELook::toggleAlertHot: top = QColor(0xF8, 0xB8, 0x4C); bottom = QColor(0xC0, 0x72, 0x1C); ink = Qt::white; break;
    case ELook::toggleOffDisabled:
    case ELook::toggleOnDisabled:
    case ELook::toggleAlertDisabled:
        top = bottom = QColor(0x55, 0x58, 0x5C);
        ink = QColor(0x80, 0x84, 0x88);
        break;
    default: break;
    }
    if (row.look == ELook::toggleOnDisabled)
        ink = QColor(0x7C, 0xA8, 0x80);
    if (row.look == ELook::toggleAlertDisabled)
        ink = QColor(0xB0, 0x94, 0x70);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0.0, top);
    g.setColorAt(1.0, bottom);
    p.fillRect(img.rect(), g);
    p.setPen(QColor(0x0B, 0x0D, 0x10));
    p.drawRect(0, 0, w - 1, h - 1);
    const bool cjk = row.captionCn[0] != '\0';
    p.setPen(ink);
    p.setFont(Face(cjk ? 10 : 9, cjk ? 400 : 700, cjk));
    p.drawText(QRect(0, 0, w, h), Qt::AlignCenter, QString::fromUtf8(cjk ? row.captionCn : row.captionEn));
}

// The role label button's face (its caption is drawn by the button).
void DrawLabelButton(QImage& img, ELook look)
{
    QPainter p(&img);
    const int w = img.width(), h = img.height();
    const bool hot = look == ELook::labelButtonHot;
    const bool off = look == ELook::labelButtonDisabled;
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0.0, off ? QColor(0x48, 0x4B, 0x4F) : hot ? QColor(0x3A, 0x46, 0x54) : QColor(0x30, 0x36, 0x3E));
    g.setColorAt(1.0, off ? QColor(0x48, 0x4B, 0x4F) : hot ? QColor(0x22, 0x2A, 0x34) : QColor(0x1A, 0x1E, 0x23));
    p.fillRect(img.rect(), g);
    p.setPen(off ? QColor(0x5C, 0x60, 0x64) : QColor(0x5A, 0x66, 0x73));
    p.drawRect(0, 0, w - 1, h - 1);
}

// Panels sunk into a page's background: dark top and left edges, light
// bottom and right ones.
void DrawSunkenPanels(QPainter& p, std::initializer_list<QRect> panels)
{
    for (const QRect& r : panels) {
        p.fillRect(r, kPanelMid);
        p.fillRect(r.left(), r.top(), r.width(), 1, QColor(0x0B, 0x0D, 0x10));
        p.fillRect(r.left(), r.top(), 1, r.height(), QColor(0x0B, 0x0D, 0x10));
        p.fillRect(r.left(), r.bottom(), r.width(), 1, QColor(0x3A, 0x41, 0x49));
        p.fillRect(r.right(), r.top(), 1, r.height(), QColor(0x3A, 0x41, 0x49));
    }
}

// A page's caption on a filled tab.
void DrawCaptionTab(QPainter& p, const QRect& tab, const QColor& fill, const SArtRow& row, bool cjk)
{
    p.fillRect(tab, fill);
    p.setPen(QColor(0xE8, 0xEC, 0xF0));
    p.setFont(Face(cjk ? 13 : 12, cjk ? 400 : 700, cjk));
    p.drawText(tab, Qt::AlignCenter, QString::fromUtf8(cjk ? row.captionCn : row.captionEn));
}

// A page's background: a dark face with sunken panels where its sections
// stand and the page's title in a tab at the top right. Line B's equaliser
// page has panels for its band columns, its keys and its lower block, and a
// tab whose colour tells the language.
void DrawPageBack(QImage& img, const SArtRow& row, ELook look)
{
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, img.height());
    g.setColorAt(0.0, kPanelTop);
    g.setColorAt(1.0, kPanelBottom);
    p.fillRect(img.rect(), g);
    if (look == ELook::w740OutputBack) {
        // W740 puts the graph over all 31 band columns, the crossover, gain,
        // delay and map keys under them, and the eight strips in a column at
        // the right from y 300 (192 pixels wide from x 1055); nothing stands
        // above the strips but the caption, so no panel is drawn there.
        DrawSunkenPanels(p, {QRect(4, 4, 1044, 382), QRect(4, 388, 1044, 260), QRect(1052, 292, 196, 356)});
        DrawCaptionTab(p, QRect(1124, 224, 116, 18), QColor(0x1D, 0x4E, 0x7E), row, row.captionCn[0] != '\0');
        return;
    }
    if (look == ELook::eqPageBack) {
        // The bands and keys within the form's tab area (1179 x 176), the
        // lower block below it.
        DrawSunkenPanels(p, {QRect(4, 1, 1052, 172), QRect(1064, 1, 96, 172), QRect(4, 198, 1248, 259)});
        DrawCaptionTab(p, QRect(1136, 200, 112, 18),
                       row.chinese ? QColor(0x7E, 0x1D, 0x1A) : QColor(0x1D, 0x4E, 0x7E), row, row.chinese);
        return;
    }
    DrawSunkenPanels(p, {QRect(4, 4, 990, 240), QRect(996, 4, 248, 240), QRect(4, 246, 1080, 200),
                         QRect(1086, 246, 158, 200), QRect(4, 448, 300, 200), QRect(306, 448, 780, 200),
                         QRect(1086, 448, 158, 200)});
    DrawCaptionTab(p, QRect(1124, 224, 116, 18), QColor(0x1D, 0x4E, 0x7E), row, row.captionCn[0] != '\0');
}

// A drop-down selector's face: a dark well with a down arrow at the right
// (the selector draws its text between).
void DrawSelectorFace(QImage& img, bool hot)
{
    QPainter p(&img);
    const int w = img.width(), h = img.height();
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0.0, hot ? QColor(0x3A, 0x46, 0x54) : QColor(0x2A, 0x30, 0x38));
    g.setColorAt(1.0, hot ? QColor(0x22, 0x2A, 0x34) : QColor(0x15, 0x18, 0x1C));
    p.fillRect(img.rect(), g);
    p.setPen(hot ? QColor(0xFF, 0x66, 0x00) : QColor(0x5A, 0x66, 0x73));
    p.drawRect(0, 0, w - 1, h - 1);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(hot ? QColor(0xFF, 0x66, 0x00) : QColor(0xC8, 0xCE, 0xD6));
    const double cx = w - 10.5, cy = h / 2.0;
    p.drawPolygon(QPolygonF({QPointF(cx - 4, cy - 2), QPointF(cx + 4, cy - 2), QPointF(cx, cy + 3)}));
}

// A connector tile: a rounded face with a soft edge, lit by state (hover a
// brighter rim, pressed a blue face and an orange rim), the connector drawn
// in the upper part and the caption below.
void DrawConnector(QImage& img, const SArtRow& row)
{
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = img.width(), h = img.height();
    const bool small = row.look == ELook::connSmall;
    // The Bluetooth picture runs past the panel's right edge: its tile
    // stays inside the panel.
    const double rightInset = row.look == ELook::connBluetooth ? 10 : 0;
    const QRectF tile(3.5, 3.5, w - 7 - rightInset, h - 7);
    QLinearGradient face(0, 0, 0, h);
    if (row.state == 2) {
        face.setColorAt(0.0, QColor(0x2F, 0x6C, 0xAA, 240));
        face.setColorAt(1.0, QColor(0x17, 0x3A, 0x60, 240));
    } else {
        const int lift = row.state == 1 ? 0x14 : 0;
        face.setColorAt(0.0, QColor(0x3A + lift, 0x41 + lift, 0x4A + lift, 230));
        face.setColorAt(1.0, QColor(0x22 + lift, 0x27 + lift, 0x2D + lift, 230));
    }
    // The soft edge: a wide faint rim under the tile's own.
    const QColor rim = row.state == 2 ? QColor(0xFF, 0x8C, 0x1A) : row.state == 1 ? QColor(0x8F, 0xC4, 0xF2)
                                                                                : QColor(0x5A, 0x66, 0x73);
    QColor glow = rim;
    glow.setAlpha(70);
    p.setPen(QPen(glow, 5.0));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(tile, 9, 9);
    p.setPen(QPen(rim, 1.5));
    p.setBrush(face);
    p.drawRoundedRect(tile, 9, 9);

    const QColor ink = row.state == 0 ? QColor(0xC8, 0xD0, 0xD8) : QColor(0xF4, 0xF8, 0xFC);
    p.setPen(ink);
    const char* caption = row.chinese ? row.captionCn : row.captionEn;
    if (small) {
        p.setFont(Face(12, 700, row.chinese));
        p.drawText(tile, Qt::AlignCenter, QString::fromUtf8(caption));
        return;
    }
    const double captionH = 22;
    p.setFont(Face(row.chinese ? 14 : 13, 700, row.chinese));
    p.drawText(QRectF(tile.left(), tile.bottom() - captionH - 2, tile.width(), captionH), Qt::AlignCenter,
               QString::fromUtf8(caption));
    const QRectF art(tile.left() + 8, tile.top() + 8, tile.width() - 16, tile.height() - captionH - 14);
    const QPointF c = art.center();
    const QColor metal(0xB8, 0xBE, 0xC6), hole(0x0C, 0x0E, 0x11);
    switch (row.look) {
    case ELook::connDigital: {
        // An optical socket (square with a shutter) and a coaxial socket.
        const double s = std::min(art.height(), art.width() / 2.4);
        p.setPen(QPen(metal, 2.0));
        p.setBrush(hole);
        p.drawRoundedRect(QRectF(c.x() - s * 1.1, c.y() - s / 2, s, s), 4, 4);
        p.setBrush(QColor(0xC0, 0x20, 0x20));
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(c.x() - s * 1.1 + s * 0.3, c.y() - s * 0.15, s * 0.4, s * 0.3));
        p.setPen(QPen(QColor(0xE6, 0xB8, 0x4C), 3.0));
        p.setBrush(hole);
        p.drawEllipse(QPointF(c.x() + s * 0.6, c.y()), s / 2 - 2, s / 2 - 2);
        p.setBrush(metal);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(c.x() + s * 0.6, c.y()), s * 0.1, s * 0.1);
        break;
    }
    case ELook::connHighLevel: {
        // A plug housing with two rows of pins.
        const QRectF body(art.left() + 10, c.y() - art.height() * 0.32, art.width() - 20, art.height() * 0.64);
        p.setPen(QPen(metal, 2.0));
        p.setBrush(QColor(0x16, 0x19, 0x1D));
        p.drawRoundedRect(body, 6, 6);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xE6, 0xB8, 0x4C));
        const int pins = 8;
        const double step = (body.width() - 20) / (pins - 1);
        for (int rowPins = 0; rowPins < 2; ++rowPins)
            for (int i = 0; i < pins; ++i)
                p.drawEllipse(QPointF(body.left() + 10 + i * step, body.top() + body.height() * (0.32 + 0.36 * rowPins)),
                              3.2, 3.2);
        break;
    }
    case ELook::connBluetooth: {
        // The rune in a blue oval.
        const double rh = art.height() * 0.9, rw = rh * 0.68;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1E, 0x6F, 0xD9));
        p.drawRoundedRect(QRectF(c.x() - rw / 2, c.y() - rh / 2, rw, rh), rw / 2, rw / 2);
        const double u = rh * 0.18;
        QPainterPath rune;
        rune.moveTo(c.x() - u, c.y() - u);
        rune.lineTo(c.x() + u, c.y() + u);
        rune.lineTo(c.x(), c.y() + 2 * u);
        rune.lineTo(c.x(), c.y() - 2 * u);
        rune.lineTo(c.x() + u, c.y() - u);
        rune.lineTo(c.x() - u, c.y() + u);
        p.setPen(QPen(Qt::white, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(rune);
        break;
    }
    case ELook::connRca: {
        // Pairs of sockets, white over red, one pair per 114 px.
        const int pairs = std::max(1, static_cast<int>(w / 110));
        const double cell = art.width() / pairs;
        const double r = std::min(cell / 4.2, art.height() / 4.4);
        for (int i = 0; i < pairs; ++i) {
            const double x = art.left() + cell * (i + 0.5);
            for (int k = 0; k < 2; ++k) {
                const QPointF at(x + (k ? r * 1.15 : -r * 1.15), c.y());
                p.setPen(QPen(k ? QColor(0xD8, 0x3A, 0x3A) : QColor(0xEE, 0xEE, 0xEE), 3.0));
                p.setBrush(metal);
                p.drawEllipse(at, r, r);
                p.setPen(Qt::NoPen);
                p.setBrush(hole);
                p.drawEllipse(at, r * 0.35, r * 0.35);
            }
        }
        break;
    }
    default: break;
    }
}

// The music input page's background: a dark panel, a left column with a
// well at each channel-button slot, and the captions of its areas. Places
// are the page template's controls in pixels (Arial 7: 5 x 11 units).
void DrawInputPageBack(QImage& img, const SArtRow& row)
{
    QPainter p(&img);
    const int w = img.width(), h = img.height();
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0.0, kPanelTop);
    g.setColorAt(1.0, kPanelBottom);
    p.fillRect(img.rect(), g);
    // The left column.
    p.fillRect(8, 6, 190, h - 12, QColor(0x1A, 0x1E, 0x23));
    p.fillRect(197, 6, 1, h - 12, QColor(0x3A, 0x41, 0x49));
    // A sunken well under each channel button (92 x 28 at x 29).
    const int slotY[6] = {37, 74, 111, 149, 186, 223};
    for (int y : slotY) {
        p.fillRect(26, y - 3, 98, 34, QColor(0x0B, 0x0D, 0x10));
        p.fillRect(27, y - 2, 96, 32, QColor(0x12, 0x15, 0x19));
        p.fillRect(26, y + 31, 98, 1, QColor(0x4F, 0x58, 0x62));
    }
    // The band rows' panel under the graph, and the command area.
    p.fillRect(205, 244, 1025, 178, QColor(0x1A, 0x1E, 0x23));
    p.fillRect(1100, 426, 140, 104, QColor(0x1A, 0x1E, 0x23));
    p.setPen(QColor(0x4F, 0x8F, 0xC8));
    p.drawLine(0, 0, w - 1, 0);
    p.setPen(QColor(0x50, 0x58, 0x62));
    p.drawRect(0, 0, w - 1, h - 1);

    const bool cn = row.chinese;
    auto caption = [&](int x, int y, int cw, const char* en, const char* zh, Qt::Alignment a = Qt::AlignLeft) {
        p.setPen(QColor(0xE8, 0xB0, 0x4C));
        p.setFont(Face(cn ? 14 : 13, 700, cn));
        p.drawText(QRect(x, y, cw, 18), a | Qt::AlignVCenter, QString::fromUtf8(cn ? zh : en));
    };
    caption(29, 14, 160, "Input Select", "输入选择");
    caption(48, 265, 140, "Mixer", "混音源");
    caption(48, 341, 140, "Hi.Level Mode", "高电平模式");
    caption(48, 448, 140, "AUX Mode", "AUX 模式");
    caption(1109, 536, 130, "Selected Input", "当前输入");
    const int rowY[5] = {250, 270, 289, 308, 400};
    const char* const rowEn[5] = {"ID", "Fre", "Q", "dB", "Work"};
    const char* const rowCn[5] = {"序号", "频率", "Q", "增益", "工作"};
    // Right-aligned to the first band's fields (x 246); the frequency row's
    // caption stays whole under the gain legend (213..246) that covers it
    // in graphic mode.
    for (int i = 0; i < 5; ++i)
        caption(200, rowY[i] - 3, 44, rowEn[i], rowCn[i], Qt::AlignRight);
}

// A page button: caption on a framed face; hover lifts the face, pressed
// or selected is lit blue, locked is lit red, disabled is flat grey.
void DrawPageButton(QImage& img, const SArtRow& row)
{
    QPainter p(&img);
    const int w = img.width(), h = img.height();
    QColor top(0x3C, 0x44, 0x4E), bottom(0x23, 0x28, 0x2F), ink(0xC8, 0xCE, 0xD6), edge(0x5A, 0x66, 0x73);
    switch (row.state) {
    case 1: top = QColor(0x4A, 0x54, 0x60); ink = QColor(0xFF, 0x66, 0x00); break;
    case 2: top = QColor(0x4F, 0x8F, 0xC8); bottom = QColor(0x1D, 0x4E, 0x7E); ink = Qt::white; edge = QColor(0xFF, 0x8C, 0x1A); break;
    case 3: top = QColor(0xC8, 0x40, 0x3C); bottom = QColor(0x7E, 0x1D, 0x1A); ink = Qt::white; edge = QColor(0xFF, 0xD0, 0x60); break;
    case 4: top = bottom = QColor(0x48, 0x4B, 0x4F); ink = QColor(0x90, 0x94, 0x98); edge = QColor(0x5C, 0x60, 0x64); break;
    case 5: top = bottom = QColor(0x48, 0x4B, 0x4F); ink = QColor(0xE8, 0xB0, 0x4C); edge = QColor(0x5C, 0x60, 0x64); break;
    default: break;
    }
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0.0, top);
    g.setColorAt(1.0, bottom);
    p.fillRect(img.rect(), g);
    p.setPen(edge);
    p.drawRect(0, 0, w - 1, h - 1);
    p.setPen(ink);
    const bool cjk = row.chinese;
    p.setFont(Face(cjk ? 13 : 12, 700, cjk));
    p.drawText(QRect(0, 0, w, h), Qt::AlignCenter, QString::fromUtf8(cjk ? row.captionCn : row.captionEn));
}

// The selected-input picture: the channel's name on a lit display.
void DrawInputPicture(QImage& img, const SArtRow& row)
{
    QPainter p(&img);
    const int w = img.width(), h = img.height();
    p.fillRect(img.rect(), QColor(0x0B, 0x0D, 0x10));
    p.fillRect(3, 3, w - 6, h - 6, QColor(0x10, 0x30, 0x48));
    p.setPen(QColor(0x4F, 0x8F, 0xC8));
    p.drawRect(3, 3, w - 7, h - 7);
    p.setPen(QColor(0x9C, 0xE0, 0xFF));
    p.setFont(Face(row.chinese ? 18 : 16, 700, row.chinese));
    p.drawText(QRect(0, 0, w, h), Qt::AlignCenter,
               QString::fromUtf8(row.chinese ? row.captionCn : row.captionEn));
}

// A captioned key of the main form: a framed face lit by state (hover a
// lighter face, pressed or selected a blue face with an orange rim); the
// connected look is green.
void DrawFormButton(QImage& img, const SArtRow& row)
{
    QPainter p(&img);
    const int w = img.width(), h = img.height();
    const bool on = row.look == ELook::formButtonOn;
    QColor top(0x3C, 0x44, 0x4E), bottom(0x1E, 0x23, 0x29), rim(0x5A, 0x66, 0x73), ink(0xD8, 0xDE, 0xE6);
    if (on) {
        top = QColor(0x3C, 0xB4, 0x4A);
        bottom = QColor(0x1C, 0x6E, 0x28);
        rim = QColor(0x8E, 0xE0, 0x98);
        ink = Qt::white;
    }
    if (row.state == 1) {
        top = top.lighter(130);
        rim = QColor(0x8F, 0xC4, 0xF2);
        ink = Qt::white;
    } else if (row.state == 2) {
        top = QColor(0x2F, 0x6C, 0xAA);
        bottom = QColor(0x17, 0x3A, 0x60);
        rim = QColor(0xFF, 0x8C, 0x1A);
        ink = Qt::white;
    }
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0.0, top);
    g.setColorAt(1.0, bottom);
    p.fillRect(img.rect(), g);
    p.setPen(rim);
    p.drawRect(0, 0, w - 1, h - 1);
    p.setPen(ink);
    const bool cjk = row.chinese;
    p.setFont(Face(cjk ? (h >= 30 ? 17 : 13) : (h >= 30 ? 15 : 12), 700, cjk));
    p.drawText(QRect(0, 0, w, h), Qt::AlignCenter, QString::fromUtf8(cjk ? row.captionCn : row.captionEn));
}

// The title band's small glyphs: a bar (minimise) or a cross (exit).
void DrawWindowGlyph(QImage& img, const SArtRow& row)
{
    QPainter p(&img);
    const int w = img.width(), h = img.height();
    const bool exitGlyph = row.captionEn[0] == 'x';
    p.fillRect(img.rect(), row.state ? (exitGlyph ? QColor(0xC8, 0x2A, 0x2A) : QColor(0x4F, 0x8F, 0xC8))
                                     : QColor(0x3C, 0x44, 0x4E));
    p.setPen(QColor(0x5A, 0x66, 0x73));
    p.drawRect(0, 0, w - 1, h - 1);
    const QColor ink(0xF2, 0xF5, 0xF8);
    if (exitGlyph) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(ink, 1.6));
        p.drawLine(QPointF(3.5, 3.5), QPointF(w - 3.5, h - 3.5));
        p.drawLine(QPointF(w - 3.5, 3.5), QPointF(3.5, h - 3.5));
    } else {
        p.fillRect(3, h - 5, w - 6, 2, ink);
    }
}

// Two halves, "中" and "EN"; the chinese flag lights the left half.
void DrawLangButton(QImage& img, const SArtRow& row)
{
    QPainter p(&img);
    const int w = img.width(), h = img.height();
    const QColor lit = row.state == 2 ? QColor(0xFF, 0x8C, 0x1A) : QColor(0x4F, 0x8F, 0xC8);
    const QColor dim = row.state == 1 ? QColor(0x4A, 0x54, 0x60) : QColor(0x2A, 0x2F, 0x36);
    const int half = w / 2;
    p.fillRect(0, 0, half, h, row.chinese ? lit : dim);
    p.fillRect(half, 0, w - half, h, row.chinese ? dim : lit);
    p.setPen(QColor(0x0B, 0x0D, 0x10));
    p.drawRect(0, 0, w - 1, h - 1);
    p.drawLine(half, 0, half, h - 1);
    p.setPen(QColor(0xF2, 0xF5, 0xF8));
    p.setFont(Face(12, 400, true));
    p.drawText(QRect(0, 0, half, h), Qt::AlignCenter, QString::fromUtf8(row.captionCn));
    p.setFont(Face(11, 700, false));
    p.drawText(QRect(half, 0, w - half, h), Qt::AlignCenter, QString::fromUtf8(row.captionEn));
}

// The preset name's field: sunken, a little lighter when selected.
void DrawNameField(QImage& img, const SArtRow& row)
{
    QPainter p(&img);
    const int w = img.width(), h = img.height();
    p.fillRect(img.rect(), row.state ? QColor(0x1C, 0x2A, 0x3A) : QColor(0x12, 0x15, 0x19));
    p.fillRect(0, 0, w, 1, QColor(0x0B, 0x0D, 0x10));
    p.fillRect(0, 0, 1, h, QColor(0x0B, 0x0D, 0x10));
    p.fillRect(0, h - 1, w, 1, QColor(0x4F, 0x58, 0x62));
    p.fillRect(w - 1, 0, 1, h, QColor(0x4F, 0x58, 0x62));
}

void DrawCaptionTile(QImage& img, const SArtRow& row)
{
    QPainter p(&img);
    p.fillRect(img.rect(), QColor(0x23, 0x28, 0x2F));
    p.setPen(QColor(0xC8, 0xCE, 0xD6));
    p.setFont(Face(row.chinese ? 14 : 13, 700, row.chinese));
    p.drawText(img.rect().adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromUtf8(row.chinese ? row.captionCn : row.captionEn));
}

QByteArray Encode(const QImage& img)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

// The preset-slot panel's face: a dark panel with the two mode labels over
// the places of the mode keys (left and right halves).
void DrawSlotPanelBack(QImage& img, const SArtRow& row)
{
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, img.height());
    g.setColorAt(0.0, kPanelTop);
    g.setColorAt(1.0, kPanelBottom);
    p.fillRect(img.rect(), g);
    p.setPen(QColor(0x5A, 0x66, 0x73));
    p.drawRect(0, 0, img.width() - 1, img.height() - 1);
    const bool cjk = row.chinese;
    const QString both = QString::fromUtf8(cjk ? row.captionCn : row.captionEn);
    const QStringList labels = both.split('|');
    p.setPen(QColor(0xC8, 0xCE, 0xD6));
    p.setFont(Face(cjk ? 12 : 11, cjk ? 400 : 700, cjk));
    for (int i = 0; i < labels.size() && i < 2; ++i)
        p.drawText(QRect(i == 0 ? 6 : 97, 2, 80, 15), Qt::AlignCenter, labels[i]);
}

QImage Paint(const SArtRow& row)
{
    QImage img(row.width, row.height, QImage::Format_ARGB32);
    img.fill(Qt::black);
    switch (row.look) {
    case ELook::mainSkin: DrawMainSkin(img, row); break;
    case ELook::channelBar: DrawChannelBar(img); break;
    case ELook::appIcon: DrawAppIcon(img); break;
    case ELook::handCursor: DrawHandCursor(img); break;
    case ELook::sliderBack: DrawSliderBack(img); break;
    case ELook::sliderChannel: DrawSliderChannel(img); break;
    case ELook::sliderThumb: DrawSliderThumb(img, false); break;
    case ELook::sliderThumbHot: DrawSliderThumb(img, true); break;
    case ELook::plusButton: DrawStepButton(img, true, false); break;
    case ELook::plusButtonHot: DrawStepButton(img, true, true); break;
    case ELook::minusButton: DrawStepButton(img, false, false); break;
    case ELook::minusButtonHot: DrawStepButton(img, false, true); break;
    case ELook::spinNormal:
    case ELook::spinLeft:
    case ELook::spinActive:
    case ELook::spinRight: DrawSpinButton(img, row.look); break;
    case ELook::chainLink: DrawChainLink(img); break;
    case ELook::stripBack: DrawStripBack(img); break;
    case ELook::faderChannel: DrawFaderChannel(img); break;
    case ELook::faderThumb:
    case ELook::faderThumbHot:
    case ELook::faderThumbDisabled: DrawFaderThumb(img, row.look); break;
    case ELook::toggleOff:
    case ELook::toggleOffHot:
    case ELook::toggleOffDisabled:
    case ELook::toggleOn:
    case ELook::toggleOnHot:
    case ELook::toggleOnDisabled:
    case ELook::toggleAlert:
    case ELook::toggleAlertHot:
    case ELook::toggleAlertDisabled: DrawToggle(img, row); break;
    case ELook::labelButton:
    case ELook::labelButtonHot:
    case ELook::labelButtonDisabled: DrawLabelButton(img, row.look); break;
    case ELook::connDigital:
    case ELook::connHighLevel:
    case ELook::connBluetooth:
    case ELook::connRca:
    case ELook::connSmall: DrawConnector(img, row); break;
    case ELook::inputPageBack: DrawInputPageBack(img, row); break;
    case ELook::pageButton: DrawPageButton(img, row); break;
    case ELook::inputPicture: DrawInputPicture(img, row); break;
    case ELook::formButton:
    case ELook::formButtonOn: DrawFormButton(img, row); break;
    case ELook::windowGlyph: DrawWindowGlyph(img, row); break;
    case ELook::langButton: DrawLangButton(img, row); break;
    case ELook::nameField: DrawNameField(img, row); break;
    case ELook::captionTile: DrawCaptionTile(img, row); break;
    case ELook::pageBack:
    case ELook::eqPageBack:
    case ELook::w740OutputBack: DrawPageBack(img, row, row.look); break;
    case ELook::selectorFace: DrawSelectorFace(img, false); break;
    case ELook::selectorFaceHot: DrawSelectorFace(img, true); break;
    case ELook::eqFaderChannel: DrawEqFaderChannel(img, row.hotX); break;
    case ELook::slotPanelBack: DrawSlotPanelBack(img, row); break;
    }
    return img;
}

QByteArray Draw(const SArtRow& row)
{
    QImage img = Paint(row);
    // Bitmaps have no alpha.
    const std::string type(row.type);
    if (type.size() >= 2 && type.compare(type.size() - 2, 2, "#2") == 0)
        img = img.convertToFormat(QImage::Format_RGB32);
    return Encode(img);
}

bool EndsWith(const std::string& s, const char* tail)
{
    const std::string t(tail);
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// The picture of a row's PNG bytes in the form its users draw it from, as
// they made it from those bytes: the bytes decoded, then premultiplied for a
// picture drawn with its alpha ("PNG"); bitmaps (opaque), icons and cursors
// as decoded. False when the bytes decode to no picture of such a form.
bool StoredForm(const std::string& type, const QByteArray& png, QImage& out, EArtPixels& form)
{
    QImage decoded;
    if (!decoded.loadFromData(png))
        return false;
    if (EndsWith(type, "PNG")) {
        out = decoded.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        form = EArtPixels::premultiplied;
    } else if (decoded.format() == QImage::Format_RGB32) {
        out = decoded;
        form = EArtPixels::opaque;
    } else if (decoded.format() == QImage::Format_ARGB32 && !EndsWith(type, "#2")) {
        out = decoded;
        form = EArtPixels::straight;
    } else {
        return false;
    }
    return !out.isNull() && out.bytesPerLine() == out.width() * 4;
}

// The tile size a picture is packed in (Artwork.h).
QSize ArtTile(const QImage& img)
{
    if (static_cast<long long>(img.width()) * img.height() * 4 < kArtTiledBytes)
        return img.size();
    return QSize(std::min(kArtTileWidth, img.width()), std::min(kArtTileHeight, img.height()));
}

// Tile after tile, each its own LZ4 block after its size (Artwork.h). Empty
// when a tile does not pack.
std::vector<char> PackPixels(const QImage& img)
{
    std::vector<char> packed;
    const QSize tile = ArtTile(img);
    std::vector<char> pixels;
    for (int top = 0; top < img.height(); top += tile.height()) {
        for (int left = 0; left < img.width(); left += tile.width()) {
            const int w = std::min(tile.width(), img.width() - left), h = std::min(tile.height(), img.height() - top);
            pixels.clear();
            for (int y = top; y < top + h; ++y) {
                const char* row = reinterpret_cast<const char*>(img.constScanLine(y)) + left * 4;
                pixels.insert(pixels.end(), row, row + w * 4);
            }
            const int size = static_cast<int>(pixels.size());
            std::vector<char> block(static_cast<std::size_t>(LZ4_compressBound(size)));
            const int n = LZ4_compress_HC(pixels.data(), block.data(), size, static_cast<int>(block.size()),
                                          LZ4HC_CLEVEL_MAX);
            if (n <= 0)
                return {};
            for (int b = 0; b < 4; ++b)
                packed.push_back(static_cast<char>((static_cast<unsigned>(n) >> (8 * b)) & 0xFFu));
            packed.insert(packed.end(), block.begin(), block.begin() + n);
        }
    }
    return packed;
}

bool WriteFile(const std::string& path, const char* data, std::size_t size)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool written = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && written;
}

}  // namespace

QFont ArtFace(int pixels, int weight, bool cjk)
{
    return Face(pixels, weight, cjk);
}

QImage DrawArtFace(EArtFace face, int width, int height, const char* captionEn, const char* captionCn, bool chinese,
                   int state)
{
    static const ELook kLooks[] = {ELook::mainSkin,   ELook::toggleOff,  ELook::toggleOffHot,  ELook::toggleOn,
                                   ELook::toggleOnHot, ELook::toggleAlert, ELook::toggleAlertHot, ELook::formButton,
                                   ELook::pageButton, ELook::faderChannel};
    static_assert(std::size(kLooks) == static_cast<std::size_t>(EArtFace::faderTrack) + 1, "a look for each face");
    SArtRow row{"#2", 0, width, height, kLooks[static_cast<int>(face)], captionEn, captionCn, 0, 0, state, chinese};
    // The toggles pick their caption by which one is given.
    if (face >= EArtFace::toggleOff && face <= EArtFace::toggleAlertHot && !chinese)
        row.captionCn = "";
    return Paint(row);
}

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: resource_gen OUTPUT.cpp [PNG_DIR]\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    std::string out = "// Generated by resource_gen from its artwork table. Do not edit.\n"
                      "#include \"resources/Artwork.h\"\n\n";
    std::vector<SArtRow> art = AllArt();
    std::vector<QByteArray> encoded;
    for (const SArtRow& row : art)
        encoded.push_back(Draw(row));
    // Sets drawn by their own routines; their rows carry only type and id.
    std::vector<SDrawnImage> drawn = DrawLevelPageArt();
    for (SDrawnImage& d : DrawSpeakerPlanArt())
        drawn.push_back(std::move(d));
    for (SDrawnImage& d : DrawAdvancedDialogArt())
        drawn.push_back(std::move(d));
    for (SDrawnImage& d : DrawW740BarArt())
        drawn.push_back(std::move(d));
    for (SDrawnImage& d : DrawW740PageArt())
        drawn.push_back(std::move(d));
    for (SDrawnImage& d : DrawLineBArt())
        drawn.push_back(std::move(d));
    for (SDrawnImage& d : DrawLauncherArt())
        drawn.push_back(std::move(d));
    // The rows point at the types held in drawn, which stays as it is now.
    for (const SDrawnImage& d : drawn) {
        const bool bitmap = d.type != "PNG";
        art.push_back({d.type.c_str(), d.id, d.image.width(), d.image.height(), ELook::mainSkin, "", ""});
        encoded.push_back(Encode(bitmap ? d.image.convertToFormat(QImage::Format_RGB32) : d.image));
    }
    // Sets that take another's pictures over: rows of their own type naming
    // the other set's bytes, where they draw none of their own.
    std::vector<size_t> bytesOf(art.size());
    for (size_t i = 0; i < art.size(); ++i)
        bytesOf[i] = i;
    std::deque<std::string> derivedTypes;
    for (const SDerivedArtSet& set : DerivedArtSets()) {
        const std::string base = std::string(set.base) + "/";
        const size_t drawnRows = art.size();
        for (size_t i = 0; i < drawnRows; ++i) {
            const std::string type(art[i].type);
            if (type.compare(0, base.size(), base) != 0 ||
                std::find(set.without.begin(), set.without.end(), art[i].id) != set.without.end())
                continue;
            const std::string own = std::string(set.set) + "/" + type.substr(base.size());
            const bool drawsItsOwn = std::any_of(art.begin(), art.begin() + static_cast<std::ptrdiff_t>(drawnRows),
                                                 [&](const SArtRow& r) { return own == r.type && r.id == art[i].id; });
            if (drawsItsOwn)
                continue;
            derivedTypes.push_back(own);
            SArtRow alias = art[i];
            alias.type = derivedTypes.back().c_str();
            art.push_back(alias);
            bytesOf.push_back(bytesOf[i]);
        }
    }
    std::vector<QSize> sizes(encoded.size());
    std::vector<QSize> tiles(encoded.size());
    std::vector<EArtPixels> forms(encoded.size());
    std::vector<size_t> offsets(encoded.size()), packedSizes(encoded.size());
    std::vector<char> blob;
    for (size_t i = 0; i < encoded.size(); ++i) {
        const QByteArray& png = encoded[i];
        QImage pixels;
        std::vector<char> bytes;
        if (png.isEmpty() || !StoredForm(art[i].type, png, pixels, forms[i]) || (bytes = PackPixels(pixels)).empty()) {
            std::fprintf(stderr, "resource_gen: cannot encode artwork %u\n", art[i].id);
            return 1;
        }
        sizes[i] = pixels.size();
        tiles[i] = ArtTile(pixels);
        if (argc == 3) {
            std::string name = std::string(art[i].type) + "_" + std::to_string(art[i].id) + ".png";
            std::replace(name.begin(), name.end(), '/', '_');
            std::replace(name.begin(), name.end(), '#', '_');
            const std::string path = std::string(argv[2]) + "/" + name;
            if (!WriteFile(path, png.constData(), static_cast<std::size_t>(png.size()))) {
                std::fprintf(stderr, "resource_gen: cannot write %s\n", path.c_str());
                return 1;
            }
        }
        offsets[i] = blob.size();
        blob.insert(blob.end(), bytes.begin(), bytes.end());
        packedSizes[i] = bytes.size();
    }
    // Every picture's bytes, one after another.
    out += "const unsigned char g_artworkBytes[] = {";
    for (std::size_t b = 0; b < blob.size(); ++b) {
        if (b % 20 == 0)
            out += "\n   ";
        char hex[8];
        std::snprintf(hex, sizeof hex, " 0x%02X,", static_cast<unsigned char>(blob[b]));
        out += hex;
    }
    out += "\n};\nconst std::size_t g_artworkBytesSize = " + std::to_string(blob.size()) + ";\n";
    // The rows in order of type (as bytes) and id, so that the store finds
    // them by binary search; of rows with the same type and id the last one
    // drawn is the one kept.
    std::vector<size_t> order(art.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    const auto rowLess = [&art](size_t a, size_t b) {
        const int c = std::strcmp(art[a].type, art[b].type);
        return c != 0 ? c < 0 : art[a].id < art[b].id;
    };
    std::stable_sort(order.begin(), order.end(), rowLess);
    std::vector<size_t> kept;
    for (size_t k = 0; k < order.size(); ++k) {
        if (k + 1 < order.size() && !rowLess(order[k], order[k + 1]))
            continue;
        kept.push_back(order[k]);
    }
    // The types, each with where its rows start and how many there are.
    std::vector<size_t> typeOf(art.size());
    std::string types = "\nconst SArtworkType g_artworkTypes[] = {\n";
    int typeCount = 0;
    for (size_t k = 0; k < kept.size();) {
        size_t end = k + 1;
        while (end < kept.size() && std::strcmp(art[kept[end]].type, art[kept[k]].type) == 0)
            ++end;
        const std::string type(art[kept[k]].type);
        types += "    {\"" + type + "\", " + std::to_string(type.size()) + ", " + std::to_string(k) + ", " +
                 std::to_string(end - k) + "},\n";
        for (size_t j = k; j < end; ++j)
            typeOf[kept[j]] = static_cast<size_t>(typeCount);
        ++typeCount;
        k = end;
    }
    types += "};\nconst int g_artworkTypeCount = " + std::to_string(typeCount) + ";\n";

    out += "\nconst SArtworkRow g_artworkRows[] = {\n";
    for (const size_t i : kept) {
        const SArtRow& r = art[i];
        const size_t b = bytesOf[i];
        static const char* const kForms[] = {"EArtPixels::opaque", "EArtPixels::premultiplied", "EArtPixels::straight"};
        out += "    {" + std::to_string(typeOf[i]) + ", " + std::to_string(r.id) + ", " + std::to_string(offsets[b]) +
               ", " + std::to_string(packedSizes[b]) + ", " + std::to_string(sizes[b].width()) + ", " +
               std::to_string(sizes[b].height()) + ", " + kForms[static_cast<int>(forms[b])] + ", " +
               std::to_string(r.hotX) + ", " + std::to_string(r.hotY) + ", " + std::to_string(tiles[b].width()) +
               ", " + std::to_string(tiles[b].height()) + ", " + std::to_string(b) + "},\n";
    }
    out += "};\nconst int g_artworkCount = " + std::to_string(kept.size()) + ";\n";
    out += "const int g_artworkPictureCount = " + std::to_string(encoded.size()) + ";\n";
    out += types;

    // Written whole, and only when it changed, so a rebuild stays quiet.
    FILE* old = std::fopen(argv[1], "rb");
    if (old) {
        std::string prev;
        char buf[65536];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, old)) > 0)
            prev.append(buf, n);
        std::fclose(old);
        if (prev == out)
            return 0;
    }
    const std::string tmp = std::string(argv[1]) + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "resource_gen: cannot write %s\n", tmp.c_str());
        return 1;
    }
    if (std::rename(tmp.c_str(), argv[1]) != 0) {
        std::fprintf(stderr, "resource_gen: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
