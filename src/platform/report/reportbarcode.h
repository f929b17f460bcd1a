#pragma once
// Dark modules of barcodes and QR codes, as rectangles in millimetres inside a target box.
#include <QRectF>
#include <QString>
#include <QVector>

// symbology: "ean13", "ean8" or "code128". The bars fill `target`; the human-readable text
// (with the check digit the encoder added) goes to *text. Raises std::runtime_error with the
// encoder's reason for a value the symbology cannot hold.
QVector<QRectF> BarcodeModules(const QString &symbology, const QString &value, const QRectF &target, QString *text);

// A square QR code centred in `target`, with a quiet zone of two modules. level: L, M, Q, H.
QVector<QRectF> QRCodeModules(const QString &value, char level, const QRectF &target);
