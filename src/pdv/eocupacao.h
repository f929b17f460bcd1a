#pragma once
// A table or tab taken by another sale (another terminal got there first): the sale that tried
// to take it wrote nothing.
#include <QString>
#include <stdexcept>

class EOcupacao : public std::runtime_error {
public:
    EOcupacao(const QString &mensagem, bool comanda)
        : std::runtime_error(mensagem.toStdString()), m_comanda(comanda)
    {
    }
    bool Comanda() const { return m_comanda; }

private:
    bool m_comanda;
};
