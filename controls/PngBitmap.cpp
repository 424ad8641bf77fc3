#include "controls/PngBitmap.h"

CPngBitmap::~CPngBitmap()
{
    CPngBitmap::Empty();
}

void CPngBitmap::Empty()
{
    m_pBitmap.reset();
}
