#pragma once
// Builders shared by the finance windows and their data modules: the "..." picker button, the
// upper-case entry, the action bar and totals bar of a list page, the label/field grid of a data
// page, and a named data source.
#include <QString>

#include <functional>

class QFrame;
class QGridLayout;
class QHBoxLayout;
class QObject;
class QPushButton;
class QWidget;
class TDataSet;
class TDataSource;
class TDBEdit;
class TDBText;
class TMemTable;

namespace fincomum {

TDataSource *Fonte(QObject *dono, const char *nome, TDataSet *ds);

QPushButton *Reticencias(QWidget *dono, const char *nome);

// Typed text goes in upper case, as these fields are kept.
void Maiusculas(TDBEdit *e);

// A click runs `f` under the event guard, with `dono` as the connection's context.
void Ligar(QObject *dono, QPushButton *b, std::function<void()> f);

// The row of action buttons above the list grid.
class TBarraAcoes {
public:
    explicit TBarraAcoes(QWidget *pagina);
    QPushButton *Botao(const char *nome, const QString &texto);
    void Separar();

private:
    QFrame *m_frame;
    QHBoxLayout *m_layout;
};

// The totals below the list grid: bold labels bound to the fields of `mem`.
class TBarraTotais {
public:
    TBarraTotais(QWidget *pagina, TDataSource *fonte, TMemTable *mem);
    TDBText *Total(const char *rotulo, const char *nome, const char *campo, const char *formato);
    void Separar();

private:
    QFrame *m_frame;
    QHBoxLayout *m_layout;
    TDataSource *m_fonte;
    TMemTable *m_mem;
};

// Label and field pairs, two to a row (columns 0 and 2), or one across the row.
class TGradeDados {
public:
    explicit TGradeDados(QWidget *pagina);
    void Par(const QString &rotulo, QWidget *campo, int coluna = 0);
    void Inteira(const QString &rotulo, QWidget *campo);
    QGridLayout *Layout() const { return m_grade; }
    int Linha() const { return m_linha; }
    void Pular() { ++m_linha; }

private:
    QWidget *m_pagina;
    QGridLayout *m_grade;
    int m_linha = 0;
};

} // namespace fincomum
