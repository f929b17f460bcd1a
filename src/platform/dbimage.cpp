/*
 * Shows the picture in a blob field and writes image files into that field. LoadField decodes the
 * bytes into m_picture at full size, and ShowScaled makes the label's pixmap from it, so repeated
 * resizing does not degrade the picture.
 */
#include "platform/dbimage.h"

#include "platform/datasource.h"

#include <QFile>

TDBImage::TDBImage(QWidget *parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    // An explicit minimum lets a layout shrink the label below the size of its present pixmap.
    setMinimumSize(16, 16);
    m_link.OnDataChange = [this] { LoadField(); };
}

void TDBImage::SetDataSource(TDataSource *source)
{
    m_link.SetDataSource(source);
    LoadField();
}

void TDBImage::LoadField()
{
    TField *f = m_link.Field();
    m_picture = QPixmap();
    // Bytes that cannot be decoded leave m_picture null, and the label is cleared.
    if (f && !f->IsNull())
        m_picture.loadFromData(f->AsBytes());
    ShowScaled();
}

void TDBImage::ShowScaled()
{
    if (m_picture.isNull())
        clear();
    else
        setPixmap(m_picture.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TDBImage::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    if (!m_picture.isNull())
        ShowScaled();
}

bool TDBImage::LoadFromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    QPixmap probe;
    if (!probe.loadFromData(bytes))
        return false;
    if (!m_link.Write([&](TField &f) { f.SetAsBytes(bytes); }))
        return false;
    m_picture = probe;
    ShowScaled();
    return true;
}

bool TDBImage::ClearPicture()
{
    if (!m_link.Write([](TField &f) { f.Clear(); }))
        return false;
    m_picture = QPixmap();
    ShowScaled();
    return true;
}
