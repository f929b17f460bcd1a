/*
 * Binds a drop-down list to a field by position, item i standing for m_values[i]. LoadField()
 * turns the field's value into an index, and Chosen() turns a picked index back into a value.
 * Popup, key and wheel input reach the base class only while the link can modify the field.
 */
#include "platform/dbcombobox.h"

#include "platform/datasource.h"

#include <QKeyEvent>
#include <QWheelEvent>

TDBComboBox::TDBComboBox(QWidget *parent) : QComboBox(parent)
{
    m_link.OnDataChange = [this] { LoadField(); };
    // activated comes only from a choice by the user, not from setCurrentIndex(), so loading the
    // field writes nothing back.
    connect(this, &QComboBox::activated, this, &TDBComboBox::Chosen);
}

void TDBComboBox::SetDataSource(TDataSource *source)
{
    m_link.SetDataSource(source);
    LoadField();
}

void TDBComboBox::SetItems(const QStringList &captions, const QStringList &values)
{
    clear();
    addItems(captions);
    m_values = values.isEmpty() ? captions : values;
    LoadField();
}

QString TDBComboBox::Value() const
{
    const int i = currentIndex();
    return i >= 0 && i < m_values.size() ? m_values[i] : QString();
}

void TDBComboBox::LoadField() { setCurrentIndex(m_link.IndexIn(m_values)); }

void TDBComboBox::Chosen(int index)
{
    if (!m_link.WriteFrom(m_values, index))
        LoadField();
}

// While the field cannot change, the list neither opens nor steps through its items.
void TDBComboBox::showPopup()
{
    if (m_link.CanModify())
        QComboBox::showPopup();
}

void TDBComboBox::keyPressEvent(QKeyEvent *event)
{
    if (!m_link.CanModify()) {
        event->ignore();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void TDBComboBox::wheelEvent(QWheelEvent *event)
{
    if (!m_link.CanModify()) {
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}
