#pragma once
// Date and time edit bound to a field ("dd/MM/yyyy HH:mm:ss").
#include "platform/dbdateedit.h"

class TDBDateTimeEdit : public TDBDateEdit {
    Q_OBJECT
public:
    explicit TDBDateTimeEdit(QWidget *parent = nullptr) : TDBDateEdit(true, parent) {}
};
