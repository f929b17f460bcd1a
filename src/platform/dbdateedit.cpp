/*
 * Binds a date edit to a field, using the edit's minimum as the marker for null because the base
 * class always holds some date. LoadField() turns null into the marker and ValueChanged() turns
 * the marker back into null. m_loading separates the two directions, so a loaded value is not
 * written back.
 */
#include "platform/dbdateedit.h"

#include "platform/datasource.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>

namespace {
// Stands for "no date": the edit's minimum, shown as blank text.
const QDateTime kNullDateTime(QDate(1753, 1, 1), QTime(0, 0));
} // namespace

TDBDateEdit::TDBDateEdit(QWidget *parent) : TDBDateEdit(false, parent) {}

TDBDateEdit::TDBDateEdit(bool withTime, QWidget *parent) : QDateTimeEdit(parent), m_withTime(withTime)
{
    setDisplayFormat(withTime ? QStringLiteral("dd/MM/yyyy HH:mm:ss") : QStringLiteral("dd/MM/yyyy"));
    setCalendarPopup(true);
    setMinimumDateTime(kNullDateTime);
    // Qt shows this text in place of the minimum. It is a space because an empty special text
    // counts as not set, and the marker date would then appear.
    setSpecialValueText(QStringLiteral(" "));
    setDateTime(kNullDateTime);
    m_link.OnDataChange = [this] { LoadField(); };
    m_link.OnEditingChange = [this] { UpdateReadOnly(); };
    connect(this, &QDateTimeEdit::dateTimeChanged, this, &TDBDateEdit::ValueChanged);
    setReadOnly(true);
}

void TDBDateEdit::SetDataSource(TDataSource *source)
{
    m_link.SetDataSource(source);
    LoadField();
    UpdateReadOnly();
}

void TDBDateEdit::UpdateReadOnly()
{
    setReadOnly(!m_link.CanModify());
}

void TDBDateEdit::LoadField()
{
    TField *f = m_link.Field();
    QDateTime v = kNullDateTime;
    if (f && !f->IsNull()) {
        const QDateTime d = f->AsDateTime();
        // Dates at or before the marker show blank. Without time the clock part is dropped, so 5
        // March 2024 14:30 loads as midnight of that day.
        if (d.isValid() && d > kNullDateTime)
            v = m_withTime ? d : QDateTime(d.date(), QTime(0, 0));
    }
    m_loading = true;
    setDateTime(v);
    m_loading = false;
}

void TDBDateEdit::ValueChanged()
{
    if (m_loading)
        return;
    const QDateTime v = dateTime();
    const bool ok = m_link.Write([&](TField &f) {
        if (v == kNullDateTime)
            f.Clear();
        else if (m_withTime)
            f.SetAsDateTime(v);
        else
            f.SetAsDate(v.date());
    });
    if (!ok)
        LoadField();
}

void TDBDateEdit::mousePressEvent(QMouseEvent *event)
{
    // With no date, the calendar opens on the current month rather than the blank marker's.
    if (IsNull() && calendarPopup() && !isReadOnly()) {
        const QDate today = QDate::currentDate();
        calendarWidget()->setCurrentPage(today.year(), today.month());
    }
    QDateTimeEdit::mousePressEvent(event);
}

void TDBDateEdit::keyPressEvent(QKeyEvent *event)
{
    const bool erase = event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace;
    if (erase && !isReadOnly() && lineEdit()->selectedText() == lineEdit()->text()) {
        // Going to the marker raises dateTimeChanged, and ValueChanged() then clears the field.
        setDateTime(kNullDateTime);
        return;
    }
    QDateTimeEdit::keyPressEvent(event);
}
