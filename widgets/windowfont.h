#pragma once

#include <QFont>

// The regular font of the program's windows, small and narrow enough that every caption fits
// its control at the control's fixed size.
QFont windowFont();
