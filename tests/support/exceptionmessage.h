#pragma once
// The message of the EQzException a call raises; "<no exception>" when it returns normally.
#include "nfe/comum/eqzdfeexception.h"

#include <QString>

#include <functional>

inline QString messageOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EQzException &e) {
        return e.Message();
    }
    return QStringLiteral("<no exception>");
}
