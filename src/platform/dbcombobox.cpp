#include "platform/dbcombobox.h"

#include "platform/datasource.h"

#include <QKeyEvent>
#include <QWheelEvent>

TDBComboBox::TDBComboBox(QWidget *parent) : QComboBox(parent)
{
    m_link.OnDataChange = [this] { LoadField(); };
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

void TDBComboBox::LoadField()
{
    TField *f = m_link.Field();
    int index = -1;
    if (f && !f->IsNull()) {
        const QString v = f->AsString();
        for (int i = 0; i < m_values.size(); ++i)
            if (m_values[i].compare(v, Qt::CaseInsensitive) == 0) {
                index = i;
                break;
            }
    }
    setCurrentIndex(index);
}

void TDBComboBox::Chosen(int index)
{
    if (index < 0 || index >= m_values.size()
        || !m_link.Write([&](TField &f) { f.SetAsString(m_values[index]); }))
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
