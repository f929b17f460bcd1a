/*
 * Wraps one kind of folder part, as kept in the list of TOrdenacaoPath, and gives its name for
 * display.
 */
#pragma once
// One part of the folder order of saved fiscal files.
#include <QString>
#include <QtGlobal>

enum TTagOrdenacaoPath : quint8 { opNenhum, opCNPJ, opModelo, opData, opLiteral, opIE };

class TOrdenacaoPathItem {
public:
    TOrdenacaoPathItem() = default;
    explicit TOrdenacaoPathItem(TTagOrdenacaoPath item) : Item(item) {}

    TTagOrdenacaoPath Item = opNenhum;

    QString GetDisplayName() const
    {
        // opNenhum has no case of its own and takes the default, so a new kind without a case
        // would also show as "(nenhum)".
        switch (Item) {
        case opCNPJ: return QStringLiteral("CNPJ");
        case opModelo: return QStringLiteral("Modelo");
        case opData: return QStringLiteral("Data");
        case opLiteral: return QStringLiteral("Literal");
        case opIE: return QStringLiteral("IE");
        default: return QStringLiteral("(nenhum)");
        }
    }

    void Assign(const TOrdenacaoPathItem &source) { Item = source.Item; }
};
