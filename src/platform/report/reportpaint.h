#pragma once
// Draws a prepared page with a painter whose device has `dpi` dots per inch (PDF, printer,
// preview image); the painter's fonts follow the same resolution.
#include "platform/report/report.h"

class QPainter;

void PaintReportPage(QPainter &painter, const TPreparedPage &page, double dpi);
