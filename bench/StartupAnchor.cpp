// The start-up benchmark's anchor: a bare Qt window, a plain QWidget of the
// main skin's size that paints itself once, on the platform plugin the
// editors start on. It prints a line at its first paint and quits, as an
// editor does with DSP_EXIT_AFTER_FIRST_BLIT set.
#include <cstdio>

#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace {

class CBareWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), QColor(0x40, 0x48, 0x50));
        if (m_painted)
            return;
        m_painted = true;
        std::printf("first paint\n");
        std::fflush(stdout);
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }

private:
    bool m_painted = false;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    CBareWindow window;
    window.resize(1248, 704);
    window.show();
    return app.exec();
}
