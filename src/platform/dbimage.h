#pragma once
// Picture kept in a blob field, shown scaled to the control with its proportions kept.
#include "platform/fielddatalink.h"

#include <QLabel>
#include <QPixmap>

class TDataSource;

class TDBImage : public QLabel {
    Q_OBJECT
public:
    explicit TDBImage(QWidget *parent = nullptr);

    void SetDataSource(TDataSource *source);
    TDataSource *DataSource() const { return m_link.DataSource(); }
    void SetDataField(const QString &name) { m_link.SetFieldName(name); }
    const QString &DataField() const { return m_link.FieldName(); }
    TField *Field() const { return m_link.Field(); }

    // The picture shown (null when the field is empty or holds no readable picture).
    const QPixmap &Picture() const { return m_picture; }
    // Puts the file's bytes into the field; false (field unchanged) when the file cannot be
    // read or is not a picture, or the dataset cannot edit.
    bool LoadFromFile(const QString &path);
    // Empties the field.
    bool ClearPicture();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void LoadField();
    void ShowScaled();

    TFieldDataLink m_link;
    QPixmap m_picture;
};
